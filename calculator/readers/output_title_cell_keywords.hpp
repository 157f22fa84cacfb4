// Input-data keywords: the CIF output request (ACTA), the export switches (CREATE_ACE,
// CREATE_CEL, CREATE_LMK, CREATE_SCN, CREATE_INS), the title (TITL) and the cell (CELL). Each
// branch works on the line the input-data reader has split (KEYWORD_LINE).
#pragma once

#include <string_view>

namespace Calculator {

// Opens vernadin.cif on the CIF output unit, writes its banner and data line, and turns CIF
// output on. The file stays open; a later ACTA line with the file open writes nothing more.
void LMK_ACTA(std::string_view READ_LINE);
// Turn the export switch of the same name on.
void LMK_CREATE_ACE(std::string_view READ_LINE);
void LMK_CREATE_CEL(std::string_view READ_LINE);
void LMK_CREATE_LMK(std::string_view READ_LINE);
void LMK_CREATE_SCN(std::string_view READ_LINE);
void LMK_CREATE_INS(std::string_view READ_LINE);
// The title: the first 80 characters after the keyword, as typed.
void LMK_TITL(std::string_view READ_LINE);
// The cell: 1 (cubic), 2 (tetragonal), 3 (orthorhombic), 4 (monoclinic, beta), 6 or more
// numbers, or 7 with the wavelength first; numbers may carry their uncertainty ("5.4307(3)").
// An argument with a point may name a cell file of another program.
void LMK_CELL(std::string_view READ_LINE);

// The last steps of every accepted cell (numbers or a file): the echo of PARAM, the CELL flag,
// and the angles of a named reflection file when they are not computed yet.
void End_Of_Cell_Keyword();

}  // namespace Calculator
