// Numbers as text: reals in a given width, values and translations as fractions.
#include "library/maths/text_numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Text_Utilities {

namespace {

// x edited by the run-time's formatted output with the format (Lw.d) built from the digits
// of w and d, L being F or E.
std::string edit_real(char letter, float x, int w, int d) {
    return runtime::Format("(" + std::string(1, letter) + std::to_string(w) + "." + std::to_string(d) + ")", x);
}

// "NaN" or "INF" right-justified in w columns, or w asterisks when fewer than 3.
std::string non_finite_text(const char* text, int w) {
    if (w < 3) return std::string(std::size_t(w > 0 ? w : 0), '*');
    return std::string(std::size_t(w) - 3, ' ') + text;
}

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
        // Every integer beyond the clamp overflows these fields just as well; the clamp
        // keeps the nearest integer defined.
        const long long k = std::llround(std::clamp(x, -1.0e9f, 1.0e9f));
        const int width = x > 0.0f ? (wide ? 3 : 2) : (wide ? 4 : 3);
        piece = runtime::Format("(I" + std::to_string(width) + ")", k);
        if (x > 0.0f) piece = "+" + piece;
        return Remove_Blanks(piece);
    }
    const float magnitude = std::fabs(x);
    for (int p = 1; p <= limit; ++p)
        for (int q = 2; q <= limit; ++q)
            if (LTMD_Numerics::Is_Near_Zero(float(p) / float(q) - magnitude))
                return std::string(x > 0.0f ? "+" : "-") + std::to_string(p) + "/" + std::to_string(q);
    if (x > 0.0f)
        piece = "+" + (wide ? edit_real('F', x, 9, 4) : edit_real('F', x, 7, 3));
    else
        piece = wide ? edit_real('F', x, 10, 4) : edit_real('F', x, 8, 4);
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
    if (std::isnan(x)) return non_finite_text("NaN", w);
    if (std::isinf(x)) return non_finite_text("INF", w);  // without its sign

    // The shifted value only chooses the layout; x itself is written.
    const float y = x + 0.001f;
    const int s = y > 0.0f ? 0 : 1;  // one column for the minus sign
    const float m = std::fabs(y);
    if (exceeds_power_of_ten_minus_one(m, w - 1 - s)) {
        // An E edit needs at least one mantissa digit (Ew.0 is not a valid edit).
        int d = w - 6 - s;
        if (d < 1) d = 1;
        return edit_real('E', x, w, d);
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
    return edit_real('F', x, w, d);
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
