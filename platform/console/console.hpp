// The console of a console program: lines on standard output, prompts answered on standard
// input, and the closing of the program's units before it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Console {

// One line straight to standard output (unit 6), whatever unit a program's screen lines use.
void Write_Console_Line(std::string_view line);

// Writes the prompt on standard output without ending the line and reads one line of
// standard input (without its line end, a carriage return included); nothing at the end of
// the input.
std::optional<std::string> Read_Prompt_Line(std::string_view prompt);

// Closes every connected unit but standard output (a log file included) and flushes standard
// output, so that everything written reaches its file.
void Close_All_Units();

}  // namespace Console
