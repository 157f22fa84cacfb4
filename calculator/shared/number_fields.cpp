// Numbers read from whole fields: a real, an integer, or a fraction p/q, each the whole field.
#include "calculator/shared/number_fields.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/fractions_accents.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

}  // namespace

bool Read_Real_Field(std::string_view field, float& value) {
    std::string text(Trim_Blanks(field));
    // std::from_chars accepts a leading "-" but no "+", so the plus is taken off first.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.erase(0, 1);
    // One sign at the most: "+-1" and "++1" are no numbers.
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return false;
    // A Fortran exponent letter D reads as E.
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    // Read as a double so that a number too large for a float can still be seen and refused before
    // the cast.
    double v = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, v);
    // from_chars stops at the first character it cannot use: "7/2" ends at the slash, short of
    // last, and is refused. It also accepts "inf" and "nan", which the finite test rejects.
    if (error != std::errc() || end != last || !std::isfinite(v)) return false;
    // The limit lies a little below the largest float, about 3.4e38, so the cast cannot overflow.
    if (std::fabs(v) > 3.0e38) return false;
    value = static_cast<float>(v);
    return true;
}

bool Read_Integer_Field(std::string_view field, int& value) {
    std::string_view text = Trim_Blanks(field);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // One sign at the most: "+-1" and "++1" are no numbers.
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return false;
    int v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12.0" is refused because reading stops at the point, and a number beyond the range of int
    // sets the error.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool Read_Fraction_Field(std::string_view token, float& value) {
    std::string_view text = Trim_Blanks(token);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    DEF_FRACTIONS();
    // The table is compared as exact text and comes first: a listed fraction gets its stored
    // value, without a division.
    for (int i = 0; i < Ratio_Count; ++i) {
        if (text == Shared_State().RATIO_STRING_POS[static_cast<std::size_t>(i)]) {
            value = Shared_State().RATIO_REAL_POS[static_cast<std::size_t>(i)];
            return true;
        }
        if (text == Shared_State().RATIO_STRING_NEG[static_cast<std::size_t>(i)]) {
            value = Shared_State().RATIO_REAL_NEG[static_cast<std::size_t>(i)];
            return true;
        }
    }
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return Read_Real_Field(text, value);
    float p = 0.0f, q = 0.0f;
    // The split is at the first slash, so "1/2/3" leaves "2/3" as q, which is no real number, and
    // fails. Each side is trimmed on its own, so "7 / 2" gives 3.5.
    if (!Read_Real_Field(text.substr(0, slash), p) || !Read_Real_Field(text.substr(slash + 1), q)) return false;
    if (q == 0.0f) return false;
    const float quotient = p / q;
    // Two valid numbers can still overflow when divided, as 1e30/1e-30 does.
    if (!std::isfinite(quotient)) return false;
    value = quotient;
    return true;
}

// "  1/2, 3" gives "1/2", while a text that starts with a comma gives an empty field. The result
// is a view into the caller's text and must not outlive it.
std::string_view First_Field(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    text.remove_prefix(begin);
    return text.substr(0, text.find_first_of(" \t,"));
}

}  // namespace Calculator
