// Keyword search over a range of a line array, with the text or numbers that follow.
#include <algorithm>

#include "library/maths/text_case.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Text_Utilities {

namespace {

struct Found {
    int line = 0;             // 1-based index of the line found, 0 when none
    std::string after;        // text after the keyword, in the line's own case
    std::string after_lower;  // the same from the lower-case copy
};

// True when the lower-case key begins the text padded with blanks to `length` characters,
// compared in lower case without making the copy: the finders test every line of a file for
// each keyword they look up.
bool Begins_Padded_Lower(std::string_view text, std::size_t length, std::string_view key) {
    if (key.size() > length) return false;
    for (std::size_t j = 0; j < key.size(); ++j)
        if ((j < text.size() ? Lower_Case_Char(text[j]) : ' ') != key[j]) return false;
    return true;
}

// The common search of the four finders.
Found search(std::span<const std::string> lines, int position, int end, std::string_view keyword,
             std::optional<char> comment) {
    Found found;
    const char mark = comment.value_or(' ');
    const long long last = std::min<long long>(end, static_cast<long long>(lines.size()));
    // The key keeps the keyword's declared length: its leading blanks move to its end.
    const std::string_view left = Trim_Left(keyword);
    std::string key = Lower_Case_Copy(left);
    key.append(keyword.size() - left.size(), ' ');

    for (int i = std::max(position, 1); i <= last; ++i) {
        const std::string& raw = lines[std::size_t(i - 1)];
        // Left-adjusted over blanks and tabs: an instruction indented with a tab still begins
        // its line.
        const std::string_view text = Trim_Left_Blanks_And_Tabs(Trim_Right(raw));
        if (text.empty() || text.front() == '!' || text.front() == mark) continue;
        // The line left-adjusted within its declared length: blanks follow its text.
        const std::size_t length = std::max(raw.size(), File_Line_Length);
        // The keyword is the line's first word (or begins it): a keyword word inside the text
        // of another line ("TITLE fit of the cell 1" for "cell") is no keyword line.
        if (!Begins_Padded_Lower(text, length, key)) continue;
        std::string line(text);
        line.resize(length, ' ');
        found.line = i;
        // Remove the word that holds the keyword; what remains is left-adjusted.
        std::string rest = std::move(line);
        Cut_First_Word(rest);
        found.after = std::move(rest);
        found.after_lower = Lower_Case_Copy(found.after);
        return found;
    }
    return found;
}

}  // namespace

void Find_Keyword_Text(std::span<const std::string> lines, int& position, int end, std::string_view keyword,
                       std::string& text, std::optional<char> comment) {
    text.clear();
    const Found found = search(lines, position, end, keyword, comment);
    if (found.line == 0) return;
    text = found.after;
    position = found.line;
}

void Find_Keyword_Numbers_And_Text(std::span<const std::string> lines, int& position, int end,
                                   std::string_view keyword, std::string& text, std::optional<std::span<float>> values,
                                   std::optional<std::span<int>> integer_values, int* count,
                                   std::optional<char> comment) {
    text.clear();
    const bool numbers = values && integer_values && count;
    if (numbers) {
        std::fill(values->begin(), values->end(), 0.0f);
        std::fill(integer_values->begin(), integer_values->end(), 0);
        *count = 0;
    }
    const Found found = search(lines, position, end, keyword, comment);
    if (found.line == 0) return;
    text = found.after;
    position = found.line;
    // The whole text is read: the lines are held whole, so a line longer than the default
    // line length keeps its last numbers.
    if (numbers && !text.empty()) GETNUM(text, *values, *integer_values, *count);
}

void Find_Keyword_Numbers(std::span<const std::string> lines, int& position, int end, std::string_view keyword,
                          std::span<float> values, std::span<int> integer_values, int& count,
                          std::optional<char> comment, std::string* text) {
    count = 0;
    std::fill(values.begin(), values.end(), 0.0f);
    std::fill(integer_values.begin(), integer_values.end(), 0);
    const Found found = search(lines, position, end, keyword, comment);
    if (found.line == 0) return;
    GETNUM(found.after_lower, values, integer_values, count);
    if (text) *text = found.after_lower;
    if (!Text_Utilities_Error) position = found.line;
}

void Find_Keyword_Values_With_Sigmas(std::span<const std::string> lines, int& position, int end,
                                     std::string_view keyword, std::span<float> values, std::span<float> sigmas,
                                     int& count, std::optional<char> comment) {
    count = 0;
    std::fill(values.begin(), values.end(), 0.0f);
    std::fill(sigmas.begin(), sigmas.end(), 0.0f);
    const Found found = search(lines, position, end, keyword, comment);
    if (found.line == 0) return;
    Parse_Values_With_Sigmas(found.after_lower, values, sigmas, count);
    if (!Text_Utilities_Error) position = found.line;
}

}  // namespace LTMD_Text_Utilities
