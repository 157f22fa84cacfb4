// Format column counting: how many columns a numeric format text covers.
#include "library/maths/text_format_columns.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "library/maths/text_state.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr std::string_view Illegal_Format = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";

// A list-directed read of one or two integers into `values`; true only when every one was
// given a value (no null value, no '/' before it, no end of the text).
bool read_integers(std::string_view text, std::span<int> values) {
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(text, nulls, values).ok()) return false;
    return std::find(nulls.begin(), nulls.end(), true) == nulls.end();
}

}  // namespace

void NumCol_from_NumFmt(std::string_view format, int& columns) {
    columns = 0;
    std::string work = Remove_Blanks(Upper_Case_Copy(format));
    // Drop the outer parentheses, whatever the two end characters are.
    work = work.size() >= 2 ? work.substr(1, work.size() - 2) : std::string();

    long long total = 0;
    std::array<int, 2> values{};
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = work.find(',', start);
        std::string item = work.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        item = item.substr(0, 10);
        if (const std::size_t point = item.find('.'); point != std::string::npos) item.resize(point);
        const std::size_t letter = item.find_first_of("FIGEX");
        if (letter == std::string::npos) {
            columns = 0;
            Set_Text_Utilities_Error(Illegal_Format);
            return;
        }
        const bool lone = letter == 0 || item[letter] == 'X';  // "w" after the letter, or "nX"
        item[letter] = ' ';
        if (lone) {
            if (read_integers(item, std::span(values).first(1))) total += values[0];
        } else {
            if (read_integers(item, values)) total += static_cast<long long>(values[0]) * values[1];
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    columns = total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : int(total);
    if (columns == 0) Set_Text_Utilities_Error(Illegal_Format);
}

}  // namespace LTMD_Text_Utilities
