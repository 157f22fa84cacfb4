// The input-data keywords of the space group, the formula units, the cell content and the
// absorption request: SPGR, ZUNIT, SFAC with its UNIT line, CONT, CHEM and MU. They read the
// keyword line the input-data reader split into KEYWORD_LINE.
#pragma once

#include <string_view>

namespace Calculator {

// Runs the branch of the line's keyword (KEYWORD_LINE.INPUT_KEYWORD) when it is one of
// "SPGR", "SG", "SPACE_GROUP", "Z", "ZUNIT", "Z_UNIT", "SFAC", "CONT", "CHEM", "CHEM_FORM",
// "CHEMICAL_FORMULA", "MU", "CALC_MU", "MU_CALC", "ABSORPTION", "ABSORPTION_CALC",
// "CALC_ABSORPTION", and returns true; false, with nothing done, for any other keyword.
// READ_LINE is the upper-cased line, typed_line the same line as typed.
bool CONTENT_KEYWORDS(std::string_view READ_LINE, std::string_view typed_line);

// The branches.
void Read_SPGR_Keyword();
void Read_ZUNIT_Keyword();
// In keyboard mode the UNIT values are asked for; in file mode the next line of the keyword
// file (KEYWORD_FILE_UNIT) must be the UNIT line, or the program stops.
void Read_SFAC_Keyword(std::string_view typed_line);
void Read_CONT_Keyword(std::string_view typed_line);
void Read_CHEM_Keyword();
void Read_MU_Keyword();

}  // namespace Calculator
