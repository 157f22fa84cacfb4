// The refinement program's window build.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "refinement/window/window_kit_binding.hpp"
#include "refinement/window/window_program.hpp"

namespace {

constexpr runtime::Program_Usage Usage{
    "wrefx",
    "the refinement program, window build",
    "wrefx                         the window, in the folder of the last run\n"
    "wrefx code.rcf [data file]    runs that job at once, then waits for commands\n"
    "wrefx seq code data first last   the sequential mode, as refx seq",
    "reads:  code.rcf, the data file, refinora.dim, ~/.refinora_dir (last folder)\n"
    "writes: the refinement's output files (as refx), ~/.refinora_dir",
    "refinement/README.md",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> words;
    for (int k = 1; k < argc; ++k) words.emplace_back(argv[k]);
    // Without a window system the command line's job runs with its listing on standard output.
    if (Refinement_Window::Window_System_Available())
        Refinement_Window::Use_Window_Kit(argc, argv);
    else
        std::fprintf(stderr, "wrefx: no display: running without a window\n");
    return Refinement_Window::Window_Program_Main(words);
}
