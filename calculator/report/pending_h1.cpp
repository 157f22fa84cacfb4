/*
 * Stands in for the report sections with functions that write no report text: each hands its own
 * name to one helper, which prints a console message and returns normally, so the caller gets no
 * failure signal.
 */
#include "calculator/report/pending_h1.hpp"

#include <string>

#include "calculator/shared/console.hpp"

namespace Calculator {

namespace {
void Not_Available(std::string_view name) { WRITE_INFO(">> " + std::string(name) + ": not available in this build."); }
}  // namespace

// The argument stays unnamed because the message is the same for every form.
void REPORT_CELL_PARAMETERS(std::string_view) { Not_Available("REPORT_CELL_PARAMETERS"); }
void REPORT_CRYSTAL_STUDY(std::string_view) { Not_Available("REPORT_CRYSTAL_STUDY"); }
void REPORT_CRYSTAL_DATA_TABLE() { Not_Available("REPORT_CRYSTAL_DATA_TABLE"); }
void REPORT_ATOM_TABLES() { Not_Available("REPORT_ATOM_TABLES"); }
void REPORT_BOND_TABLES() { Not_Available("REPORT_BOND_TABLES"); }
void REPORT_TORSION_AND_HBOND_TABLES() { Not_Available("REPORT_TORSION_AND_HBOND_TABLES"); }
void REPORT_CLOSING() { Not_Available("REPORT_CLOSING"); }

}  // namespace Calculator
