/*
 * Shows the numbered start menu and runs the chosen job, again and again, until a stop answer or
 * the end of the keyboard input ends the program. Choices 1 and 2 set KEYBOARD_MODE and hand over
 * to the interactive loop or to the reading and running of a keyword file. Choices 3 to 6 lend
 * LOG_UNIT to a text file of their own while the documentation is written, then give it back to
 * vernadin.log. Each of these jobs must restore the log before its closing message.
 */
#include <string>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/program/program_jobs.hpp"
#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

// The unit is closed first because it is still connected to another file. With append false an
// existing file is replaced, so asking twice for the same list leaves one copy of it.
void Connect_Log_To(const char* name, bool append) {
    (void)runtime::Close(LOG_UNIT);
    runtime::Open_Options options;
    options.status = append ? runtime::Status::Unknown : runtime::Status::Replace;
    options.access = runtime::Access::Write;
    options.append = append;
    (void)runtime::Open(LOG_UNIT, name, options);
}

// Append is needed here: replacing the file would lose what the session has already logged.
void Back_To_Log() { Connect_Log_To("vernadin.log", true); }

void Write_Menu() {
    WRITE_INFO("");
    WRITE_INFO("  ****           VERNADIN main menu          ****");
    WRITE_INFO("");
    WRITE_INFO("     1. Interactive mode");
    WRITE_INFO("     2. Read keywords list from input file");
    WRITE_INFO("     3. User's guide");
    WRITE_INFO("     4. List of keywords");
    WRITE_INFO("     5. List of command line arguments");
    WRITE_INFO("     6. What's new in Vernadin ?");
    WRITE_INFO("     0. Stop");
    WRITE_INFO("");
    // The default announced here is the one Read_Choice returns for a blank line; change both
    // together.
    WRITE_INFO("    Enter your choice [def=1] : ");
}

// The stop answers end the program at once, without closing lines; the CIF output is completed
// first, as at any end of the program (the atoms typed at the prompt belong in it).
[[noreturn]] void Stop_From_Menu() {
    Complete_Cif_Output();
    STOP_PROGRAM(0);
}

// The answer to the menu: its first four characters, left-adjusted; 1 for a blank answer.
// The end of the keyboard input stops the program as the answer 0 does.
std::string Read_Choice() {
    std::string line;
    if (!Read_Keyboard_Record(line)) Stop_From_Menu();
    // The cut comes before the trimming: "  2 now" is cut to "  2 " and gives "2", while "quit"
    // stays whole and matches no choice.
    std::string choice = std::string(Trim_Blanks(line.substr(0, 4)));
    return choice.empty() ? "1" : choice;
}

}  // namespace

// The loop has no exit of its own and must keep none: Run_Command_Line is declared [[noreturn]]
// and ends with this call.
void MAIN_MENU() {
    for (;;) {
        std::string MENU_CHOICE;
        if (Shared_State().SETTINGS_DATA.Skip_start_menu) {
            MENU_CHOICE = "1";
            // Cleared at once, so that the menu appears when INTERACTIVE_MODE returns; left set,
            // choice 1 would start again on every pass.
            Shared_State().SETTINGS_DATA.Skip_start_menu = false;
        } else {
            Write_Menu();
            MENU_CHOICE = Read_Choice();
        }
        // Whole answers are compared: "xxx" or "9" matches nothing here or below, and the menu is
        // simply shown again.
        if (MENU_CHOICE == "0" || MENU_CHOICE == "x" || MENU_CHOICE == "X" || MENU_CHOICE == "xx" ||
            MENU_CHOICE == "XX" || MENU_CHOICE == "xX" || MENU_CHOICE == "Xx")
            Stop_From_Menu();
        if (MENU_CHOICE == "1") {
            Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
            INTERACTIVE_MODE("keyboard");
        } else if (MENU_CHOICE == "2") {
            Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
            READ_KEYWORDS_FROM_FILE("");
            // A file read whole only stores its requests, so they run after the reading.
            RUN_KEYWORDS();
        } else if (MENU_CHOICE == "3") {
            Connect_Log_To("vernadin_manual.txt", false);
            WRITE_VERNADIN_TITLE();
            // NB_HELP is the number of help entries selected; the header goes only with a
            // selection as long as the whole keyword list.
            if (Shared_State().KEYWORD_FLAGS.NB_HELP == Keyword_Count) WRITE_HEADER();
            HELP_ON_LINE();
            WRITE_INFO("");
            WRITE_INFO(" >>> List of VERNADIN commands line arguments :");
            WRITE_INFO("     -----------------------------------------");
            WRITE_INFO("");
            WRITE_VERNADIN_CLA();
            // Restored before the message below, which belongs in the log and not in the manual.
            Back_To_Log();
            WRITE_INFO("");
            WRITE_INFO("   VERNADIN manual stored in vernadin_manual.txt file. ");
            WRITE_INFO("");
            WRITE_VERNADIN_TITLE();
        } else if (MENU_CHOICE == "4") {
            Connect_Log_To("vernadin_keys.txt", false);
            WRITE_VERNADIN_TITLE();
            KEYS_ON_LINE();
            Back_To_Log();
            WRITE_INFO("");
            WRITE_INFO("");
            WRITE_INFO("   VERNADIN keys stored in vernadin_keys.txt file. ");
            WRITE_INFO("");
            WRITE_VERNADIN_TITLE();
        } else if (MENU_CHOICE == "5") {
            // The command-line job CLA writes to this same file name.
            Connect_Log_To("VERNADIN_cla.txt", false);
            WRITE_VERNADIN_TITLE();
            WRITE_INFO("");
            WRITE_INFO(" >>> List of VERNADIN commands line arguments :");
            WRITE_INFO("     ----------------------------------------");
            WRITE_INFO("");
            WRITE_VERNADIN_CLA();
            Back_To_Log();
            WRITE_INFO("");
            WRITE_INFO("   VERNADIN commands line arguments stored in VERNADIN_cla.txt file. ");
            WRITE_INFO("");
            WRITE_VERNADIN_TITLE();
        } else if (MENU_CHOICE == "6") {
            Connect_Log_To("vernadin_news.txt", false);
            WRITE_VERNADIN_TITLE();
            WRITE_INFO("");
            WRITE_VERNADIN_NEWS("screen");
            Back_To_Log();
            WRITE_INFO("");
            WRITE_INFO("   VERNADIN news in vernadin_news.txt file. ");
            WRITE_INFO("");
            WRITE_VERNADIN_TITLE();
        }
    }
}

}  // namespace Calculator
