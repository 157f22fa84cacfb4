// Expression, triplet and setting parsers: linear maps written as texts of symbols.
#include "library/maths/text_parsers.hpp"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "library/maths/text_state.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr std::string_view Illegal_Symbol = " The provided symbol is illegal: ";

std::string_view rtrim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string padded(std::string_view s, std::size_t length) {
    std::string out(s.substr(0, std::min(s.size(), length)));
    out.resize(length, ' ');
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a decimal text out of the double-precision range is huge (rather than tiny):
// the position of its first significant digit relative to the point, plus its exponent.
bool is_huge(std::string_view number) {
    const std::size_t e = number.find('e');
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size() && exponent < 1000000000; ++i) exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;  // zero
    const long long order = first < point ? (long long)(point - first) : -(long long)(first - point - 1);
    return order + exponent > 0;
}

// A single-precision real from its decimal text: correctly rounded, overflow to an
// infinity and underflow to zero (as the run-time's reads do), independent of the locale.
float decimal_to_float(const std::string& number) {
    float value = 0.0f;
    const char* first = number.data();
    const char* last = first + number.size();
    const bool negative = number[0] == '-';
    if (negative) ++first;
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range) {
        // Out of the single-precision range: the largest finite value, infinity or zero,
        // from the double-precision value or, beyond that range too, from the magnitude.
        double wide = 0.0;
        const double half_past_max = 0x1.ffffffp127;  // FLT_MAX plus half its spacing
        const float infinity = std::numeric_limits<float>::infinity();
        if (std::from_chars(first, last, wide).ec == std::errc())
            value = wide >= half_past_max ? infinity : wide > double(FLT_MAX) ? FLT_MAX : 0.0f;
        else
            value = is_huge(std::string_view(number).substr(negative ? 1 : 0)) ? infinity : 0.0f;
    }
    return negative ? -value : value;
}

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// One real constant of a list-directed item: optional sign, digits with an optional point
// (at least one digit), an optional exponent introduced by E, D or Q or by a sign alone;
// or Inf, Infinity, NaN, NaN(...). ISO/IEC 1539-1, 13.10.3.
bool parse_real_constant(std::string_view token, float& value) {
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++i;
    const std::string_view body = token.substr(i);
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    if (equals_ignoring_case(body.substr(0, 3), "nan") &&
        (body.size() == 3 || (body[3] == '(' && body.back() == ')'))) {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    std::string number(negative ? "-" : "");
    std::size_t digits = 0;
    while (i < token.size() && is_digit(token[i])) number += token[i++], ++digits;
    if (i < token.size() && token[i] == '.') {
        number += token[i++];
        while (i < token.size() && is_digit(token[i])) number += token[i++], ++digits;
    }
    if (digits == 0) return false;
    if (i < token.size()) {
        const char c = token[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') ++i;
        else if (c != '+' && c != '-') return false;
        number += 'e';
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) number += token[i++];
        std::size_t exponent_digits = 0;
        while (i < token.size() && is_digit(token[i])) number += token[i++], ++exponent_digits;
        if (exponent_digits == 0 || i != token.size()) return false;
    }
    value = decimal_to_float(number);
    return true;
}

enum class Item { Value, Null, End, Bad };

// The first item of a list-directed read of one real from the text. Values are separated
// by blanks, tabs, commas, semicolons or a slash; "r*c" repeats c, "r*" alone is null.
Item read_real_item(std::string_view text, float& value) {
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '/'; };
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) return Item::End;
    if (text[i] == ',' || text[i] == ';' || text[i] == '/') return Item::Null;
    std::size_t j = i;
    while (j < text.size() && !separator(text[j])) ++j;
    std::string_view token = text.substr(i, j - i);
    if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
        const std::string_view count = token.substr(0, star);
        if (count.empty() || !std::all_of(count.begin(), count.end(), is_digit) ||
            count.find_first_not_of('0') == std::string_view::npos)
            return Item::Bad;
        token = token.substr(star + 1);
        if (token.empty()) return Item::Null;
    }
    return parse_real_constant(token, value) ? Item::Value : Item::Bad;
}

// A free-format read of one real that must give a value; a null value, which would leave
// the variable undefined, counts as a failed read.
bool read_real(std::string_view text, float& value) { return read_real_item(text, value) == Item::Value; }

}  // namespace

void Find_Char_Positions_Unquoted(std::string_view text, std::string_view ch, std::vector<int>& positions, int& n) {
    positions.clear();
    const char searched = ch.empty() ? ' ' : ch[0];
    const std::string_view t = rtrim(text);
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == '"') {
            const std::size_t close = t.find('"', i + 1);
            if (close == std::string_view::npos) break;  // the quoted section runs to the end
            if (searched == '"') positions.push_back(int(close) + 1);
            i = close + 1;
            continue;
        }
        if (t[i] == searched) positions.push_back(int(i) + 1);
        ++i;
    }
    n = int(positions.size());
}

void Read_Coefficient(std::string_view text, float& value) {
    const std::string_view t = rtrim(text);
    if (t.empty()) {
        value = 1.0f;  // the implicit coefficient of a lone symbol
        return;
    }
    if (t == "+") {
        value = 1.0f;
        return;
    }
    if (t == "-") {
        value = -1.0f;
        return;
    }
    auto fail = [&value](std::string_view part) {
        value = 0.0f;
        Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(part));
    };
    if (const std::size_t slash = t.find('/'); slash != std::string_view::npos) {
        const std::string_view numerator_text = t.substr(0, slash);
        const std::string_view denominator_text = t.substr(slash + 1);
        float numerator = 0.0f;
        float denominator = 0.0f;
        if (!read_real(numerator_text, numerator)) return fail(numerator_text);
        // A zero denominator would put an infinity or a NaN into a matrix.
        if (!read_real(denominator_text, denominator) || denominator == 0.0f) return fail(denominator_text);
        value = numerator / denominator;
        return;
    }
    if (!read_real(t, value)) fail(t);
}

