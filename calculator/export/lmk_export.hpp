// The current structure written as a keyword job file (.LMK) that the calculator reads back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The lines of the job file: TITL, CELL, then WAVE, ZUNIT, SIZE, SFAC and UNIT, SPGR when their
// values are known, and one ATOM line per atom: label, species, x, y, z, Biso, and the occupancy
// as a fraction of a full site when it is at most 1 (the order the ATOM keyword reads them in).
std::vector<std::string> Lmk_File_Lines();

// Writes the job file named after the structure file input_file and its kind
// (<stem>_<kind>.LMK, vernadin_.LMK without one) and reports it.
void CREATE_LMK_FILE(std::string_view input_file, std::string_view kind);

}  // namespace Calculator
