// The console and the log channel: every line the calculator shows goes through WRITE_INFO,
// to the screen and then to the file connected to the log unit.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

inline constexpr int LOG_UNIT = 2;

// Reads the next line of standard input that is not blank into STRING_INFO (at most 256
// characters kept). Returns false at the end of standard input.
bool READ_INPUT_LINE(std::string& STRING_INFO);
void WRITE_INFO(std::string_view text);
void ERROR_MESSAGE(std::string_view text);
void WRITE_MESSAGE(std::string_view text);

}  // namespace Calculator
