// The input-data keywords of the space group, the formula units, the cell content and the
// absorption request: SPGR, ZUNIT, SFAC with its UNIT line, CONT, CHEM and MU. They read the
// keyword line the input-data reader split into KEYWORD_LINE.
#pragma once

#include <string_view>

namespace Calculator {

// The branches of the input-data reader, each working on the line it split into KEYWORD_LINE;
// READ_LINE is the whole line, upper-cased.
void LMK_SPGR(std::string_view READ_LINE);   // SPGR, SG, SPACE_GROUP
void LMK_ZUNIT(std::string_view READ_LINE);  // Z, ZUNIT, Z_UNIT
// SFAC and its UNIT line: in keyboard mode the UNIT values are asked for; in file mode the next
// line of the keyword file (KEYWORD_FILE_UNIT) must be the UNIT line, or the program stops.
void LMK_SFAC(std::string_view READ_LINE);
void LMK_CONT(std::string_view READ_LINE);   // CONT
void LMK_CHEM(std::string_view READ_LINE);   // CHEM, CHEM_FORM, CHEMICAL_FORMULA
void LMK_MU(std::string_view READ_LINE);     // MU, CALC_MU, MU_CALC, ABSORPTION, ABSORPTION_CALC, CALC_ABSORPTION

}  // namespace Calculator
