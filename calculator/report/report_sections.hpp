// The sections of the structural report after its header, built from the report's state (the
// archive values of STRUCTURAL_REPORT, the radiation and temperature of CIF_PARAMETER, the
// torsion limit of the settings) and written on the report units of the forms that are on.
#pragma once

#include <string_view>

namespace Calculator {

// The cell-parameter sentence of a form ("HTML" or "LATEX"), its last piece left open on the
// form's unit for the caller's next line.
void REPORT_CELL_PARAMETERS(std::string_view DOC_TYPE);
// The device study paragraph (key "X2S") in the HTML and LaTeX forms that are on.
void REPORT_CRYSTAL_STUDY(std::string_view DIFFRACTO);
// Table 1 in every form that is on.
void REPORT_CRYSTAL_DATA_TABLE();
// Tables 2 and 3, 4 and 5, 6 and 7; each pair stops at a table that cannot read the archive
// and returns false then (the message has been given; the report must stop).
bool REPORT_ATOM_TABLES();
bool REPORT_BOND_TABLES();
bool REPORT_TORSION_AND_HBOND_TABLES();
// The figure, the HTML footer, the end of the LaTeX document, the closing of the report files,
// the messages naming the files written, and the viewing of the HTML and LaTeX reports with the
// programs of the settings.
void REPORT_CLOSING();

}  // namespace Calculator
