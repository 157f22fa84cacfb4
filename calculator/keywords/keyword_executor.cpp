#include "calculator/keywords/keyword_executor.hpp"

#include <string>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

void RUN_KEYWORD_INTERACTIVE(std::string_view CURRENT_KEYWORD) {
    std::string keyword(CURRENT_KEYWORD.substr(0, CURRENT_KEYWORD.find_last_not_of(' ') + 1));
    if (DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "run_keyword_interactive (" + keyword + ")");
    // Every form belongs to one row of one half; a keyword without a row ends with no output.
    if (Run_Keyword_First_Table(keyword)) return;
    (void)Run_Keyword_Second_Table(keyword);
}

}  // namespace Calculator
