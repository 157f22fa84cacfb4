/*
 * Prints the help name of each keyword marked in WRITE_KEYS, or a refusal when none is marked. The
 * install routine puts that printer in the shared service table and registers the keyword groups
 * in the same step.
 */
#include "calculator/keywords/keyword_list.hpp"

#include <string>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/keyword_names.hpp"

namespace Calculator {

void KEYS_ON_LINE_LIST() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "keys_on_line");
    int NB_KEYS_TO_WRITE = 0;
    for (int i = 0; i < Keyword_Count; ++i) {
        // Flag i selects HELP_STRING entry i, so the two tables must keep the same order.
        if (!Shared_State().KEYWORD_FLAGS.WRITE_KEYS[static_cast<std::size_t>(i)]) continue;
        // The heading waits for the first marked name, so an empty selection prints only the
        // message below.
        if (NB_KEYS_TO_WRITE == 0) {
            WRITE_INFO("");
            WRITE_INFO("   > VERNADIN keywords list:");
            WRITE_INFO("");
        }
        WRITE_INFO("     . " + std::string(Shared_State().HELP_STRING[static_cast<std::size_t>(i)]));
        ++NB_KEYS_TO_WRITE;
    }
    if (NB_KEYS_TO_WRITE == 0) {
        WRITE_INFO("");
        WRITE_INFO("  ... unknown argument for keyword KEYS ...");
        WRITE_INFO("");
    }
}

void Install_Keyword_Services() {
    Shared_State().SERVICES.KEYS_ON_LINE = KEYS_ON_LINE_LIST;
    (void)Register_All_Keyword_Groups();
}

}  // namespace Calculator
