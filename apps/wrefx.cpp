// The refinement program's window build.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "refinement/window/window_kit_binding.hpp"
#include "refinement/model/job_storage.hpp"
#include "refinement/window/window_program.hpp"

namespace {

// Runs the refinement program in a window: the usage and display checks come first, then the
// window kit is bound, and only then is the job created and the window program started on it.
constexpr runtime::Program_Usage Usage{
    "wrefx",
    "the refinement program, window build",
    "wrefx                         the window, in the folder of the last run\n"
    "wrefx code.rcf [data file]    runs that job at once, then waits for commands\n"
    "wrefx seq code data first last   the sequential mode, as refx seq",
    "reads:  code.rcf, the data file, refinora.dim, ~/.refinora_dir (last folder)\n"
    "writes: the refinement's output files (as refx), ~/.refinora_dir",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("wrefx", argc, argv)) return 1;
    std::vector<std::string> words;
    // The words leave out the program's name, while Use_Window_Kit below gets the full argc and
    // argv.
    for (int k = 1; k < argc; ++k) words.emplace_back(argv[k]);
    // Keep this ahead of Window_Program_Main, which is called without argc and argv and so relies
    // on the kit having received them here.
    Refinement_Window::Use_Window_Kit(argc, argv);
    // The program's job; the model is large, so it lives on storage of its own.
    const Refinement_Model::Job_Pointer job = Refinement_Model::Make_Refinement_Job();
    return Refinement_Window::Window_Program_Main(*job, words);
}
