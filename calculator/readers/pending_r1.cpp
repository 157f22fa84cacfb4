/*
 * Answers eleven input-data keyword branches and the file form of CELL with a report that carries
 * the routine's own name. The keyword line passed in is ignored, and no shared state is set here
 * directly.
 */
#include "calculator/readers/pending_r1.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

void LMK_SPGR(std::string_view) { Report_Not_Available("LMK_SPGR"); }
void LMK_ZUNIT(std::string_view) { Report_Not_Available("LMK_ZUNIT"); }
void LMK_SFAC(std::string_view) { Report_Not_Available("LMK_SFAC"); }
void LMK_CONT(std::string_view) { Report_Not_Available("LMK_CONT"); }
void LMK_CHEM(std::string_view) { Report_Not_Available("LMK_CHEM"); }
void LMK_MU(std::string_view) { Report_Not_Available("LMK_MU"); }
void LMK_ATOM(std::string_view) { Report_Not_Available("LMK_ATOM"); }
void LMK_HKL(std::string_view) { Report_Not_Available("LMK_HKL"); }
void LMK_SF_HKL(std::string_view) { Report_Not_Available("LMK_SF_HKL"); }
void LMK_QVEC(std::string_view) { Report_Not_Available("LMK_QVEC"); }
void LMK_SYMM(std::string_view) { Report_Not_Available("LMK_SYMM"); }

Cell_File_Form CELL_FROM_FILE() {
    Report_Not_Available("CELL_FROM_FILE");
    // Not_A_File rather than Failed or Read: the result claims neither a cell taken nor a file
    // that was tried.
    return Cell_File_Form::Not_A_File;
}

}  // namespace Calculator
