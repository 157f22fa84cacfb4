// Scratch-unit helpers of the listing tests: per-process scratch names and the lines of a
// listing as the tests compare them.
#pragma once

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace report_test {

// Scratch file names of this process: ctest runs the cases of one program side by side.
inline std::string Scratch_Name(const std::string& name) { return name + "_" + std::to_string(::getpid()); }

inline std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

}  // namespace report_test
