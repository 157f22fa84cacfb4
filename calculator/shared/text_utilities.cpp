// The calculator's text routines.
#include "calculator/shared/text_utilities.hpp"

#include <algorithm>
#include <array>
#include <climits>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// The four tables have no character in common, so the order in which CHECK_CHARACTER searches them
// does not affect its answer.
constexpr std::string_view Alphabet_Min = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view Alphabet_Maj = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view Alpha = ",!?#;_()/\\";
constexpr std::string_view Numeric = ".-0123456789";

// The first occurrence, at or after from, of the whole pattern in a text that continues with
// blanks after its end, among the positions up to the text's last non-blank character (the text
// is kept without trailing blanks). npos when there is none.
std::size_t Find_Before_End(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    for (std::size_t pos = from; pos < text.size(); ++pos) {
        bool match = true;
        for (std::size_t k = 0; k < pattern.size() && match; ++k) {
            // Reading blanks past the end lets a pattern with trailing blanks match the last word:
            // "b " is found in "ab" at position 1, where a plain find would fail. A match still
            // has to start inside the text, so " " is not found in "ab".
            const char c = pos + k < text.size() ? text[pos + k] : ' ';
            match = c == pattern[k];
        }
        if (match) return pos;
    }
    return std::string_view::npos;
}

// The marker of REPLACE_CAR: a character found neither in the text nor in CAR2, "/" or "!" first.
char Replacement_Marker(std::string_view text, std::string_view CAR2) {
    // CAR2 must be free of the marker too, since the second pass would otherwise find it again in
    // each insertion and never finish. CAR1 needs no check: if it holds the marker, it cannot
    // occur in a text that lacks it.
    auto free = [&](char c) {
        return text.find(c) == std::string_view::npos && CAR2.find(c) == std::string_view::npos;
    };
    if (free('/')) return '/';
    if (free('!')) return '!';
    for (int code = 1; code < 256; ++code) {
        const char c = static_cast<char>(code);
        // A blank cannot serve, because REPLACE_CAR2 replaces nothing when its CAR1 is blank.
        if (c != ' ' && free(c)) return c;
    }
    return '\0';  // a text holding every byte value
}

// One common character is enough to require the marker, even if CAR2 does not contain CAR1.
// Replacing "ab" by "a" directly turns "abb" into "ab", which matches again and ends as "a";
// through the marker it becomes "/b" and then "ab".
bool Shares_A_Character(std::string_view CAR1, std::string_view CAR2) {
    return std::any_of(CAR2.begin(), CAR2.end(), [&](char c) { return CAR1.find(c) != std::string_view::npos; });
}

std::string Replace_Through_Marker(std::string_view text, std::string_view CAR1, std::string_view CAR2,
                                   std::size_t length, char marker) {
    // The view is built with an explicit length of 1 so that a marker of '\0' still counts as one
    // character. Both passes cut at the same length.
    const std::string through = REPLACE_CAR2(text, CAR1, std::string_view(&marker, 1), length);
    return REPLACE_CAR2(through, std::string_view(&marker, 1), CAR2, length);
}

}  // namespace

void NOMBRE_DE_COLONNES(std::string_view text, int& count) {
    std::string_view adjusted = Trim_Left(text);
    if (adjusted.size() > Column_Count_Length) adjusted = adjusted.substr(0, Column_Count_Length);
    adjusted = Trim_Right(adjusted);
    if (adjusted.empty()) {
        count = 0;
        return;
    }
    count = 1;
    std::size_t scan = 0;
    // Blanks between the quotes must not split the field. For "my file" 12 3, typed with its
    // quotes, the text after the first quote has the second at index 7, so scan is 8; the field
    // starts at 9 and 12 bring the count to 3. With a single quote, counting resumes right after
    // it.
    if (const std::size_t first = adjusted.find('"'); first != std::string_view::npos) {
        adjusted = adjusted.substr(first + 1);
        const std::size_t second = adjusted.find('"');
        scan = second == std::string_view::npos ? 0 : second + 1;
    }
    // A field starts where a non-blank follows a blank. The index begins at 1 at the lowest
    // because the test looks one character back.
    for (std::size_t i = std::max<std::size_t>(scan, 1); i < adjusted.size(); ++i)
        if (adjusted[i] != ' ' && adjusted[i - 1] == ' ') ++count;
}

std::string L_CASE(std::string_view text) { return LTMD_Text_Utilities::Lower_Case_Copy(text); }

std::string U_CASE(std::string_view text) { return LTMD_Text_Utilities::Upper_Case_Copy(text); }

std::vector<std::string> Split_Fields(std::string_view text, std::string_view separators) {
    std::vector<std::string> fields;
    // Here at stands on the first character of a field or is npos. In " a  b" it goes from 1 to 4,
    // skipping the run of blanks, so no empty field is stored; a text of separators alone gives an
    // empty list.
    for (std::size_t at = text.find_first_not_of(separators); at != std::string_view::npos;) {
        const std::size_t end = text.find_first_of(separators, at);
        fields.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
    }
    return fields;
}

std::string REMOVE_CAR(std::string_view text, std::string_view substring) {
    // Trailing blanks of the substring take part in the match but stay in the text. The minimum of
    // 1 makes the text shorter on each pass, so the loop ends.
    const std::size_t removed = std::max<std::size_t>(Trim_Right(substring).size(), 1);
    std::string result(Trim_Right(text));
    // The search restarts from the beginning because closing a gap can form a new occurrence:
    // removing "ab" from "aabb" leaves "ab", which goes as well.
    for (std::size_t pos = Find_Before_End(result, substring); pos != std::string::npos;
         pos = Find_Before_End(result, substring)) {
        result.erase(pos, removed);
        // Find_Before_End relies on a text without trailing blanks, and an erasure at the end can
        // expose some: "a b" without "b" is "a " until trimmed.
        result.resize(Trim_Right(result).size());
    }
    return result;
}

