// Word cutting and the conversion of the words of a line into numbers.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr std::string_view Digit_Table = "0123456789.-";

// 1-based position of c in "0123456789.-", 0 when absent.
int digit_table_position(char c) {
    const auto k = Digit_Table.find(c);
    return k == std::string_view::npos ? 0 : int(k) + 1;
}

}  // namespace

void Cut_First_Word(std::string& line, int* rest_length, std::string* word, int* word_length) {
    if (rest_length) *rest_length = 0;
    if (word) word->clear();
    if (word_length) *word_length = 0;

    const std::string_view adjusted = Trim_Right(Trim_Left(line));
    if (adjusted.empty()) {
        line.clear();
        return;
    }
    const auto b = adjusted.find(' ');
    std::string_view cut = adjusted.substr(0, b);
    std::string rest = b == std::string_view::npos ? std::string() : std::string(Trim_Left(adjusted.substr(b)));
    if (word) *word = std::string(cut);
    if (word_length) *word_length = int(cut.size());
    line = std::move(rest);
    if (rest_length) *rest_length = int(line.size());
}

void Split_Words_Quoted(std::string_view line, std::span<std::string> DIRE, int& count, std::size_t element_length) {
    Clear_Text_Utilities_Error();
    count = 0;
    std::string copy(Trim_Right(line));
    for (;;) {
        copy = std::string(Trim_Left(copy));
        std::string word;
        if (!copy.empty() && copy.front() == '"') {
            const auto close = copy.find('"', 1);
            if (close == std::string::npos) {
                Set_Text_Utilities_Error("Non balanced quotes!");
                return;
            }
            word = std::string(Trim_Right(std::string_view(copy).substr(1, close - 1)));
            copy.erase(0, close + 1);
        } else {
            Cut_First_Word(copy, nullptr, &word);
        }
        if (word.empty()) return;
        ++count;
        if (std::size_t(count) > DIRE.size()) {
            Set_Text_Utilities_Error("Dimension of DIRE exceeded");
            return;
        }
        if (word.size() > element_length) word.resize(element_length);
        DIRE[std::size_t(count - 1)] = std::string(Trim_Right(word));
    }
}

void Find_Text_Positions(std::string_view string, std::string_view text, std::span<int> positions, int& count) {
    count = 0;
    const std::string_view key = Trim_Right(text);
    const std::string_view s = Trim_Right(string);
    // A key of t characters must lie wholly within the string; the string's blank
    // padding beyond s never matches the non-blank last character of the key.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, key.size(), key) != 0 || i + key.size() > s.size()) continue;
        if (std::size_t(count) >= positions.size()) return;
        positions[std::size_t(count++)] = int(i) + 1;
    }
}

namespace {

// The value of a word that passed GETNUM's checks, rounded once to the nearest single-precision
// number: columns start..m (1-based) hold the mantissa's digits and at most one point, x is the
// size of the exponent, lead the power of ten of the first digit other than 0. Summing digit times power of ten in single precision, as a hand
// conversion would, lands one unit in the last place off ("0.05" below 0.05f).
float correctly_rounded(const std::string& word, int start, int m, bool negative, bool exponent_negative, int x,
                        bool nonzero, int lead) {
    if (!nonzero) return negative ? -0.0f : 0.0f;
    std::string text;
    text.reserve(std::size_t(m - start + 10));
    if (negative) text += '-';
    text.append(word, std::size_t(start - 1), std::size_t(m - start + 1));
    if (text.back() == '.') text.pop_back();
    if (x != 0) {
        text += exponent_negative ? "e-" : "e";
        text += std::to_string(x);
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range: an overflow is infinite, an underflow zero, each with its sign; the
        // power of ten of the leading digit tells which.
        const bool overflow = lead + (exponent_negative ? -x : x) >= 0;
        const float size = overflow ? std::numeric_limits<float>::infinity() : 0.0f;
        return negative ? -size : size;
    }
    return value;
}

}  // namespace

