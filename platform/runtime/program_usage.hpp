// The answer of every program to -h, --help and --version: what it is, how it is started, the
// files it reads and writes and where its document is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// A program's own texts; lines are separated by "\n".
struct Program_Usage {
    std::string_view program;   // the installed name: "refx"
    std::string_view what;      // one line: "the refinement program, console build"
    std::string_view usage;     // its command lines
    std::string_view files;     // the files it reads and writes
    std::string_view document;  // its document in the sources: "refinement/README.md"
};

// The suite's version: "Refinora 0.1.0".
std::string Suite_Version();

// The help text: the program and what it is, its command lines, its files, the options -h,
// --help and --version, and its document (the rendered page when the build or the installation
// has it, and the Markdown source's name).
std::string Usage_Text(const Program_Usage& usage);

// "<program> (Refinora <version>)".
std::string Version_Text(const Program_Usage& usage);

// When the first argument is "-h" or "--help" (the help text) or "--version" (the version),
// writes the text on standard output and returns the exit status 0; otherwise returns none and
// the program goes on. Called first in main, so that nothing else happens: no window, no file.
std::optional<int> Answer_Usage_Request(int argc, const char* const* argv, const Program_Usage& usage);

// The program's exit status given the one it ends with: when a write failed during the run
// (Failed_Write_Count, units.hpp), the first failure is written on standard output as
// " => cannot write x.out: No space left on device" and the status is non-zero (status, or 1
// when the program ended with 0), so that a failed write never ends as a success.
int Closing_Status(int status);

}  // namespace runtime