std::string CLEAR_STRING(std::string_view text, std::string_view substring) {
    std::string padded(Trim_Right(text));
    // The padding lets a substring with trailing blanks match at the end of the text: "abc" with
    // "c " is searched as "abc  " and matches.
    padded.resize(std::max(text.size(), padded.size() + substring.size()), ' ');
    if (padded.find(substring) != std::string::npos) return {};
    return std::string(Trim_Right(text));
}

std::string REPLACE_CAR2(std::string_view text, std::string_view CAR1, std::string_view CAR2, std::size_t length) {
    // The limit never falls below the size of the incoming text, so a small length cannot shorten
    // what was already there.
    const std::size_t declared = std::max(length, text.size());
    const std::size_t replaced = Trim_Right(CAR1).size();
    std::string result(Trim_Right(text));
    // A blank CAR1 would be found again in front of every insertion.
    if (replaced == 0) return result;
    for (std::size_t pos = Find_Before_End(result, CAR1); pos != std::string::npos;
         pos = Find_Before_End(result, CAR1)) {
        result.replace(pos, std::min(replaced, result.size() - pos), CAR2);
        // The cut is made after each insertion, so later replacements see the shortened text. With
        // length 4, replacing "-" by "+++" in "a-b" gives "a+++b", cut to "a+++".
        if (result.size() > declared) result.resize(declared);
        result.resize(Trim_Right(result).size());
    }
    return result;
}

std::string REPLACE_CAR(std::string_view text, std::string_view CAR1, std::string_view CAR2, std::size_t length) {
    if (!Shares_A_Character(CAR1, Trim_Right(CAR2))) return REPLACE_CAR2(text, CAR1, CAR2, length);
    return Replace_Through_Marker(text, CAR1, CAR2, length, Replacement_Marker(Trim_Right(text), CAR2));
}

std::string REPLACE_CAR1(std::string_view text, std::string_view CAR1, std::string_view CAR2, std::size_t length) {
    if (!Shares_A_Character(CAR1, Trim_Right(CAR2))) return REPLACE_CAR2(text, CAR1, CAR2, length);
    // NUL is used without a search, on the condition that neither the text nor CAR2 holds one.
    return Replace_Through_Marker(text, CAR1, CAR2, length, '\0');
}

std::string VERIF_HKL_FORMAT(std::string_view format) {
    // The first cut comes before the marks are removed, so quotes and parentheses count toward the
    // 32 characters.
    std::string NEW_FORMAT(Trim_Right(format.substr(0, std::min(format.size(), Hkl_Format_Length))));
    // Marks inside the format go too: "(3I4,2(F8.2))" becomes "(3I4,2F8.2)".
    for (std::string_view mark : {"'", "\"", "(", ")"})
        if (NEW_FORMAT.find(mark) != std::string::npos) NEW_FORMAT = REMOVE_CAR(NEW_FORMAT, mark);
    NEW_FORMAT = "(" + NEW_FORMAT + ")";
    if (NEW_FORMAT.size() > Hkl_Format_Length) NEW_FORMAT.resize(Hkl_Format_Length);
    return NEW_FORMAT;
}

// No blanks are skipped, so " yes" is not a yes. A false result does not mean no: "maybe" fails
// both this test and ANSWER_NO.
bool ANSWER_YES(std::string_view INPUT_STRING) {
    return !INPUT_STRING.empty() && std::string_view("1yY").find(INPUT_STRING.front()) != std::string_view::npos;
}

bool ANSWER_NO(std::string_view INPUT_STRING) {
    return !INPUT_STRING.empty() && std::string_view("0nN").find(INPUT_STRING.front()) != std::string_view::npos;
}

void CHECK_CHARACTER(std::string_view INPUT_CHARACTER, bool& ALPHA_CHAR, bool& NUMERIC_CHAR) {
    // Both flags are cleared first, so an empty input leaves no earlier answer behind, and at most
    // one is set on return.
    ALPHA_CHAR = false;
    NUMERIC_CHAR = false;
    if (INPUT_CHARACTER.empty()) return;
    const char c = INPUT_CHARACTER.front();
    for (std::string_view table : {Alphabet_Min, Alphabet_Maj, Alpha})
        if (table.find(c) != std::string_view::npos) {
            ALPHA_CHAR = true;
            return;
        }
    NUMERIC_CHAR = Numeric.find(c) != std::string_view::npos;
}

// NaN also gives +1, since its comparison with zero is false.
float SIGNE_REAL(float value) { return value < 0.0f ? -1.0f : 1.0f; }

float SIGNE_INT(int value) { return value < 0 ? -1.0f : 1.0f; }

bool MULTIPLE(int N, int M) {
    // Division by 0, and INT_MIN by -1, have no integer result: answer without dividing.
    if (M == 0) return N == 0;
    if (M == -1) return true;
    // Integer division drops the remainder, so the product returns to N only when there was none:
    // 7 and 2 give 3 * 2 = 6, not a multiple, while -6 and 3 give -2 * 3 = -6. The product is
    // never larger in size than N and cannot overflow.
    return (N / M) * M == N;
}

}  // namespace Calculator
