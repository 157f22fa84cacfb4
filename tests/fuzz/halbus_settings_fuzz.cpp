// Fuzz target: halbus's settings file halb.set.
//
// Input: the whole file, read as at the program's start (the key line's directory).
//
// Checks: the reading never stops the program; the directory found is trimmed, holds no line
// break and is a substring of the input; the file the writer would leave for that directory
// reads back to the same directory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/fuzz/fuzz_support.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream input(text);
    const auto directory = Halbus::Settings_Last_Directory(input);
    if (!directory) return 0;
    const std::string& found = *directory;
    FUZZ_CHECK(found.find('\n') == std::string::npos, "directory spans lines");
    FUZZ_CHECK(found.empty() || (found.front() != ' ' && found.back() != ' '), "directory not trimmed");
    FUZZ_CHECK(text.find(found) != std::string::npos, "directory not taken from the file");
    if (found.find('\r') != std::string::npos || found.find('\0') != std::string::npos) return 0;
    std::istringstream again("! Last Working Directory \n  LastDirectory = " + found + "\n   \n");
    const auto reread = Halbus::Settings_Last_Directory(again);
    FUZZ_CHECK(reread && *reread == found, "written directory does not read back");
    return 0;
}
