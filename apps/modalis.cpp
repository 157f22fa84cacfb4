// modalis: representation analysis of a space group, a propagation vector and atom sites
// (see tools/modalis).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "tools/modalis/program/modalis_program.hpp"

namespace {

constexpr runtime::Program_Usage Usage{
    "modalis",
    "representation analysis (console)",
    "modalis                       asks for the job's name\n"
    "modalis job                   reads job.lmk, else job.smb",
    "reads:  job.lmk or job.smb (space group, propagation vector, atom sites)\n"
    "writes: job.mdl (the result) and job.rfb (the block for a phase of a control file)",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    // The run's record, on the heap: its irrep tables alone are some 20 MB.
    const auto state = std::make_unique<Modalis::Modalis_State>();
    return runtime::Closing_Status(Modalis::Run_Modalis(arguments, *state));
}
