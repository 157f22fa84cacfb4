// The executors: the action of a keyword typed at the prompt runs at once; the keywords of a
// keyword file run in one fixed order after the whole file was read.
#pragma once

#include <string_view>

namespace Calculator {

// The two halves of the prompt executor's keyword table; each returns true when one of its rows
// matched CURRENT_KEYWORD (trimmed, upper case), whether or not its condition held.
bool Run_Keyword_First_Table(std::string_view CURRENT_KEYWORD);
bool Run_Keyword_Second_Table(std::string_view CURRENT_KEYWORD);

// The file-mode executor: the keywords collected from a keyword file, in its fixed order.
void RUN_KEYWORDS();

// The input-file step: reads a keyword file or a structure file named by name (a blank name asks
// for the file) and stores its keywords.
void READ_KEYWORDS_FROM_FILE(std::string_view name);

}  // namespace Calculator
