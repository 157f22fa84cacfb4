// numfetch: raw instrument data files fetched, listed, added and written as patterns (see
// tools/numfetch).
#include <string>
#include <vector>

#include "tools/numfetch/numfetch.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
    return Numfetch::Numfetch_Main(arguments);
}
