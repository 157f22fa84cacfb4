// Line access shared by the cell-file readers: a whole text file as lines, and the free-format
// pieces of one line (words, numbers after a record name).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The lines of the named file (either line ending), each cut to `length` characters; nullopt when
// the file cannot be opened. The exact name is tried first, then a case-insensitive match.
std::optional<std::vector<std::string>> Read_Reader_Lines(std::string_view file_name, std::size_t length = 256);

// The lines of a structure file named on a keyword: nullopt when the file does not exist (as
// TEST_FILE_EXIST reports it) or cannot be opened (then said in a framed line).
std::optional<std::vector<std::string>> Read_Existing_Reader_Lines(const std::string& name);

// The cell of a file that gives no uncertainties: it replaces those of the last cell, as a CELL
// line without them does, so that an earlier structure's uncertainties do not go with it.
// Parameters that make no cell (Cell_Refusal) are refused with the reason and change nothing:
// false then.
[[nodiscard]] bool Take_Cell_Without_Uncertainties(const std::array<float, 6>& cell);

// The text from the 0-based position on ("" past its end).
std::string_view Text_From(std::string_view text, std::size_t position);

// The first free-format word of the text: it ends at a blank, a comma or a slash, unless quoted;
// at most `length` characters kept. Empty when the text holds no word.
std::string First_Word(std::string_view text, int length = 256);

// The blank- or comma-separated words of the line (at most `count`, each cut to `length`).
std::vector<std::string> Line_Words(std::string_view line, std::size_t count, std::size_t length);

}  // namespace Calculator
