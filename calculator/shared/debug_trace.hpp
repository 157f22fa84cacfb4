// The debug file vernadin_debug.txt: its opening with the header, the trace and labelled-line
// writers, and the settings dumps. Callers test Debug_mode and the levels; these routines do not.
#pragma once

#include <string_view>

#include "library/maths/arrays.hpp"

namespace Calculator {

inline constexpr std::string_view Debug_File_Name = "vernadin_debug.txt";

// Opens vernadin_debug.txt on debug_unit, replacing an earlier file, and writes the header with
// the version and the highest level on. A debug file already open is kept as it is. When the
// file cannot be opened: a message on the screen and in the log, and Debug_mode off.
void OPEN_DEBUG_FILE();
// One line: blank label, an empty line; a label beginning with "!", the label alone; "-", a
// rule of 60 dashes; otherwise the label, blanks to column 33, ": " and the value.
void WRITE_DEBUG_PROC(std::string_view FIELD, std::string_view value);
// The entry trace of a routine (level 2, name upper-cased) or a finer step (level 3, text
// lower-cased); other levels and a blank name write nothing.
void WRITE_DEBUG_PROC_LEVEL(int level, std::string_view routine);
// The settings in force, as the DEBUG keyword asks for them.
void WRITE_DEBUG_LEVEL_1();
// The start-up values of the numeric settings and switches, written when no settings file is
// found.
void WRITE_DEFAULT_VALUES();
// The line of user matrix number (1 to 5): "User matrix #" and the number, the nine elements
// column by column (as the settings file gives them) and the matrix text.
void WRITE_DEBUG_USER_MATRIX(int number, const LTMD::Mat3<float>& matrix, std::string_view text);

}  // namespace Calculator
