// hklmerge: single-crystal data reduction (see tools/hklmerge).
#include <string>
#include <vector>

#include "tools/hklmerge/hklmerge.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return Hklmerge::Run_Hklmerge(arguments);
}
