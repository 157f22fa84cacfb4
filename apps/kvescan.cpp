// kvescan: the propagation-vector search for satellite peaks (see tools/kvescan).
#include <iostream>
#include <string>
#include <vector>

#include "tools/kvescan/kvescan.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return Kvescan::Kvescan_Main(arguments, std::cin);
}
