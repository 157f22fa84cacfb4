// Keyword search in line arrays.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

// The finders search lines position..end (1-based; end is limited to the array's size
// and a position below 1 starts at line 1) for the first line that begins with the keyword
// once left-adjusted over blanks and tabs (a keyword word further in a line, as in the text of a title, is not
// taken), compared in lower case, its trailing blanks part of the key. Blank
// lines and lines whose first non-blank character is "!" or the comment character are
// skipped. On success the position becomes the index of the line found (see each
// finder); a keyword not found is no error and leaves the position as it was.
// The text after the keyword is what follows the word holding it, left-adjusted ("cellx 5"
// searched for "cell" gives "5").

// The text after the keyword, in the line's own case (blank when not found).
void Find_Keyword_Text(std::span<const std::string> lines, int& position, int end, std::string_view keyword,
                       std::string& text, std::optional<char> comment = std::nullopt);

// The text after the keyword and, when values, integer values and count are all given,
// the numbers read from the whole text with GETNUM (the arrays are zeroed first). The position
// moves to the line found whether or not the numbers can be read.
void Find_Keyword_Numbers_And_Text(std::span<const std::string> lines, int& position, int end,
                                   std::string_view keyword, std::string& text,
                                   std::optional<std::span<float>> values = std::nullopt,
                                   std::optional<std::span<int>> integer_values = std::nullopt,
                                   int* count = nullptr, std::optional<char> comment = std::nullopt);

// The numbers after the keyword (GETNUM), and optionally that text in lower case. The
// position moves only when the numbers were read without error.
void Find_Keyword_Numbers(std::span<const std::string> lines, int& position, int end, std::string_view keyword,
                          std::span<float> values, std::span<int> integer_values, int& count,
                          std::optional<char> comment = std::nullopt, std::string* text = nullptr);

// The values after the keyword with their standard uncertainties, as
// Parse_Values_With_Sigmas reads them. The position moves only when no error was set.
void Find_Keyword_Values_With_Sigmas(std::span<const std::string> lines, int& position, int end,
                                     std::string_view keyword, std::span<float> values, std::span<float> sigmas,
                                     int& count, std::optional<char> comment = std::nullopt);

}  // namespace LTMD_Text_Utilities
