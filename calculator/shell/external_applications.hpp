// The outside programs named in the settings file (browser, word processor, LaTeX-to-PDF
// program, editor): started from an argument vector, never through a command interpreter, with
// the file name as an argument of its own; the calculator waits for their end.
#pragma once

#include "platform/runtime/process.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// Starts BROWSER on the file name or web address and waits.
void LAUNCH_BROWSER(std::string_view file_name);
// Starts PDFLATEX on the file name and waits. A file in another folder ("results/x.LTX") is
// preceded by "-output-directory=<its folder>", so that the PDF is written beside it.
void LAUNCH_PDFLATEX(std::string_view file_name);
// Starts WORD on the file name taken in the current folder (WORD alone for a blank file name)
// and waits; does nothing when WORD is blank.
void LAUNCH_WORD(std::string_view file_name);

// The words of a command text of the settings, as they start it (see runtime::Command_Words).
using runtime::Command_Words;

// Starts the program of COMMAND (see Command_Words) with its options followed by the further
// arguments, and waits for it. A blank command prints an empty line, "  No <key> defined in the
// VERNADIN.ini setting file ." and an empty line; a program that cannot be started or ends with
// a failure prints an empty line, "  !! <what went wrong> !!" and an empty line.
void Run_Application(std::string_view key, std::string_view command, const std::vector<std::string>& arguments);

}  // namespace Calculator
