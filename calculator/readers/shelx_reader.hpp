// The SHELX instruction (.INS) and result (.RES) file reader: the file's structure becomes the
// calculator's current structure.
#pragma once

#include <string_view>

namespace Calculator {

// Mode "NO_OUT": silent full read (the library atom list Atm_list keeps the atoms, with
// unique labels); "CELL": title, cell, wavelength and Z only; anything else: full read with
// echo. The mode is compared exactly (case and leading blanks count, trailing blanks do not).
// A missing or empty file is reported and nothing is read.
void READ_INS_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING);

}  // namespace Calculator
