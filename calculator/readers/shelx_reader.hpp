// The SHELX instruction (.INS) and result (.RES) file reader: the file's structure becomes the
// calculator's current structure.
#pragma once

#include <string_view>

#include "calculator/shared/text_row.hpp"

namespace Calculator {

// The three components of a SYMM operator text: blanks removed, split at the first and at the
// last comma (a text without a comma is the first component alone).
Text_Row<3> Shelx_Operator_Components(std::string_view text);

// Mode "NO_OUT": silent full read (the library atom list Atm_list keeps the atoms, with
// unique labels); "CELL": title, cell, wavelength and Z only; anything else: full read with
// echo. The mode is compared exactly (case and leading blanks count, trailing blanks do not).
// A missing or empty file is reported and nothing is read.
void READ_INS_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING);

}  // namespace Calculator
