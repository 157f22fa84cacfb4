// The SHELX instruction (.INS) and result (.RES) file reader: the file's structure becomes the
// calculator's current structure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/text_row.hpp"

namespace Calculator {

// The three components of a SYMM operator text: blanks removed, split at the first and at the
// last comma (a text without a comma is the first component alone).
Text_Row<3> Shelx_Operator_Components(std::string_view text);

// The centring translations that |LATT| adds after the inversion ("x+1/2,y+1/2,z" for 7; none
// for 1), and the centring text ("C centred)"; empty for 1).
struct Shelx_Centring {
    std::vector<std::string> operators;
    std::string text;  // empty: LATT_TEXT keeps its text
};
Shelx_Centring Shelx_Latt_Centring(int latt);

// Mode "NO_OUT": silent full read (the library atom list Atm_list keeps the atoms, with
// unique labels); "CELL": title, cell, wavelength and Z only; anything else: full read with
// echo. The mode is compared exactly (case and leading blanks count, trailing blanks do not).
// A missing or empty file is reported and nothing is read.
void READ_INS_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING);

}  // namespace Calculator
