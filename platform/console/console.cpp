// Standard output, standard input and the units of a console program.
#include "platform/console/console.hpp"

#include <cstdio>
#include <iostream>

#include "platform/runtime/units.hpp"

namespace Console {

void Write_Console_Line(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

std::optional<std::string> Read_Prompt_Line(std::string_view prompt) {
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void Close_All_Units() {
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (unit != runtime::Output_Unit && runtime::Is_Connected(unit)) runtime::Close(unit);
    std::fflush(stdout);
}

}  // namespace Console
