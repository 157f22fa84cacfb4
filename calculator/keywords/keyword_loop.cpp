#include "calculator/keywords/keyword_loop.hpp"

#include <string>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

std::string Open_Cif_Output() {
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    // The refusals of the run-time (an input of the job, a FIFO nobody reads) are failed writes
    // already; any other failure (a folder in the file's place, a file its owner made read-only)
    // is made one here.
    const int failed_before = runtime::Failed_Write_Count();
    const runtime::Io_Result opened = runtime::Open(CIF_OUTPUT_UNIT, std::string(Cif_Output_File_Name), options);
    Shared_State().COMMAND_LINE_FLAGS.CIF_OUTPUT_FAILED = !opened.ok();
    if (opened.ok()) return {};
    if (runtime::Failed_Write_Count() == failed_before) runtime::Record_Failed_Write(opened.message);
    return opened.message;
}

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

enum class Ending { None, Leave_Loop, End_Program };

// Counts the loop as running for its lifetime, also when a keyword leaves it by an exception.
struct Running_Loop {
    Running_Loop() { ++Shared_State().COMMAND_LINE_FLAGS.RUNNING_KEYWORD_LOOPS; }
    ~Running_Loop() { --Shared_State().COMMAND_LINE_FLAGS.RUNNING_KEYWORD_LOOPS; }
    Running_Loop(const Running_Loop&) = delete;
    Running_Loop& operator=(const Running_Loop&) = delete;
};

Ending Ending_Word(const std::string& line) {
    if (line.size() >= 4 && (line.starts_with("QUIT") || line.starts_with("EXIT") || line.starts_with("STOP")))
        return Ending::Leave_Loop;
    if (line == "END" || line == "X" || line == "Q" || line == "0") return Ending::Leave_Loop;
    if (line == "XX" || line == "QQ" || line == "00") return Ending::End_Program;
    return Ending::None;
}

}  // namespace

void IDENTIFICATION_LMK_KEYWORDS(std::string_view READ_LINE, std::string_view typed_line) {
    if (IDENTIFICATION_LMK_KEYWORDS_ROUTINE)
        IDENTIFICATION_LMK_KEYWORDS_ROUTINE(READ_LINE, typed_line);
    else
        Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = true;
}

bool Clean_Keyword_Line(std::string_view line, std::string& upper, std::string& typed) {
    if (line.size() > 256) line = line.substr(0, 256);
    if (line.find_first_not_of(' ') == std::string_view::npos) return false;
    if (line.front() == '!' || line.front() == '#') return false;
    std::size_t bang = line.find('!');
    typed = std::string(Trim_Blanks(line.substr(0, bang)));
    if (typed.empty()) return false;
    upper = U_CASE(typed);
    return true;
}

bool Ends_Keyword_Input(const std::string& upper) { return Ending_Word(upper) != Ending::None; }

bool Keyword_Line_Runs_At_Once() {
    return Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE || Shared_State().COMMAND_LINE_FLAGS.RUNNING_KEYWORD_LOOPS > 0;
}

void INTERACTIVE_MODE(std::string_view mode) {
    const Running_Loop running;
    const bool keyboard = mode == "keyboard";
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "interactive_mode (" + std::string(mode) + ")");
    if (keyboard) (void)runtime::Close(ECHO_FILE_UNIT);
    // The keyword file of the typed lines, vernadin.lmk, is made at the first keyword typed: an
    // input that ends (or quits) before any leaves no file, and an earlier one as it was.
    bool echo_opened = false;
    for (;;) {
        std::string CURRENT_KEYWORD;
        std::string raw;
        if (keyboard) {
            WRITE_INFO("");
            WRITE_INFO(" > Enter keyword: ");
            // The end of the keyboard input leaves the loop as QUIT does.
            if (!READ_INPUT_LINE(raw)) break;
        } else {
            if (!runtime::Read_Line(KEYWORD_FILE_UNIT, raw).ok()) break;
        }
        std::string READ_LINE, typed;
        if (!Clean_Keyword_Line(raw, READ_LINE, typed)) continue;

        const Ending ending = Ending_Word(READ_LINE);
        if (ending == Ending::Leave_Loop) break;
        if (ending == Ending::End_Program) END_OF_PROGRAM();
        if (keyboard && !echo_opened) {
            runtime::Open_Options options;
            options.status = runtime::Status::Replace;
            options.access = runtime::Access::Write;
            (void)runtime::Open(ECHO_FILE_UNIT, "vernadin.lmk", options);
            echo_opened = true;
        }

        // A shortcut is the line's first word in any case: the line is upper-cased here, so the
        // shortcut of the settings is compared in upper case too (d and D are the same).
        if (Shared_State().SETTINGS_DATA.SHORTCUT_count != 0) {
            const std::string word = First_Free_Format_Word(READ_LINE);
            for (int i = 0; i < Shared_State().SETTINGS_DATA.SHORTCUT_count && i < static_cast<int>(Shared_State().SETTINGS_DATA.SHORTCUT_KW.size()); ++i) {
                if (U_CASE(Trim_Blanks(Shared_State().SETTINGS_DATA.SHORTCUT_KW[static_cast<std::size_t>(i)])) == word && !word.empty()) {
                    typed = std::string(Trim_Blanks(Shared_State().SETTINGS_DATA.SHORTCUT_DETAILS[static_cast<std::size_t>(i)]));
                    READ_LINE = U_CASE(typed);
                    break;
                }
            }
        }
        // The word the readers matched: "FILE= x.hkl" runs FILE, as "FILE x.hkl" does.
        CURRENT_KEYWORD = Keyword_Word(READ_LINE);

        Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = false;
        Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        Shared_State().KEYWORD_LINE.LINE_REFUSED = false;
        WRITE_INFO("");
        WRITE_INFO("    >> Input command: " + READ_LINE);
        WRITE_INFO("");

        IDENTIFICATION_LMK_KEYWORDS(READ_LINE, typed);
        IDENTIFICATION_KEYWORDS(READ_LINE, typed);
        if (Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD && Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) {
            WRITE_INFO("");
            WRITE_INFO("  > Unknown " + CURRENT_KEYWORD + " keyword !");
            WRITE_INFO("");
            NOTE_FAILED_KEYWORD_LINE();
        } else if (!Shared_State().KEYWORD_LINE.LINE_REFUSED) {
            // A refused line has said why; the results of the keyword's earlier lines, which
            // its flags still hold, are not shown again. The keyword's log lines go to the
            // file when it is done.
            Log_Batch log_batch;
            RUN_KEYWORD_INTERACTIVE(CURRENT_KEYWORD);
            log_batch.End();
        }
    }
    (void)runtime::Close(CIF_INPUT_UNIT);
}

}  // namespace Calculator
