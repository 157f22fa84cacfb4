// The file text and keyword search shared by the .gdf and .seq readers.
#include "plotter/generic/generic_file_lines.hpp"

#include <algorithm>
#include <cmath>

#include "library/maths/text_files.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace Plotter::Generic_Files {

namespace Text = LTMD_Text_Utilities;

// The old lines and count are cleared before the count is tested, so a failed load leaves the
// record empty instead of holding the previous file's text.
bool Load_Generic_File(const std::string& file_name, Generic_Graphics_Record& data) {
    int n = 0;
    Text::Count_File_Lines(file_name, n);
    data.Generic_File_Lines.clear();
    data.Generic_Line_Count = 0;
    if (n <= 0) return false;
    data.Generic_File_Lines.assign(static_cast<std::size_t>(n), std::string());
    Text::Load_Lines_From_File(file_name, n, data.Generic_File_Lines);
    Text::Cut_Lines(data.Generic_File_Lines, static_cast<std::size_t>(Generic_Line_Width));
    data.Generic_Line_Count = n;
    return true;
}

Keyword_Line Find_Keyword(std::span<const std::string> lines, int first, int last, std::string_view keyword) {
    Keyword_Line found;
    first = std::max(first, 1);
    // Compared as long long because size() is unsigned; the result never exceeds the given last,
    // so it fits an int again. With 3 lines and first 5, last becomes 3 and the search ends before
    // subspan could get a negative length.
    last = std::min<long long>(last, static_cast<long long>(lines.size()));
    if (first > last) return found;
    // Searched within the range alone, so that a position of 0 left unchanged means "not found".
    const std::span<const std::string> range = lines.subspan(std::size_t(first - 1), std::size_t(last - first + 1));
    int position = 0;
    Text::Find_Keyword_Numbers_And_Text(range, position, static_cast<int>(range.size()), keyword, found.text,
                                        std::span<float>(found.values), std::span<int>(found.integers), &found.count);
    // A fresh record, so nothing the search may have written to found reaches the caller.
    if (position == 0) return Keyword_Line{};
    found.line = first + position - 1;
    return found;
}

// On false, value keeps what the caller had in it.
bool Word_Value(std::string_view word, float& value) {
    std::array<float, 2> values{};
    std::array<int, 2> integers{};
    int count = 0;
    Text::GETNUM(word, values, integers, count);
    if (Text::Text_Utilities_Error || count != 1 || !std::isfinite(values[0])) return false;
    value = values[0];
    return true;
}

// Cutting comes before trimming, so blanks exposed by the cut go too: "ab cd" at width 3 gives
// "ab".
std::string Cut(std::string_view text, std::size_t width) {
    return std::string(Text::Trim_Right(text.substr(0, std::min(text.size(), width))));
}

}  // namespace Plotter::Generic_Files
