// The lines of the plotter's small settings files, read with either line ending and with every
// line and the number of lines bounded, so that no file can make a reader hold more than it needs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// The lines of a text: split at LF, one CR before the LF dropped, each line cut to
// max_width characters as it is read, at most max_lines lines (the rest is not looked at). A
// last line without LF counts; the empty text has no line.
std::vector<std::string> Split_Setting_Lines(std::string_view text, std::size_t max_width, std::size_t max_lines);

// The same lines read from a file; nullopt when it cannot be opened (a missing file, a folder).
std::optional<std::vector<std::string>> Read_Setting_Lines(const std::string& path, std::size_t max_width,
                                                           std::size_t max_lines);

// The folder and a name joined with the separator; a folder ending with "/" or "\" takes no
// second one.
std::string Join_Setting_Path(std::string_view folder, std::string_view separator, std::string_view name);

}  // namespace Plotter
