// Format column counting: how many columns a numeric format text covers.
#include "library/maths/text_format_columns.hpp"

#include <climits>
#include <string>
#include <vector>

#include "library/maths/text_state.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr std::string_view Illegal_Format = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";

// A list-directed read of `count` integers (ISO/IEC 1539-1, 13.10.3): values separated by
// blanks, tabs, commas or semicolons, "r*c" repeating c, a slash ending the list. True
// only when every value was read.
bool read_integers(std::string_view text, int count, std::vector<long long>& values) {
    values.clear();
    std::size_t i = 0;
    auto skip_blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto parse = [](std::string_view token, long long& value) {
        std::size_t k = 0;
        const bool negative = !token.empty() && token[0] == '-';
        if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++k;
        if (k == token.size()) return false;
        value = 0;
        for (; k < token.size(); ++k) {
            if (token[k] < '0' || token[k] > '9') return false;
            value = value * 10 + (token[k] - '0');
            if (value > INT_MAX + 1LL) return false;  // beyond a four-byte integer
        }
        if (negative) value = -value;
        return value >= INT_MIN && value <= INT_MAX;
    };
    while (int(values.size()) < count) {
        skip_blanks();
        if (i == text.size() || text[i] == '/') return false;        // end of the record or of the list
        if (text[i] == ',' || text[i] == ';') return false;          // a null value
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',' && text[j] != ';' &&
               text[j] != '/')
            ++j;
        std::string_view token = text.substr(i, j - i);
        i = j;
        long long repeat = 1, value = 0;
        if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
            if (!parse(token.substr(0, star), repeat) || repeat < 1 || token[0] == '+' || token[0] == '-') return false;
            token = token.substr(star + 1);
            if (token.empty()) return false;  // null values
        }
        if (!parse(token, value)) return false;
        for (long long r = 0; r < repeat && int(values.size()) < count; ++r) values.push_back(value);
        skip_blanks();
        if (i < text.size() && (text[i] == ',' || text[i] == ';')) ++i;
    }
    return true;
}

}  // namespace

void NumCol_from_NumFmt(std::string_view format, int& columns) {
    columns = 0;
    std::string work(format);
    work.erase(0, std::min(work.find_first_not_of(' '), work.size()));
    work = Remove_Blanks(Upper_Case_Copy(work));
    // Drop the outer parentheses, whatever the two end characters are.
    work = work.size() >= 2 ? work.substr(1, work.size() - 2) : std::string();

    long long total = 0;
    std::vector<long long> values;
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
            if (read_integers(item, 1, values)) total += values[0];
        } else {
            if (read_integers(item, 2, values)) total += values[0] * values[1];
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    columns = total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : int(total);
    if (columns == 0) Set_Text_Utilities_Error(Illegal_Format);
}

}  // namespace LTMD_Text_Utilities
