// Buffer files (.buf): lists of pattern files saved and loaded as one set. Load_Buffer_File and
// Save_Buffer_File are declared with the other file operations in pattern_files.hpp.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

inline constexpr std::size_t Buffer_Line_Width = 256;

// One listed pattern file: the path to read, and the directory and file name its profile
// keeps (the directory blank when the line named none, the file then taken from the buffer
// file's own folder).
struct Buffer_Entry {
    std::string Path;
    std::string Directory;
    std::string File_Name;
};

struct Buffer_List {
    std::optional<std::string> Title;  // from the last COMMENT or TITLE line of the header
    std::vector<Buffer_Entry> Entries;
};

// Reads the header and the list of a buffer file: comment lines ("!", "#"), COMMENT and TITLE
// lines (upper case) at the top, then one path per line up to a blank line or the end. Lines
// are read with either line ending and cut to 256 characters; at most max_entries entries are
// kept (the rest is not read). buffer_folder is the folder of the buffer file (blank: none).
Buffer_List Read_Buffer_List(std::istream& input, std::string_view buffer_folder, std::size_t max_entries);

}  // namespace Plotter
