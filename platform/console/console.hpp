// The console of a console program: lines on standard output, prompts answered on standard
// input, and the closing of the program's units before it ends.
#pragma once

#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace Console {

// One line straight to standard output (unit 6), whatever unit a program's screen lines use.
void Write_Console_Line(std::string_view line);

// Longest answer a prompt reads.
inline constexpr std::size_t Max_Answer_Length = 4096;

// Writes the prompt on standard output without ending the line and reads one line of
// standard input (or of `in`) (without its line end, a carriage return included); nothing at the end of
// the input. Of a longer answer only the first Max_Answer_Length characters are kept, the rest
// of its line is read and dropped, and a console line says so (" => The answer is longer than
// 4096 characters: only its first 4096 are read").
std::optional<std::string> Read_Prompt_Line(std::string_view prompt, std::istream& in = std::cin);

// Closes every connected unit but standard output (a log file included) and flushes standard
// output, so that everything written reaches its file.
void Close_All_Units();

}  // namespace Console
