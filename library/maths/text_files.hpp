// Text files as line arrays: free units, line counts and loading of lines.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

// Lines of a file held in memory (a File_Lines_List) are 256 characters long.
inline constexpr std::size_t File_Line_Length = 256;

// The lowest unit from 1 to 499 with no file connected; -1 when all are in use.
void Find_Free_Unit(int& unit);

// n := the number of lines of the file, or of those before the first line that begins
// (after its leading blanks) with the stop text, compared in upper case. A missing file
// gives 0 and leaves the error pair alone; when no unit is free or the file cannot be
// opened (a directory among others), n is 0 and the error pair is set.
void Count_File_Lines(std::string_view file_name, int& n, std::optional<std::string_view> stop_text = std::nullopt);

// lines(1..n) := the first n lines of the file, whole (the default) or each cut to
// line_length characters. Clears the error pair; reports a missing file ("The file <name>
// does not exist"), a directory or a file that cannot be opened, no free unit, an array with
// fewer than n elements (the lines that fit are loaded), a file that ends or fails before n
// lines (the lines not read are left blank), and, when nothing else went wrong, a line
// longer than line_length (all lines are loaded, that one cut).
void Load_Lines_From_File(std::string_view file_name, int n, std::span<std::string> lines,
                          std::size_t line_length = std::string::npos);

// Each line longer than width cut to width, trailing blanks dropped, in place: for readers of
// fixed columns, which load whole lines (no error for a long one) and drop what stands past
// their last column.
void Cut_Lines(std::span<std::string> lines, std::size_t width);

}  // namespace LTMD_Text_Utilities
