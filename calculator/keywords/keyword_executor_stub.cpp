// The executor of prompt keywords until the keyword groups are part of the build.
#include "calculator/keywords/keyword_loop.hpp"

#include <string>

#include "calculator/shared/services.hpp"

namespace Calculator {

void RUN_KEYWORD_INTERACTIVE(std::string_view CURRENT_KEYWORD) {
    Report_Not_Available(std::string(CURRENT_KEYWORD) + " keyword");
}

}  // namespace Calculator
