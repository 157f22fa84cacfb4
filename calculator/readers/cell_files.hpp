// Cell files of other programs: JANA .M50, the data-reduction control file .hkm, DENZO .x and
// DIRAX .rmat. Each reader takes the cell (and what else its file gives: uncertainties,
// wavelength, space group) and sets `read_ok` once it has read a cell line.
#pragma once

#include <string_view>

namespace Calculator {

// "cell" (six numbers), "esdcell" (six uncertainties; the reading ends there), "lambda".
void READ_M50_FILE(std::string_view file_name, bool& read_ok);
// "CELL", "WAVE" and "SPGR" in any letter case.
void READ_HKM_INPUT_FILE(std::string_view file_name, bool& read_ok);
// "unit cell" (six numbers) and "wavelength".
void READ_X_INPUT_FILE(std::string_view file_name, bool& read_ok);
// "CELL" (six numbers).
void READ_RMAT_INPUT_FILE(std::string_view file_name, bool& read_ok);

}  // namespace Calculator
