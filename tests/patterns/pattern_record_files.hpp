// Pattern tests: reading a text through a reader that takes an open unit.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "library/patterns/pattern_record.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

namespace pattern_test {

using LTMD_Diffraction_Patterns::Diffraction_Pattern;

// Writes the bytes to a file of the scratch directory and returns its path.
inline std::string Write_Text(const test_support::Scratch_Directory& dir, const std::string& name,
                              const std::string& text) {
    const std::filesystem::path path = dir.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Opens the file on a free unit, hands the unit to the reader, closes it.
template <class Reader>
void Read_File_With(const std::string& path, Diffraction_Pattern& pattern, Reader reader) {
    const int unit = runtime::Free_Unit();
    ASSERT_TRUE(runtime::Open(unit, path).ok()) << path;
    reader(unit, pattern);
    runtime::Close(unit);
}

// The text as a file read by the reader into a fresh pattern (or the one given).
template <class Reader>
Diffraction_Pattern Read_Text_With(const std::string& text, Reader reader, Diffraction_Pattern pattern = {}) {
    test_support::Scratch_Directory dir("pattern_text");
    Read_File_With(Write_Text(dir, "pattern.dat", text), pattern, reader);
    return pattern;
}

}  // namespace pattern_test
