// The refinement program's window build.
#include <string>
#include <vector>

#include "refinement/window/window_program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int k = 1; k < argc; ++k) words.emplace_back(argv[k]);
    return Refinement_Window::Window_Program_Main(words);
}
