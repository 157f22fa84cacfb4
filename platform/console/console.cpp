// Standard output, standard input and the units of a console program.
#include "platform/console/console.hpp"

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/units.hpp"

namespace Console {

void Write_Console_Line(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

std::optional<std::string> Read_Prompt_Line(std::string_view prompt, std::istream& in) {
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    // The answer is read with a bound: past Max_Answer_Length characters the rest of the line
    // is read and dropped, so that an answer of any length takes no more memory than that.
    std::string line;
    const runtime::Line_Read read = runtime::Read_Bounded_Line(in, line, Max_Answer_Length);
    if (read == runtime::Line_Read::End) return std::nullopt;
    if (read == runtime::Line_Read::Too_Long) {
        runtime::Skip_Rest_Of_Line(in);
        Write_Console_Line(" => The answer is longer than " + std::to_string(Max_Answer_Length) +
                           " characters: only its first " + std::to_string(Max_Answer_Length) + " are read");
    }
    return line;
}

void Close_All_Units() {
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (unit != runtime::Output_Unit && runtime::Is_Connected(unit)) runtime::Close(unit);
    std::fflush(stdout);
}

}  // namespace Console
