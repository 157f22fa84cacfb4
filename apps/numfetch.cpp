// numfetch: raw instrument data files fetched, listed, added and written as patterns (see
// tools/numfetch).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace {

// Gathers the whole command line, program name included, and runs the data-file conversion on it
// with a state held on the heap.
constexpr runtime::Program_Usage Usage{
    "numfetch",
    "raw instrument data files to patterns (console)",
    "numfetch                      lists every option with examples\n"
    "numfetch -ins name -dir folder -num first [last [step]] [options]\n"
    "numfetch -fil file            takes the options from that file",
    "reads:  the numors (NNNNNN, NNNNNN.Z) of the data folder, calibration and UB files\n"
    "writes: pattern files named after -cod (or the instrument), info_data_inst.inf with -inf",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> arguments;
    // Starts at 0, where the other console programs start at 1: "numfetch -fil file" gives three
    // strings, with the first option at index 1. Starting at 1 would shift every position
    // Numfetch_Main receives.
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
    const auto state = std::make_unique<Numfetch::Numfetch_State>();
    return runtime::Closing_Status(Numfetch::Numfetch_Main(arguments, *state));
}
