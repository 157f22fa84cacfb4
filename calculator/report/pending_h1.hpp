// Routines of the structural report that other parts of this build provide later; until then
// each says that it is not available.
#pragma once

#include <string_view>

namespace Calculator {

// The cell-parameter sentence of a form ("HTML" or "LATEX"), its last line left open.
void REPORT_CELL_PARAMETERS(std::string_view DOC_TYPE);
// The device study paragraph of the benchtop diffractometer ("X2S").
void REPORT_CRYSTAL_STUDY(std::string_view DIFFRACTO);
// The sections after the experimental text: Table 1, Tables 2 and 3, Tables 4 and 5, Tables 6
// and 7, and the figure, closing lines and viewing of the report.
void REPORT_CRYSTAL_DATA_TABLE();
void REPORT_ATOM_TABLES();
void REPORT_BOND_TABLES();
void REPORT_TORSION_AND_HBOND_TABLES();
void REPORT_CLOSING();

}  // namespace Calculator
