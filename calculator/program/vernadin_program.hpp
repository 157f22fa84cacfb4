// The calculator's main program: start-up tables and values, the command line, the settings
// file, the log, then a one-shot job, an input file or the main menu.
#pragma once

#include <string>
#include <vector>

namespace Calculator {

// The command-line state of the main program.
struct Command_Line {
    int NB_ARG = 0;
    std::vector<std::string> CMD_ARG;  // the arguments as typed
    std::string CMD_LINE;              // joined by single blanks; without the removable switches
    int LEN_CMD_LINE = 0;
    std::string INPUT_ARG;             // CMD_ARG(1) in upper case
    bool ARG_KEYWORD = false;          // the main argument is a command word
    std::string input_file;            // the main argument taken as an input file
};
inline Command_Line COMMAND_LINE;

// Runs the calculator with the arguments (without the program name); returns the exit status.
int Run_Vernadin(const std::vector<std::string>& arguments);

// The main menu loop; ends only by a stop.
[[noreturn]] void MAIN_MENU();

}  // namespace Calculator
