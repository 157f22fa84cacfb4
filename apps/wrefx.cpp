// The refinement program's window build.
#include <cstdio>
#include <string>
#include <vector>

#include "refinement/window/window_kit_binding.hpp"
#include "refinement/window/window_program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int k = 1; k < argc; ++k) words.emplace_back(argv[k]);
    // Without a window system the command line's job runs with its listing on standard output.
    if (Refinement_Window::Window_System_Available())
        Refinement_Window::Use_Window_Kit(argc, argv);
    else
        std::fprintf(stderr, "wrefx: no display: running without a window\n");
    return Refinement_Window::Window_Program_Main(words);
}
