// Placeholders for executor routines being written; each is replaced by its own file.
#include "calculator/keywords/keyword_executor.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

void RUN_KEYWORDS() { Report_Not_Available("keyword file execution"); }
void READ_KEYWORDS_FROM_FILE(std::string_view) { Report_Not_Available("input file"); }
// Called by the prompt executor: the crystal system of a reflection file and the CIF output
// before a CIF is read.
void GET_SPG(std::string_view) { Report_Not_Available("GET_SPG"); }
void CHECK_CIF_INPUT_FILE(std::string_view) { Report_Not_Available("CHECK_CIF_INPUT_FILE"); }

}  // namespace Calculator