void Parse_Linear_Expression(std::string_view expression, LTMD::Vec3<float>& coef, std::string_view symbols) {
    const std::string symbol = padded(symbols, 3);
    coef = {0.0f, 0.0f, 0.0f};

    std::vector<int> plus, minus;
    int n_plus = 0, n_minus = 0;
    Find_Char_Positions_Unquoted(expression, "+", plus, n_plus);
    Find_Char_Positions_Unquoted(expression, "-", minus, n_minus);
    if (n_plus + n_minus >= 4) return;  // more than three terms: zero coefficients, no error
    std::vector<int> signs = plus;
    signs.insert(signs.end(), minus.begin(), minus.end());
    std::sort(signs.begin(), signs.end());

    // Terms start at each sign; a "+" is dropped, a "-" stays with its term. A sign in
    // column 1 opens the first term.
    const std::string_view e = rtrim(expression);
    std::vector<std::string> terms;
    if (signs.empty() || signs.front() > 1) terms.emplace_back(e.substr(0, signs.empty() ? e.size() : std::size_t(signs.front() - 1)));
    for (std::size_t s = 0; s < signs.size(); ++s) {
        const std::size_t start = std::size_t(signs[s] - 1);
        const std::size_t end = s + 1 < signs.size() ? std::size_t(signs[s + 1] - 1) : e.size();
        std::string term(e.substr(start, end - start));
        if (term[0] == '+') term.erase(0, 1);
        terms.push_back(std::move(term));
    }
    // Three signs none of which opens the expression make four terms: rejected like four signs.
    if (terms.size() > 3) return;

    bool used[3] = {false, false, false};
    for (std::string& term : terms) {
        term = Remove_Blanks(term);
        std::size_t j = 0, k = std::string::npos;
        for (; j < 3; ++j)
            if ((k = term.find(symbol[j])) != std::string::npos) break;
        if (j == 3) continue;  // a constant term
        if (used[j]) {
            Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(e));
            return;
        }
        used[j] = true;
        // The symbol becomes "1" where it stands for a coefficient of its own ("a", "a/2",
        // "-a/2"), otherwise it is dropped ("2a", "a2", "-a", "1/2a").
        const char after = k + 1 < term.size() ? term[k + 1] : ' ';
        const bool unit = (k == 0 && (term.size() == 1 || after == '/')) || (k > 0 && term[k - 1] == '-' && after == '/');
        term[k] = unit ? '1' : ' ';
        Read_Coefficient(Remove_Blanks(term), coef[j]);
    }
}

void Parse_Expression_Triplet(std::string_view text, LTMD::Mat3<float>& M, std::string_view symbols) {
    Clear_Text_Utilities_Error();
    std::string_view parts[3];
    const std::size_t first = text.find(',');
    const std::size_t last = text.rfind(',');
    if (first == std::string_view::npos) {
        parts[2] = text;
    } else {
        parts[0] = text.substr(0, first);
        if (last > first) parts[1] = text.substr(first + 1, last - first - 1);
        parts[2] = text.substr(last + 1);
    }
    for (std::size_t i = 0; i < 3; ++i) Parse_Linear_Expression(Remove_Blanks(parts[i]), M[i], symbols);
}

void Parse_Setting_Transformation(std::string_view text, LTMD::Mat3<float>& M, LTMD::Vec3<float>& origin,
                                  std::optional<std::string_view> set) {
    Clear_Text_Utilities_Error();
    const std::string symbols = set ? padded(*set, 4) : std::string("abc;");
    const char separator = symbols[3];

    std::string work(text);
    if (const std::size_t open = work.find('('); open != std::string::npos) work[open] = ' ';
    if (const std::size_t close = work.find(')'); close != std::string::npos) work[close] = ' ';
    Lower_Case_In_Place(work);
    work.erase(0, std::min(work.find_first_not_of(' '), work.size()));

    const std::size_t split = work.find(separator);
    if (split == std::string::npos) {
        Set_Text_Utilities_Error(std::string(" No appropriate separator (") + separator +
                                 ") is present in the input string:" + std::string(rtrim(text)));
        return;
    }
    std::string_view matrix_part = std::string_view(work).substr(0, split);
    std::string_view origin_part = std::string_view(work).substr(split + 1);
    if (matrix_part.find(symbols[0]) == std::string_view::npos) std::swap(matrix_part, origin_part);

    Parse_Expression_Triplet(matrix_part, M, std::string_view(symbols).substr(0, 3));
    if (Text_Utilities_Error)
        Set_Text_Utilities_Error(" Bad matrix setting...: " + std::string(rtrim(Text_Utilities_Error_Message)));

    std::vector<int> commas;
    int n_commas = 0;
    Find_Char_Positions_Unquoted(origin_part, ",", commas, n_commas);
    if (n_commas != 2) {
        Set_Text_Utilities_Error(" Bad origin setting...: " + std::string(rtrim(origin_part)));
        return;
    }
    const std::size_t c1 = std::size_t(commas[0] - 1), c2 = std::size_t(commas[1] - 1);
    Read_Coefficient(origin_part.substr(0, c1), origin[0]);
    Read_Coefficient(origin_part.substr(c1 + 1, c2 - c1 - 1), origin[1]);
    Read_Coefficient(origin_part.substr(c2 + 1), origin[2]);
    if (Text_Utilities_Error)
        Set_Text_Utilities_Error(" Bad origing setting...: " + std::string(rtrim(Text_Utilities_Error_Message)) +
                                 " :: " + std::string(rtrim(origin_part)));
}

}  // namespace LTMD_Text_Utilities
