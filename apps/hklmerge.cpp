// hklmerge: single-crystal data reduction (see tools/hklmerge).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace {

// Turns the command line into a list of strings and runs the data reduction on it, with the result
// passed through Closing_Status to become the exit status.
constexpr runtime::Program_Usage Usage{
    "hklmerge",
    "single-crystal data reduction with twin laws (console)",
    "hklmerge                      a console dialogue asks for the settings (but no cell: reflections\n"
    "                              given by their indices need code.hkm with CELL)\n"
    "hklmerge code                 reads the control file code.hkm (its keywords: docs/single-crystal.md)",
    "reads:  code.hkm and the reflection file it names\n"
    "writes: the listing code.out, the reduced reflections .int and the rejected ones .rej",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name: "hklmerge code" gives one string, "code", and a
    // bare "hklmerge" gives an empty list.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    // Created after the usage check, so a usage request ends without building the state.
    const auto state = std::make_unique<Hklmerge::Hklmerge_State>();
    return runtime::Closing_Status(Hklmerge::Run_Hklmerge(arguments, *state));
}
