// Reading and writing values with standard uncertainties in the value(su) notation.
#include <algorithm>
#include <array>
#include <cmath>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_words.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Text_Utilities {

namespace {

std::string cut(std::string_view s, std::size_t length) { return std::string(Trim_Right(s.substr(0, std::min(s.size(), length)))); }

// Reads one word as exactly one number with GETNUM; false otherwise.
bool read_one_number(std::string_view text, float& value, bool& error) {
    std::array<float, 1> v{};
    std::array<int, 1> iv{};
    int count = 0;
    GETNUM(text, v, iv, count);
    error = Text_Utilities_Error;
    value = v[0];
    return count == 1;
}

// Fixed point (Fw.d), with the format built from the digits of w and d.
std::string fixed_point(float x, int w, int d) {
    return runtime::Format("(F" + std::to_string(w) + "." + std::to_string(d) + ")", x);
}

// The free-format write of a single-precision value, taken as general editing G15.7.
std::string free_format(float x) { return runtime::Format("(G15.7)", x); }

// A blank in front of a text that does not start with "-", cut to the length.
std::string with_sign_column(std::string_view s, std::size_t length) {
    if (!s.empty() && s.front() == '-') return cut(s, length);
    return cut(" " + std::string(s), length);
}

// The power of ten of the last digit of a number's mantissa, to which the digits in
// parentheses apply: -3 for 1.234, 0 for 12, 2 for 1.2E3 (the uncertainty of 1.2E3(4) is
// 400), -4 for 1.23E-2. The exponent (E or e) counts; the characters between the point and
// the exponent are the decimals.
int last_digit_place(std::string_view number) {
    const std::size_t e = number.find_first_of("Ee");
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string_view::npos ? 0 : int(mantissa.size() - point - 1);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        for (char c : digits) {
            if (c < '0' || c > '9') break;
            exponent = std::min(10 * exponent + (c - '0'), 1000L);
        }
        if (negative) exponent = -exponent;
    }
    return int(exponent) - decimals;
}

}  // namespace

void Parse_Values_With_Sigmas(std::string_view line, std::span<float> values, std::span<float> sigmas, int& n) {
    std::fill(values.begin(), values.end(), 0.0f);
    std::fill(sigmas.begin(), sigmas.end(), 0.0f);
    n = 0;
    Clear_Text_Utilities_Error();
    std::string copy(Trim_Right(Trim_Left(line)));
    if (copy.empty()) {
        Set_Text_Utilities_Error("Blank line");
        return;
    }
    const std::size_t capacity = std::min(values.size(), sigmas.size());
    while (!copy.empty()) {
        std::string word;
        Cut_First_Word(copy, nullptr, &word);
        const auto open = word.find('(');
        const auto close = word.find(')');
        // Columns as in the word, 1-based; 0 when absent.
        const std::size_t i1 = open == std::string::npos ? 0 : open + 1;
        const std::size_t i2 = close == std::string::npos ? 0 : close + 1;
        if (i2 < i1 || (i2 > 0 && i1 == 0)) {
            Set_Text_Utilities_Error("Wrong format using Standard values");
            return;
        }
        if (std::size_t(n) >= capacity) {
            Set_Text_Utilities_Error("More values than the arrays hold");
            return;
        }
        float value = 0.0f;
        bool error = false;
        if (i1 == 0) {
            if (!read_one_number(word, value, error) || error) {
                Set_Text_Utilities_Error("Bad format");
                return;
            }
            values[std::size_t(n++)] = value;
            continue;
        }
        const std::string value_text = word.substr(0, i1 - 1);
        const std::string sigma_text = word.substr(i1, i2 - i1 - 1);
        if (!read_one_number(value_text, value, error) || error) {
            Set_Text_Utilities_Error("Bad format");
            return;
        }
        values[std::size_t(n++)] = value;
        const auto point = value_text.find('.');
        float s = 0.0f;
        const bool one = read_one_number(sigma_text, s, error);
        if (!one || (point != std::string::npos && error)) {
            Set_Text_Utilities_Error("Bad format");
            return;
        }
        sigmas[std::size_t(n - 1)] = float(double(s) * std::pow(10.0, double(last_digit_place(value_text))));
    }
}

double Uncertainty_Digits(double scaled) {
    const double a = std::fabs(scaled);
    if (!std::isfinite(a) || a == 0.0) return 0.0;
    return std::max(1.0, std::round(a));
}

void Format_Value_With_Sigma(float value, float su, std::string& text, std::size_t text_length) {
    su = std::fabs(su);
    // An uncertainty that is not a finite number (one that could not be computed) is not
    // written: the value stands alone, not rounded to a digit by it.
    if (!(su >= 1.0e-7f) || !std::isfinite(su)) {
        const std::string work =
            std::fabs(value) > 999999.0f ? free_format(value) : fixed_point(value, 14, 5);
        text = with_sign_column(cut(Trim_Left(cut(work, 20)), text_length), text_length);
        return;
    }
    // D decimals: the place at which the uncertainty, read as an integer, is 2 or more.
    int decimals = 0;
    float s = su;
    while (s < 2.0f) {
        s *= 10.0f;
        ++decimals;
    }
    const float r = float(Uncertainty_Digits(s));

    const int width = int(Trim_Right(cut(free_format(value), 20)).size());
    // The leading blanks of the W-column write are not part of the text: they used to take
    // columns from a short text, whose uncertainty was then cut away with no mark.
    std::string v(Trim_Left(Trim_Right(fixed_point(value, width, decimals))));
    if (!v.empty() && v.back() == '.') v.pop_back();

    // r is a whole number: F0.0 writes all its digits, then the point, which goes.
    std::string digits = Remove_Blanks(runtime::Format("(F0.0)", r));
    if (!digits.empty() && digits.back() == '.') digits.pop_back();

    // Columns left once the sign column (a blank unless the text starts with "-") is kept.
    const std::size_t room = !v.empty() && v.front() == '-' ? text_length : text_length - std::min<std::size_t>(text_length, 1);
    std::string t = v + "(" + digits + ")";
    if (t.size() > room) {
        // The digits do not fit: they become "*", and where the value itself does not fit
        // either its last characters go, so that a cut text always ends in "(*)".
        static constexpr std::string_view mark = "(*)";
        t = room >= mark.size() ? v.substr(0, std::min(v.size(), room - mark.size())) + std::string(mark)
                                : std::string(room, '*');
    }
    text = with_sign_column(t, text_length);
}

}  // namespace LTMD_Text_Utilities
