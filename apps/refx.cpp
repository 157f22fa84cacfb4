// refx: the console refinement program (see refinement/console).
#include <string>
#include <vector>

#include "refinement/console/console_program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return Refinement_Console::Console_Main_Program(arguments);
}
