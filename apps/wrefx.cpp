// The refinement program's window build.
#include <string>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "refinement/window/window_kit_binding.hpp"
#include "refinement/window/window_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("wrefx", argc, argv)) return 1;
    std::vector<std::string> words;
    for (int k = 1; k < argc; ++k) words.emplace_back(argv[k]);
    Refinement_Window::Use_Window_Kit(argc, argv);
    return Refinement_Window::Window_Program_Main(words);
}
