// The calculator's main program: start-up tables and values, the command line, the settings
// file, the log, then a one-shot job, an input file or the main menu.
#pragma once

#include <string>
#include <vector>

namespace Calculator {

struct Calculator_State;

// Runs the calculator with the arguments (without the program name) on the installed state
// record; returns the exit status.
int Run_Vernadin(const std::vector<std::string>& arguments);
// The same run on the record the program's main made, installed for the run.
int Run_Vernadin(const std::vector<std::string>& arguments, Calculator_State& state);

// The main menu loop; ends only by a stop.
[[noreturn]] void MAIN_MENU();

}  // namespace Calculator
