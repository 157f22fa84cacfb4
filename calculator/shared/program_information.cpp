#include "calculator/shared/program_information.hpp"

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The one-shot outputs end with a normal stop: the requested text was written.
[[noreturn]] void Plain_Stop() { STOP_PROGRAM(0); }

}  // namespace

void WRITE_HELP() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_help");
    // Help asked for named keywords only: no introduction and no command-line help.
    const bool full_manual = Shared_State().KEYWORD_FLAGS.NB_HELP == Keyword_Count;
    if (full_manual) WRITE_HEADER();
    HELP_ON_LINE();
    if (full_manual) {
        WRITE_INFO(" >>> List of VERNADIN commands line arguments :");
        WRITE_INFO("     ----------------------------------------");
        WRITE_INFO("");
        WRITE_VERNADIN_CLA();
        WRITE_INFO(" ");
        WRITE_INFO(" ");
        WRITE_INFO("   VERNADIN manual stored in vernadin_manual.txt file.");
        WRITE_INFO(" ");
    }
    Plain_Stop();
}

void WRITE_VERNADIN_HTML() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_vernadin_HTML");
    CREATE_VERNADIN_HTML();
    WRITE_INFO(" ");
    WRITE_INFO(" ");
    Plain_Stop();
}

void WRITE_VERSION() {
    WRITE_INFO("");
    WRITE_INFO(Trim_Right("   > VERNADIN version: " + std::string(Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_version))));
    WRITE_INFO(Trim_Right("   > Author:           " + std::string(Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_author))));
    WRITE_INFO(Trim_Right("   > LTMD version:     " + std::string(LTMD_version)));
    WRITE_INFO("");
}

void WRITE_KEYWORD() {
    KEYS_ON_LINE();
    WRITE_INFO(" ");
    WRITE_INFO(" ");
    WRITE_INFO("   VERNADIN keys stored in vernadin_keys.txt file.");
    WRITE_INFO(" ");
    Plain_Stop();
}

}  // namespace Calculator
