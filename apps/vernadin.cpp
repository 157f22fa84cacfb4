// The crystallographic calculator.
#include <string>
#include <vector>

#include "calculator/program/vernadin_program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return Calculator::Run_Vernadin(arguments);
}
