// Format column counting: how many columns a numeric format text covers.
#include "library/maths/text_format_columns.hpp"

#include <charconv>
#include <climits>
#include <string>
#include <system_error>

#include "library/maths/text_state.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr std::string_view Illegal_Format = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";

// A count of the format: one or more digits and nothing else, at least 1 and within the
// integer range. Anything else (a sign, a blank, a repeat such as "2*3", too many digits)
// gives 0, which the caller refuses.
long long count(std::string_view digits) {
    long long value = 0;
    const char* end = digits.data() + digits.size();
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (ec != std::errc() || ptr != end || value > INT_MAX) return 0;
    return value;
}

// A scale factor "kP" ("1P", "-2P") in front of an edit descriptor covers no column: the
// length of that prefix of the item, 0 when there is none.
std::size_t scale_factor_length(std::string_view item) {
    std::size_t k = (!item.empty() && (item[0] == '+' || item[0] == '-')) ? 1 : 0;
    const std::size_t digits = k;
    while (k < item.size() && item[k] >= '0' && item[k] <= '9') ++k;
    return k > digits && k < item.size() && item[k] == 'P' ? k + 1 : 0;
}

}  // namespace

void NumCol_from_NumFmt(std::string_view format, int& columns) {
    columns = 0;
    std::string work = Remove_Blanks(Upper_Case_Copy(format));
    // Drop the outer parentheses, whatever the two end characters are.
    work = work.size() >= 2 ? work.substr(1, work.size() - 2) : std::string();

    const auto illegal = [&columns] {
        columns = 0;
        Set_Text_Utilities_Error(Illegal_Format);
    };
    long long total = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = work.find(',', start);
        std::string item = work.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (const std::size_t point = item.find('.'); point != std::string::npos) item.resize(point);
        item.erase(0, scale_factor_length(item));
        const std::size_t letter = item.find_first_of("FIGEX");
        if (letter == std::string::npos) return illegal();
        const std::string_view before = std::string_view(item).substr(0, letter);
        const std::string_view after = std::string_view(item).substr(letter + 1);
        // Each count must be a whole positive number: a negative, zero, unreadable or
        // oversized width or repeat count makes the format illegal instead of adding a
        // wrong number of columns.
        long long add = 0;
        if (letter == 0) {
            if (item[0] == 'X' && after.empty()) {
                add = 0;  // a bare X: no count, no column
            } else if ((add = count(after)) == 0) {
                return illegal();
            }
        } else if (item[letter] == 'X') {
            if (!after.empty() || (add = count(before)) == 0) return illegal();
        } else {
            const long long repeat = count(before), width = count(after);
            if (repeat == 0 || width == 0) return illegal();
            add = repeat * width;
        }
        total += add;
        if (total > INT_MAX) return illegal();
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    columns = int(total);
    if (columns == 0) Set_Text_Utilities_Error(Illegal_Format);
}

}  // namespace LTMD_Text_Utilities
