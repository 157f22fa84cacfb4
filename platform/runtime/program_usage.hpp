// The answer of every program to -h, --help and --version: what it is, how it is started, the
// files it reads and writes and where its user pages are; and its refusal of an option it does
// not know.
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
    // Its own options that begin with "--", beyond --help and --version, separated by blanks;
    // one written with a closing "=" takes a value ("--threads=": "--threads N" or
    // "--threads=N"). Options of one dash ("-ins", Qt's "-platform") are the program's to read.
    std::string_view options = {};
};

// The suite's version: "Refinora 0.1.0".
std::string Suite_Version();

// The help text: the program and what it is, its command lines, its files, the options -h,
// --help and --version, and its user pages: its section of docs/programs.md and
// docs/getting-started.md (the rendered pages when the build or the installation has them, and
// the Markdown sources' names).
std::string Usage_Text(const Program_Usage& usage);

// "<program> (Refinora <version>)".
std::string Version_Text(const Program_Usage& usage);

// The first argument that begins with "--" and is none of the program's options (the value of
// an option that takes one is passed over); empty when there is none.
std::string Unknown_Option(int argc, const char* const* argv, const Program_Usage& usage);

// When the first argument is "-h" or "--help" (the help text) or "--version" (the version),
// writes the text on standard output and returns the exit status 0; when an argument is an
// option the program does not know, writes "unknown option --x; see --help" on standard error
// and returns the exit status 2; otherwise returns none and the program goes on. Called first
// in main, so that nothing else happens: no window, no file.
std::optional<int> Answer_Usage_Request(int argc, const char* const* argv, const Program_Usage& usage);

// The program's exit status given the one it ends with: when a write failed during the run
// (Failed_Write_Count, units.hpp), the first failure is written on standard output as
// " => cannot write x.out: No space left on device" and the status is non-zero (status, or 1
// when the program ended with 0), so that a failed write never ends as a success. The temporary
// files of whole writes that were never committed are removed first (Remove_Temporary_Files).
int Closing_Status(int status);

}  // namespace runtime
