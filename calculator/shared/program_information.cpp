/*
 * Answers requests about the program itself: manual, HTML guide, version lines and keyword list.
 * Apart from the version lines, each answer ends in STOP_PROGRAM, which throws Calculator_Stop, so
 * control never returns to the caller and everything to be printed must come before it. The
 * keyword file is the delicate case, since it borrows LOG_UNIT from the session's log and must
 * hand it back before the closing messages.
 */
#include "calculator/shared/program_information.hpp"

#include <optional>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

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
    // The throw also keeps the [[noreturn]] promise of the header; a path that reached the closing
    // brace would be undefined behaviour.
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

// The order matters: note the log's name while it is still connected, close it, open the keyword
// file on the same unit, write the list, close it, then reopen the log. Only after that are the
// closing lines written, so they go to the log and not into the keyword file.
void WRITE_KEYWORD_FILE() {
    constexpr std::string_view Keys_File = "vernadin_keys.txt";
    // The log gives its unit to the keyword file for the list, and takes it back after it.
    const std::optional<std::string> log = runtime::Connected_Name(LOG_UNIT);
    (void)runtime::Close(LOG_UNIT);
    const runtime::Io_Result opened = runtime::Open_Whole_Unit(LOG_UNIT, Keys_File);
    // Runs even when the open failed, so the list is still shown; the failure is kept in opened
    // and reported further down.
    KEYS_ON_LINE();
    // Closing the unit puts the file in place, whole, when every line of it was written.
    const runtime::Io_Result written = opened.ok() ? runtime::Close(LOG_UNIT) : opened;
    // Without a connected log at the start there is no name to reopen, and the unit stays closed.
    if (log) {
        runtime::Open_Options append;
        append.status = runtime::Status::Unknown;
        append.access = runtime::Access::Write;
        // Appending keeps what the session logged before the unit was lent out.
        append.append = true;
        (void)runtime::Open(LOG_UNIT, *log, append);
    }
    WRITE_INFO(" ");
    WRITE_INFO(" ");
    // written holds the failed open or, when the open succeeded, the result of the close, so this
    // one test covers both.
    if (!written.ok()) {
        WRITE_INFO("   !! The keyword list could not be written in " + std::string(Keys_File) + ": " + written.message +
                   " !!");
        WRITE_INFO(" ");
        // Leaves by exception with status 1, so the lines that report success below are not
        // reached.
        STOP_PROGRAM(1);
    }
    WRITE_INFO("   VERNADIN keys stored in " + std::string(Keys_File) + " file.");
    WRITE_INFO(" ");
    Plain_Stop();
}

}  // namespace Calculator
