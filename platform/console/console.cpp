// Standard output, standard input and the units of a console program.
#include "platform/console/console.hpp"

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/runtime/units.hpp"

namespace Console {

void Write_Console_Line(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

std::optional<std::string> Read_Prompt_Line(std::string_view prompt) {
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    // The answer is read with a bound: past Max_Answer_Length characters the rest of the line
    // is read and dropped, so that an answer of any length takes no more memory than that.
    std::string line;
    std::streambuf* in = std::cin.rdbuf();
    bool any = false, cut = false;
    for (int c = in->sbumpc(); c != std::char_traits<char>::eof(); c = in->sbumpc()) {
        any = true;
        if (c == '\n') break;
        if (line.size() < Max_Answer_Length) line.push_back(char(c));
        else cut = true;
    }
    if (!any) {
        std::cin.setstate(std::ios::eofbit | std::ios::failbit);
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r' && !cut) line.pop_back();
    if (cut)
        Write_Console_Line(" => The answer is longer than " + std::to_string(Max_Answer_Length) +
                           " characters: only its first " + std::to_string(Max_Answer_Length) + " are read");
    return line;
}

void Close_All_Units() {
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (unit != runtime::Output_Unit && runtime::Is_Connected(unit)) runtime::Close(unit);
    std::fflush(stdout);
}

}  // namespace Console
