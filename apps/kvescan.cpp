// kvescan: the propagation-vector search for satellite peaks (see tools/kvescan).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

// Runs the propagation-vector search on the words of the command line, with standard input handed
// over for what has to be asked.
constexpr runtime::Program_Usage Usage{
    "kvescan",
    "the propagation-vector search (console)",
    "kvescan                       asks for the job's name\n"
    "kvescan job                   reads job.sat",
    "reads:  job.sat (cell, lattice, k range and the satellite positions)\n"
    "writes: job.kup, the listing of the search",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const auto state = std::make_unique<Kvescan::Kvescan_State>();
    // The search reads from the stream it is given rather than one fixed here; the state is freed
    // only after Closing_Status has its result.
    return runtime::Closing_Status(Kvescan::Kvescan_Main(arguments, std::cin, *state));
}
