// modalis: representation analysis of a space group, a propagation vector and atom sites
// (see tools/modalis).
#include <string>
#include <vector>

#include "tools/modalis/program/modalis_program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return Modalis::Run_Modalis(arguments);
}
