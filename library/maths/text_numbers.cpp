// Numbers as text: reals in a given width, values and translations as fractions.
#include "library/maths/text_numbers.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"

namespace LTMD_Text_Utilities {

namespace {

// The edits below follow the Fortran rules for formatted output (ISO/IEC 1539-1, 13.7.2)
// as gfortran applies them: digits are the correctly rounded decimal expansion of the
// binary value, the sign of a negative value is written even when it rounds to zero
// ("-0.000"), the zero before the decimal point is dropped when the field has no room
// for it, and a value that does not fit fills the field with asterisks.

std::string stars(int w) { return std::string(std::size_t(w > 0 ? w : 0), '*'); }

std::string right_justified(const std::string& s, int w) {
    if (int(s.size()) > w) return stars(w);
    return std::string(std::size_t(w) - s.size(), ' ') + s;
}

// NaN and infinities as gfortran writes them in F and E fields.
std::string non_finite_field(float x, int w) {
    if (std::isnan(x)) return w >= 3 ? right_justified("NaN", w) : stars(w);
    if (std::signbit(x)) return right_justified(w >= 9 ? "-Infinity" : "-Inf", w);
    return right_justified(w >= 8 ? "Infinity" : "Inf", w);
}

// Fw.d
std::string edit_f(float x, int w, int d) {
    if (w <= 0) return "";
    if (!std::isfinite(x)) return non_finite_field(x, w);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*f", d, std::fabs(double(x)));
    std::string body = buffer;
    if (d == 0) body += '.';  // "0." keeps its zero: the field must hold a digit
    const std::string sign = std::signbit(x) ? "-" : "";
    if (int(sign.size() + body.size()) > w && d > 0 && body[0] == '0') body.erase(0, 1);
    return right_justified(sign + body, w);
}

// Ew.d with d >= 1: the normalised form 0.ddd...E+ee.
std::string edit_e(float x, int w, int d) {
    if (w <= 0) return "";
    if (!std::isfinite(x)) return non_finite_field(x, w);
    const double a = std::fabs(double(x));
    std::string digits(std::size_t(d), '0');
    int exponent = 0;
    if (a != 0.0) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.*e", d - 1, a);
        const std::string mantissa(buffer);
        const std::size_t e = mantissa.find('e');
        digits.clear();
        for (std::size_t i = 0; i < e; ++i)
            if (mantissa[i] != '.') digits += mantissa[i];
        exponent = std::stoi(mantissa.substr(e + 1)) + 1;
    }
    char exponent_text[16];
    const int magnitude = std::abs(exponent);
    const char exponent_sign = exponent < 0 ? '-' : '+';
    if (magnitude <= 99)
        std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent_sign, magnitude);
    else
        std::snprintf(exponent_text, sizeof exponent_text, "%c%03d", exponent_sign, magnitude);
    const std::string sign = std::signbit(x) ? "-" : "";
    std::string body = "0." + digits + exponent_text;
    if (int(sign.size() + body.size()) > w) body.erase(0, 1);
    return right_justified(sign + body, w);
}

// Iw
std::string edit_i(long long k, int w) { return right_justified(std::to_string(k), w); }

// Whether m > 10^k - 1, exactly, for a non-negative single-precision m.
bool exceeds_power_of_ten_minus_one(float m, int k) {
    if (k < 0) return m >= 0.0f;  // the limit is negative
    if (k <= 15) return double(m) > std::pow(10.0, k) - 1.0;  // exact in double
    // Above 2^24 every float is an integer, so m > 10^k - 1 exactly when m has more than
    // k decimal digits.
    char buffer[64];
    const int digits = std::snprintf(buffer, sizeof buffer, "%.0f", double(m));
    return digits > k;
}

// The piece of one value: integer, fraction p/q with p, q up to `limit`, or decimal,
// always signed, without blanks.
std::string value_piece(float x, int limit) {
    const bool wide = limit > 9;
    std::string piece;
    if (LTMD_Numerics::Is_Near_Integer(x)) {
        // An integer too large for a four-byte nearest integer overflows its field anyway.
        const bool representable = std::fabs(x) < 2147483648.0f;
        const long long k = representable ? std::llround(x) : 0;
        const int width = x > 0.0f ? (wide ? 3 : 2) : (wide ? 4 : 3);
        piece = representable ? edit_i(k, width) : stars(width);
        if (x > 0.0f) piece = "+" + piece;
        return Remove_Blanks(piece);
    }
    const float magnitude = std::fabs(x);
    for (int p = 1; p <= limit; ++p)
        for (int q = 2; q <= limit; ++q)
            if (LTMD_Numerics::Is_Near_Zero(float(p) / float(q) - magnitude))
                return std::string(x > 0.0f ? "+" : "-") + std::to_string(p) + "/" + std::to_string(q);
    if (x > 0.0f)
        piece = "+" + (wide ? edit_f(x, 9, 4) : edit_f(x, 7, 3));
    else
        piece = wide ? edit_f(x, 10, 4) : edit_f(x, 8, 4);
    return Remove_Blanks(piece);
}

std::string triplet_text(const LTMD::Vec3<float>& v, int limit) {
    std::string text = "(";
    for (int i = 0; i < 3; ++i) {
        std::string piece = value_piece(v[std::size_t(i)], limit);
        if (const std::size_t plus = piece.find('+'); plus != std::string::npos) piece.erase(plus, 1);
        text += piece;
        text += i < 2 ? ',' : ')';
    }
    return text;
}

}  // namespace

std::string Real_To_Text_Width(float x, int w) {
    constexpr int result_length = 40;
    if (w < 1) return "";
    if (w > result_length) w = result_length;
    if (std::isnan(x)) return w >= 3 ? right_justified("NaN", w) : stars(w);
    if (std::isinf(x)) return w >= 3 ? right_justified("INF", w) : stars(w);

    // The shifted value only chooses the layout; x itself is written.
    const float y = x + 0.001f;
    const int s = y > 0.0f ? 0 : 1;  // one column for the minus sign
    const float m = std::fabs(y);
    if (exceeds_power_of_ten_minus_one(m, w - 1 - s)) {
        // An E edit needs at least one mantissa digit (Ew.0 is not a valid edit).
        int d = w - 6 - s;
        if (d < 1) d = 1;
        return edit_e(x, w, d);
    }
    // f = 2 plus the number of divisions by ten that bring m to 1 or below (at least one).
    int f = 2;
    float t = m;
    do {
        t /= 10.0f;
        ++f;
    } while (t > 1.0f);
    int d = w - f;
    if (d < 0) d = 0;
    return edit_f(x, w, d);
}

void Real_To_Fraction_Text_Upto9(float x, std::string& text) { text = value_piece(x, 9); }

void Real_To_Fraction_Text_Upto24(float x, std::string& text) { text = value_piece(x, 24); }

void Triplet_To_Fraction_Text_Upto9(const LTMD::Vec3<float>& v, std::string& text) { text = triplet_text(v, 9); }

void Triplet_To_Fraction_Text_Upto24(const LTMD::Vec3<float>& v, std::string& text, std::size_t length) {
    text = triplet_text(v, 24);
    if (text.size() > length) text.resize(length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace LTMD_Text_Utilities
