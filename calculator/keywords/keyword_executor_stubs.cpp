// Placeholders for executor routines being written; each is replaced by its own file.
#include "calculator/keywords/keyword_executor.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

bool Run_Keyword_Second_Table(std::string_view) { return false; }
void RUN_KEYWORDS() { Report_Not_Available("keyword file execution"); }
void READ_KEYWORDS_FROM_FILE(std::string_view) { Report_Not_Available("input file"); }

}  // namespace Calculator
