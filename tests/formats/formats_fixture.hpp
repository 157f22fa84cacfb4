// Lines of texts and of fixture files for the structure-file tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/formats/structure_files_state.hpp"
#include "tests/support/files.hpp"

namespace formats_test {

using Lines = std::vector<std::string>;

// The text cut at every '\n'; a last line without one is kept, nothing follows a final '\n'.
inline Lines Split_Lines(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// A fixture of tests/formats/data/<dir>/.
inline std::filesystem::path Data_File(std::string_view dir, std::string_view name) {
    return std::filesystem::path(REFINORA_TEST_DATA) / dir / name;
}

// A fixture's lines as they stand in the file.
inline Lines Fixture_Lines(std::string_view dir, std::string_view name) {
    return Split_Lines(test_support::Read_File(Data_File(dir, name)));
}

// A file's lines as the structure entry hands them to a reader: read as lines, cut at 132.
inline Lines Working_Lines(const std::filesystem::path& path) {
    LTMD_Structure_Files::File_Lines_List list;
    LTMD_Structure_Files::Read_File_Lines(path.string(), list);
    for (std::string& l : list.Line)
        if (l.size() > LTMD_Structure_Files::Working_Line_Length) l.resize(LTMD_Structure_Files::Working_Line_Length);
    return list.Line;
}

}  // namespace formats_test
