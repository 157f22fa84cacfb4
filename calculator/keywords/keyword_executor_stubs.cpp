// Placeholders for executor routines being written; each is replaced by its own file.
#include "calculator/keywords/keyword_executor.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

// The crystal-system argument of a reflection file (the space-group argument routines).
void GET_SPG(std::string_view) { Report_Not_Available("GET_SPG"); }


}  // namespace Calculator
