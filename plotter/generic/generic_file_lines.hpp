// What the two readers of the generic graphics mode share: the file's text loaded into the
// generic graphics data, and the keyword search over a range of its lines.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "plotter/generic/generic_data.hpp"

namespace Plotter::Generic_Files {

// Generic_File_Lines and Generic_Line_Count := the file's lines, each cut at 132 characters.
// False, with no lines, when the file has none or cannot be read.
bool Load_Generic_File(const std::string& file_name, Generic_Graphics_Record& data);

// The first line from first to last (1-based, both included, limited to the lines there are)
// that holds the keyword, as the keyword search finds it: blank lines and "!" comments passed
// over, the keyword anywhere in the line, in any case. line is 0 when there is none.
struct Keyword_Line {
    int line = 0;
    std::string text;                // what follows the word holding the keyword, left-adjusted
    int count = 0;                   // leading numbers of the text (at most 4 are read)
    std::array<float, 4> values{};
    std::array<int, 4> integers{};   // their integer parts
};
Keyword_Line Find_Keyword(std::span<const std::string> lines, int first, int last, std::string_view keyword);

// The word as a real: true when it is one number and nothing else, within single precision
// (a value beyond it, which would be stored as infinite, is no value).
bool Word_Value(std::string_view word, float& value);

// The text cut at width characters, without trailing blanks.
std::string Cut(std::string_view text, std::size_t width);

}  // namespace Plotter::Generic_Files