void GETNUM(std::string_view line, std::span<float> values, std::span<int> integer_values, int& count) {
    Clear_Text_Utilities_Error();
    count = 0;
    std::fill(values.begin(), values.end(), 0.0f);
    std::fill(integer_values.begin(), integer_values.end(), 0);
    const std::size_t capacity = std::min(values.size(), integer_values.size());

    std::string copy = Upper_Case_Copy(Trim_Right(line));
    for (;;) {
        std::string word;
        int n = 0, r = 0;
        Cut_First_Word(copy, &r, &word, &n);
        if (n < 1) return;

        // Character check: digits, ".", "-", "E", and "+" only right after an "E".
        for (int j = 0; j < n; ++j) {
            const char c = word[std::size_t(j)];
            const bool allowed = digit_table_position(c) > 0 || c == 'E' || (c == '+' && j > 0 && word[std::size_t(j - 1)] == 'E');
            if (!allowed) {
                Set_Text_Utilities_Error("The variable cannot be computed as a number in GETNUM ");
                return;
            }
        }

        // Columns below are 1-based, as in the word as written.
        auto at = [&](int column) { return word[std::size_t(column - 1)]; };
        const bool negative = at(1) == '-';
        const int start = negative ? 2 : 1;
        const auto dot = word.find('.');
        const auto exp = word.find('E');
        // A second decimal point ("1.2.3") or one in the exponent makes no number: reading it
        // as 1.23 would hand a damaged file's value on as if it were good.
        if (dot != std::string::npos &&
            (word.find('.', dot + 1) != std::string::npos || (exp != std::string::npos && dot > exp))) {
            Set_Text_Utilities_Error("The variable cannot be computed as a number in GETNUM ");
            return;
        }
        const int d = dot == std::string::npos ? 0 : int(dot) + 1;
        const int e = exp == std::string::npos ? 0 : int(exp) + 1;
        const int m = e > 0 ? e - 1 : n;

        int p = (d > 0 ? d : m + 1) - start - 1;  // power of ten of the first mantissa digit
        bool nonzero = false;  // the mantissa has a digit other than 0
        bool digits = false;   // the mantissa has a digit at all
        int lead = 0;      // power of ten of the first digit other than 0
        std::int64_t k = 0;  // integer part, saturated just past the 4-byte range
        int c = p;
        for (int col = start; col <= m; ++col) {
            const int pos = digit_table_position(at(col));
            if (pos == 0 || pos == 12) {
                Set_Text_Utilities_Error("Limits of digit variable exceeded in GETNUM");
                return;
            }
            if (pos == 11) continue;
            const int v = pos - 1;
            digits = true;
            if (v != 0 && !nonzero) {
                nonzero = true;
                lead = p;
            }
            --p;
            if (c >= 0) k = std::min<std::int64_t>(10 * k + v, std::int64_t(INT_MAX) + 2);
            --c;
        }

        bool exponent_negative = false;
        int x = 0;
        if (e > 0) {
            int first = e + 1;
            if (e + 1 <= n && at(e + 1) == '-') {
                exponent_negative = true;
                first = e + 2;
            } else if (e + 1 <= n && at(e + 1) == '+') {
                first = e + 2;
            }
            for (int col = first; col <= n; ++col) {
                const int pos = digit_table_position(at(col));
                if (pos < 1 || pos > 10) {
                    Set_Text_Utilities_Error("Limits of digit variable exceeded in GETNUM");
                    return;
                }
                // Beyond 10^99999 every single-precision value has long overflowed.
                x = std::min(10 * x + (pos - 1), 99999);
            }
        }

        // A word without a digit before its exponent ("-", "-.", "E", "E5") is no number, not 0.
        if (!digits) {
            Set_Text_Utilities_Error("The variable cannot be computed as a number in GETNUM ");
            return;
        }
        const float value = correctly_rounded(word, start, m, negative, exponent_negative, e > 0 ? x : 0,
                                              nonzero, lead);
        if (std::size_t(count) >= capacity) {
            Set_Text_Utilities_Error("Dimension of the GETNUM arrays exceeded");
            return;
        }
        values[std::size_t(count)] = value;
        // A real's integer part saturates at the 4-byte range.
        const std::int64_t integer_limit = std::int64_t(INT_MAX) + (negative ? 1 : 0);
        const std::int64_t integer = std::min(k, integer_limit);
        integer_values[std::size_t(count)] = int(negative ? -integer : integer);
        ++count;
        // A real beyond single precision ("1e39") comes back infinite, and an integer word
        // beyond the 4-byte range ("3000000000") with its integer clipped, both without error:
        // the words are also reals, and the readers that take them test the values and refuse
        // them with their own messages (an error here would stop their sigma and line parsers
        // short, so that the values after it were dropped unseen).
        if (r <= 0) return;
    }
}

}  // namespace LTMD_Text_Utilities
