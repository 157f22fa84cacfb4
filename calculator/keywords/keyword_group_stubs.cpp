// Placeholders for keyword groups being written; each is replaced by its group's own file.
#include "calculator/keywords/keyword_groups.hpp"

namespace Calculator {

void Register_Matrix_Keywords() {}
void Register_Sort_Shell_Keywords() {}
void Register_Generation_Keywords() {}
void Register_Reciprocal_Value_Keywords() {}
void Register_Displacement_Keywords() {}

}  // namespace Calculator
