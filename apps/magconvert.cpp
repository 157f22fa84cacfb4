// magconvert: magnetic CIF files to refinement control files (see tools/magconvert).
#include <string>
#include <vector>

#include "tools/magconvert/magconvert.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return Magconvert::Run_Magconvert(arguments);
}
