// Placeholders for keyword groups being written; each is replaced by its group's own file.
#include "calculator/keywords/keyword_groups.hpp"

namespace Calculator {


}  // namespace Calculator
