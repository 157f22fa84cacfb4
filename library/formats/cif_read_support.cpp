// Small text rules shared by the CIF readers.
#include "library/formats/cif_read_support.hpp"

#include <algorithm>

#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Structure_Files::cif_detail {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

bool item_line_holds(std::span<const std::string> lines, int position, std::string_view name) {
    if (position < 1 || position > static_cast<int>(lines.size())) return false;
    const std::string_view line = Trim_Blanks(lines[static_cast<std::size_t>(position - 1)]);
    if (line.empty() || line.front() == '!') return false;
    return Lower_Case_Copy(line).find(Lower_Case_Copy(name)) != std::string::npos;
}

std::string remove_quotes(std::string_view text, bool& quoted) {
    for (const char q : {'\'', '"'}) {
        const auto first = text.find(q);
        const auto last = text.rfind(q);
        if (first != std::string_view::npos && last > first) {
            quoted = true;
            return std::string(text.substr(first + 1, last - first - 1));
        }
    }
    quoted = false;
    return std::string(text);
}

std::string cut_text(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(length, text.size()))));
}

bool starts_with_word(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && Lower_Case_Copy(text.substr(0, word.size())) == Lower_Case_Copy(word);
}

Cell_Value cell_value(std::span<const std::string> lines, int& first_line, int last_line, std::string_view name,
                      float& value, float& sigma) {
    std::array<float, 16> values{};
    std::array<float, 16> sigmas{};
    int n = 0;
    const int start = first_line;
    LTMD_Text_Utilities::Find_Keyword_Values_With_Sigmas(lines, first_line, last_line, name, values, sigmas, n);
    if (n == 1) {
        value = values[0];
        sigma = sigmas[0];
        return Cell_Value::Read;
    }
    int position = start;
    std::string text;
    LTMD_Text_Utilities::Find_Keyword_Text(lines, position, last_line, name, text);
    return item_line_holds(lines, position, name) ? Cell_Value::Unreadable : Cell_Value::Absent;
}

}  // namespace LTMD_Structure_Files::cif_detail
