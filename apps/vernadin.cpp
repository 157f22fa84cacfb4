// The crystallographic calculator.
#include <memory>
#include <string>
#include <vector>

#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "platform/runtime/program_usage.hpp"

namespace {

// Runs the calculator on the command line's words with one heap-held state, and passes its result
// through Closing_Status for the exit status.
constexpr runtime::Program_Usage Usage{
    "vernadin",
    "the crystallographic calculator (console)",
    "vernadin                      the keyboard mode (or the menu, as the settings say)\n"
    "vernadin job                  runs the keyword file job.lmk\n"
    "vernadin KEYS                 writes the keyword list to vernadin_keys.txt",
    "reads:  vernadin.ini (current folder, $VERNADIN, $CURVELLO), job.lmk and the files its keywords name\n"
    "writes: vernadin.log in the current folder and the files its keywords ask for",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    // Builds the list straight from the pointer range, leaving out the program's name at argv[0]:
    // "vernadin job" has argc 2 and gives the one string "job", while argc 1 makes both ends equal
    // and the list empty.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The program's state: one record for the run, on the heap (its tables are large).
    auto state = std::make_unique<Calculator::Calculator_State>();
    return runtime::Closing_Status(Calculator::Run_Vernadin(arguments, *state));
}
