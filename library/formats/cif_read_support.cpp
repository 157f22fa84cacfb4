// Small text rules shared by the CIF readers.
#include "library/formats/cif_read_support.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files::cif_detail {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

bool item_line_holds(std::span<const std::string> lines, int position, int last_line, std::string_view name) {
    // This test has to come before the index below: position is 1-based, and 0 or a value past the
    // array would read outside lines.
    if (position < 1 || position > last_line || position > static_cast<int>(lines.size())) return false;
    const std::string_view line = Trim_Blanks(lines[static_cast<std::size_t>(position - 1)]);
    if (line.empty() || line.front() == '!' || line.front() == Comment_Mark) return false;
    // The name may stand anywhere in the line, not just at its start, and both sides are lowered
    // so that case does not matter.
    return Lower_Case_Copy(line).find(Lower_Case_Copy(name)) != std::string::npos;
}

std::string remove_quotes(std::string_view text, bool& quoted) {
    // Single quotes are tried first, so a double quote inside a single-quoted text stays in the
    // result. A lone quote, as in O1', has first equal to last and leaves the text unchanged.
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

// The cut comes before the trim because it can itself expose trailing blanks: "P 21/c" cut to 2
// characters is "P ", returned as "P".
std::string cut_text(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(length, text.size()))));
}

bool starts_with_word(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && Lower_Case_Copy(text.substr(0, word.size())) == Lower_Case_Copy(word);
}

bool in_text_field(std::string_view line, bool& in_field) {
    // Only a ";" in the first column toggles the state, so callers must pass untrimmed lines, each
    // one once and in order. The closing line returns true although in_field is already false by
    // then.
    if (!line.empty() && line.front() == ';') {
        in_field = !in_field;
        return true;
    }
    return in_field;
}

std::vector<Row_Word> split_row_words(std::string_view text, std::size_t max_words, std::size_t word_length) {
    const auto separates = [](char c) { return c == ' ' || c == '\t'; };
    std::vector<Row_Word> words;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (words.size() < max_words) {
        while (i < n && separates(text[i])) ++i;
        if (i >= n) break;
        std::size_t begin = i, end = i;
        const bool quoted = text[i] == '\'' || text[i] == '"';
        if (quoted) {
            const char quote = text[i];
            begin = end = i + 1;
            while (end < n && !(text[end] == quote && (end + 1 == n || separates(text[end + 1])))) ++end;
            // After an unclosed quote end is n and i becomes n + 1, which the i >= n test above
            // accepts as the end of the row.
            i = end + 1;
        } else {
            while (end < n && !separates(text[end])) ++end;
            i = end;
        }
        // An empty pair of quotes still gives a word, with empty text and quoted true, so the
        // words after it keep their column.
        words.push_back({cut_text(text.substr(begin, std::min(end, n) - begin), word_length), quoted});
    }
    return words;
}

bool read_number_word(std::string_view word, float& value, float& sigma) {
    // Zeroed before the first test, so that every false return leaves both at 0.
    value = 0.0f;
    sigma = 0.0f;
    // The number readers take "1.2.3" as 1.23 and a word of signs alone as 0: a number has
    // digits and at most one decimal point.
    const std::string_view number = word.substr(0, word.find('('));
    // Only the part before "(" is tested: "5.4307(2)" passes with one point, while "(2)" leaves an
    // empty number and is refused.
    if (std::count(number.begin(), number.end(), '.') > 1 ||
        std::none_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    std::array<float, 2> values{};
    std::array<float, 2> sigmas{};
    int n = 0;
    LTMD_Text_Utilities::Parse_Values_With_Sigmas(word, values, sigmas, n);
    if (n != 1 || LTMD_Text_Utilities::Text_Utilities_Error || !std::isfinite(values[0]) || !std::isfinite(sigmas[0]))
        return false;
    value = values[0];
    sigma = sigmas[0];
    return true;
}

Cell_Value cell_value(std::span<const std::string> lines, int& first_line, int last_line, std::string_view name,
                      float& value, float& sigma) {
    // The first search runs on a copy, so that the second one below starts from the caller's
    // first_line again.
    int position = first_line;
    std::string text;
    LTMD_Text_Utilities::Find_Keyword_Text(lines, position, last_line, name, text, Comment_Mark);
    // The position alone does not prove a find, so the line itself is checked. Here and at the
    // Unreadable return value and sigma keep what the caller put in them.
    if (!item_line_holds(lines, position, last_line, name)) return Cell_Value::Absent;

    std::array<float, 16> values{};
    std::array<float, 16> sigmas{};
    int n = 0;
    LTMD_Text_Utilities::Find_Keyword_Values_With_Sigmas(lines, first_line, last_line, name, values, sigmas, n,
                                                         Comment_Mark);
    std::string word;
    LTMD_Text_Utilities::Cut_First_Word(text, nullptr, &word);
    float v = 0.0f, s = 0.0f;
    // v and s serve only to test the first word; the results handed back are those of the search
    // above.
    if (n != 1 || !read_number_word(word, v, s)) return Cell_Value::Unreadable;
    value = values[0];
    sigma = sigmas[0];
    return Cell_Value::Read;
}

}  // namespace LTMD_Structure_Files::cif_detail
