// The calculator's text routines: field counts, case, substring removal and replacement, the
// reflection-file format check, yes/no answers, character classes and two sign helpers.
// Texts are kept without trailing blanks; a routine whose result depends on a declared length
// takes that length as an argument.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The declared length of the calculator's lines and file names.
inline constexpr std::size_t Text_Length = 256;
// The longest line NOMBRE_DE_COLONNES looks at.
inline constexpr std::size_t Column_Count_Length = 256000;
// The length of a reflection-file read format.
inline constexpr std::size_t Hkl_Format_Length = 32;

// The fields of a text separated by any run of the separator characters (blanks and tabs by
// default), empty fields left out.
std::vector<std::string> Split_Fields(std::string_view text, std::string_view separators = " \t");

// The number of blank-separated fields of a line (0 for a blank line). Everything up to and
// including a second double quote counts as the first field; tabs and commas separate nothing.
void NOMBRE_DE_COLONNES(std::string_view text, int& count);

// Copies with the 26 ASCII letters turned to lower or upper case; other bytes unchanged.
std::string L_CASE(std::string_view text);
std::string U_CASE(std::string_view text);

// Every occurrence of the substring removed and the gap closed; for a substring whose trailing
// blanks are all it holds, one character goes per occurrence (removing " " closes up a text).
std::string REMOVE_CAR(std::string_view text, std::string_view substring);
// The text, or a blank text when the substring occurs in it.
std::string CLEAR_STRING(std::string_view text, std::string_view substring);

// Every occurrence of CAR1 replaced by the whole of CAR2. REPLACE_CAR2 searches from the start
// again after each replacement, so CAR2 must not contain CAR1; REPLACE_CAR and REPLACE_CAR1 are
// safe for any CAR2, going through a marker character. The result is cut at length (at least
// the length of the text). A CAR1 without a non-blank character replaces nothing.
std::string REPLACE_CAR(std::string_view text, std::string_view CAR1, std::string_view CAR2,
                        std::size_t length = Text_Length);
std::string REPLACE_CAR1(std::string_view text, std::string_view CAR1, std::string_view CAR2,
                         std::size_t length = Text_Length);
std::string REPLACE_CAR2(std::string_view text, std::string_view CAR1, std::string_view CAR2,
                         std::size_t length = Text_Length);

// A user's read format for a reflection file, quotes and parentheses removed, wrapped in one
// pair of parentheses and cut at 32 characters: "'(3I4,2F8.2)'" gives "(3I4,2F8.2)".
std::string VERIF_HKL_FORMAT(std::string_view format);

// Settings answers by their first character: "1", "y", "Y" and "0", "n", "N". An empty text is
// neither.
bool ANSWER_YES(std::string_view INPUT_STRING);
bool ANSWER_NO(std::string_view INPUT_STRING);

// Classifies the first character: a letter or one of , ! ? # ; _ ( ) / \ sets ALPHA_CHAR;
// . - and the digits set NUMERIC_CHAR; anything else (blank, +, *, =, :, quotes) neither.
void CHECK_CHARACTER(std::string_view INPUT_CHARACTER, bool& ALPHA_CHAR, bool& NUMERIC_CHAR);

// -1 below zero, +1 otherwise (zero and -0.0 included).
float SIGNE_REAL(float value);
float SIGNE_INT(int value);
// True when N is an exact multiple of M (either sign); only 0 is a multiple of 0.
bool MULTIPLE(int N, int M);

}  // namespace Calculator
