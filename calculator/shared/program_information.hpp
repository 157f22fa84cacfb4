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

}  // namespace Calculator
