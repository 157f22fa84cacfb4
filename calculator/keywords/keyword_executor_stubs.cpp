// Placeholders for executor routines being written; each is replaced by its own file.
#include "calculator/keywords/keyword_executor.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

bool Run_Keyword_First_Table(std::string_view) { return false; }
bool Run_Keyword_Second_Table(std::string_view) { return false; }

}  // namespace Calculator
