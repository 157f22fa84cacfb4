// magconvert: magnetic CIF files to refinement control files (see tools/magconvert).
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace {

// Converts the files named on the command line; unlike the other console programs here, it keeps
// no state object in main.
constexpr runtime::Program_Usage Usage{
    "magconvert",
    "magnetic CIF files to control files (console)",
    "magconvert file.mcif          converts one magnetic CIF file\n"
    "magconvert list.buf           converts every file named in the list",
    "reads:  file.mcif (or the files of list.buf)\n"
    "writes: file.rcf, a control file of the magnetic structure",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> arguments;
    // Copies each word after the program's name, in order: "magconvert list.buf" gives the single
    // string "list.buf", whose ending is not looked at here.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return runtime::Closing_Status(Magconvert::Run_Magconvert(arguments));
}
