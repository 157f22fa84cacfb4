// The calculator's information about itself: the manual, the HTML user guide, the version
// lines and the keyword list. The manual, the guide and the keyword list answer one-shot
// command-line requests and end the program when they are done.
#pragma once

#include <string_view>

namespace Calculator {

// Version of the crystallographic library the calculator is built on, as the version lines
// show it.
inline constexpr std::string_view LTMD_version = "version 5.0";

// The introduction, the keyword help and the command-line help (only the help of the named
// keywords when help was asked for some of them); then the program ends.
[[noreturn]] void WRITE_HELP();
// Writes the HTML user guide; then the program ends.
[[noreturn]] void WRITE_VERNADIN_HTML();
// The calculator's version, its author and the library version.
void WRITE_VERSION();
// The list of keyword names; then the program ends.
[[noreturn]] void WRITE_KEYWORD();
// The list of keyword names on the screen and, written whole, in vernadin_keys.txt (the answer
// KEY at the input-file prompt); the session's log takes the closing line. The program ends,
// with status 1 when the file could not be written (the message says so and names no file as
// stored).
[[noreturn]] void WRITE_KEYWORD_FILE();

}  // namespace Calculator
