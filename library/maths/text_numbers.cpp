// Numbers as text: reals in a given width, values and translations as fractions.
#include "library/maths/text_numbers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The fraction texts are written without the formatted-output layer: the integer, p/q and
// decimal forms are put together in a small buffer, character for character what the
// edits I2/I3 (I3/I4), F7.3/F8.4 (F9.4/F10.4) and the removal of blanks give. Non-finite
// values, the only ones whose F edit is not plain digits, still go through the layer.

// The first fraction p/q of the value rule's order (p = 1..P outer, q = 2..P inner) whose
// single-precision quotient passes |p/q - m| <= tolerance, or false. The quotients come
// from a table filled once with float(p) / float(q), exactly the rule's values.
class Fraction_Search {
public:
    static constexpr int Max_Limit = 24;

    Fraction_Search() {
        for (int p = 1; p <= Max_Limit; ++p)
            for (int q = 2; q <= Max_Limit; ++q) quotient_[p][q] = float(p) / float(q);
    }

    bool find(float m, float tolerance, int limit, int& p_found, int& q_found) const {
        auto passes = [&](int p, int q) { return std::abs(quotient_[p][q] - m) <= tolerance; };
        auto found = [&](int p, int q) {
            p_found = p;
            q_found = q;
            return true;
        };
        if (!std::isfinite(m) || !(tolerance >= 0.0f && tolerance <= 1.0f)) {
            // Unusual tolerances and values: every pair, in the rule's order.
            for (int p = 1; p <= limit; ++p)
                for (int q = 2; q <= limit; ++q)
                    if (passes(p, q)) return found(p, q);
            return false;
        }
        // For a denominator q only numerators near q m can pass: a quotient passes only
        // when |p/q - m| <= reach, which covers the tolerance plus the rounding of the
        // quotient (below 2^-24 x 12) and of the difference. The range of p is widened by
        // one on each side and every candidate still takes the rule's own test; of the
        // pairs that pass, the rule's double loop finds the one of least p, then least q.
        // When m >= 47 reach, a pass at q1 has p1 <= q1 (m + reach) <= q2 (m - reach) <= p2
        // for any pass at a later q2 (q1 + q2 <= 47), so the first pass is the answer.
        if (m > 14.0f) return false;  // beyond 12 = 24/2 by more than any tolerance here
        const double reach = double(tolerance) * (1.0 + 1.0e-6) + 1.0e-6;
        const double upper = double(m) + reach;
        const double lower = std::max(0.0, double(m) - reach);
        const bool first_pass_wins = double(m) >= 47.0 * reach;
        int best_p = limit + 1, best_q = 0;
        for (int q = 2; q <= limit; ++q) {
            const int p_low = std::max(1, int(double(q) * lower) - 1);
            const int p_high = std::min(best_p - 1, int(double(q) * upper) + 1);
            for (int p = p_low; p <= p_high; ++p)
                if (passes(p, q)) {
                    best_p = p;
                    best_q = q;
                    break;
                }
            if (best_q > 0 && first_pass_wins) break;
        }
        if (best_q > 0) return found(best_p, best_q);
        return false;
    }

private:
    float quotient_[Max_Limit + 1][Max_Limit + 1] = {};
};

const Fraction_Search& fraction_search() {
    static const Fraction_Search search;
    return search;
}

// A short text built in place; the longest piece is "+" and a 10-column field.
struct Piece {
    char text[24];
    int size = 0;
    void put(char c) { text[size++] = c; }
    void put(const char* s, int n) {
        for (int i = 0; i < n; ++i) text[size++] = s[i];
    }
    void put_stars(int w) {
        for (int i = 0; i < w; ++i) text[size++] = '*';
    }
    // A non-negative integer below 100 (numerators and denominators).
    void put_small(int v) {
        if (v >= 10) put(char('0' + v / 10));
        put(char('0' + v % 10));
    }
};

// Iw editing of k with its blanks removed: the digits with their minus sign, or w
// asterisks when they do not fit.
void put_integer(Piece& piece, long long k, int w) {
    char digits[24];
    int n = 0;
    unsigned long long magnitude = k < 0 ? 0ULL - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (k < 0) digits[n++] = '-';
    if (n > w) {
        piece.put_stars(w);
        return;
    }
    while (n > 0) piece.put(digits[--n]);
}

// Fw.d editing of a finite x with its blanks removed. The layer rounds the exact binary
// value at d places as printf does, writes the minus sign of every negative value (also
// when it rounds to zero) and the zero before the point whenever the field holds it,
// which F7.3, F8.4, F9.4 and F10.4 always do.
void put_fixed(Piece& piece, float x, int w, int d) {
    char digits[64];
    const int n = std::snprintf(digits, sizeof digits, "%.*f", d, double(x));
    if (n > w || n < 0) piece.put_stars(w);
    else piece.put(digits, n);
}

// std::round(x), without a library call: halves away from zero. Floats of magnitude 2^23
// and above are integers already (NaN and the infinities pass unchanged); below it the
// truncation is exact in an int and x - trunc(x) is exact in single precision.
float nearest_integer(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;
    const float t = float(int(x));
    const float f = x - t;
    if (f >= 0.5f) return t + 1.0f;
    if (f <= -0.5f) return t - 1.0f;
    return t;
}

// The piece of one value: integer, fraction p/q with p, q up to `limit`, or decimal,
// always signed, without blanks. The tolerance tests are those of the numerics module,
// Is_Near_Integer and Is_Near_Zero, written out on the module's tolerance.
void put_value_piece(Piece& piece, float x, int limit) {
    const bool wide = limit > 9;
    const float tolerance = LTMD_Numerics::Numerics_Tolerance;
    if (std::abs(x - nearest_integer(x)) <= tolerance) {
        // Every integer beyond the clamp overflows these fields just as well; the clamp
        // keeps the nearest integer defined.
        const long long k = static_cast<long long>(nearest_integer(std::clamp(x, -1.0e9f, 1.0e9f)));
        if (x > 0.0f) {
            piece.put('+');
            put_integer(piece, k, wide ? 3 : 2);
        } else {
            put_integer(piece, k, wide ? 4 : 3);
        }
        return;
    }
    if (int p = 0, q = 0; fraction_search().find(std::fabs(x), tolerance, limit, p, q)) {
        piece.put(x > 0.0f ? '+' : '-');
        piece.put_small(p);
        piece.put('/');
        piece.put_small(q);
        return;
    }
    if (!std::isfinite(x)) {
        // NaN and the infinities, through the formatted-output layer.
        std::string text;
        if (x > 0.0f)
            text = "+" + (wide ? edit_real('F', x, 9, 4) : edit_real('F', x, 7, 3));
        else
            text = wide ? edit_real('F', x, 10, 4) : edit_real('F', x, 8, 4);
        for (char c : Remove_Blanks(text)) piece.put(c);
        return;
    }
    if (x > 0.0f) {
        piece.put('+');
        if (wide) put_fixed(piece, x, 9, 4);
        else put_fixed(piece, x, 7, 3);
    } else {
        if (wide) put_fixed(piece, x, 10, 4);
        else put_fixed(piece, x, 8, 4);
    }
}

// The piece depends on the value, the limit and the tolerance alone. Building a space
// group writes the same few values (0, 1, -1, 1/2, 1/4, ...) thousands of times, so the
// last pieces written are kept by value, in a small table per thread.
const Piece& cached_value_piece(float x, int limit) {
    struct Entry {
        std::uint32_t value_bits = 0;
        std::uint32_t tolerance_bits = 0;
        int limit = 0;  // 0: empty
        Piece piece;
    };
    static constexpr std::size_t Entries = 64;
    thread_local std::array<Entry, Entries> cache;
    const std::uint32_t value_bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t tolerance_bits = std::bit_cast<std::uint32_t>(LTMD_Numerics::Numerics_Tolerance);
    Entry& e = cache[((value_bits * 2654435761u) >> 26) ^ std::uint32_t(limit > 9 ? 1 : 0)];
    if (e.limit != limit || e.value_bits != value_bits || e.tolerance_bits != tolerance_bits) {
        e.value_bits = value_bits;
        e.tolerance_bits = tolerance_bits;
        e.limit = limit;
        e.piece = Piece{};
        put_value_piece(e.piece, x, limit);
    }
    return e.piece;
}

// "(a,b,c)": the pieces without the "+" of positive components (the first "+", the only
// one a piece can hold, is dropped).
void triplet_text(const LTMD::Vec3<float>& v, int limit, std::string& out) {
    char text[3 * 24 + 4];
    int size = 0;
    text[size++] = '(';
    for (int i = 0; i < 3; ++i) {
        const Piece& piece = cached_value_piece(v[std::size_t(i)], limit);
        bool dropped = false;
        for (int c = 0; c < piece.size; ++c) {
            if (!dropped && piece.text[c] == '+') {
                dropped = true;
                continue;
            }
            text[size++] = piece.text[c];
        }
        text[size++] = i < 2 ? ',' : ')';
    }
    out.assign(text, std::size_t(size));
}

// The piece of Real_To_Fraction_Text_Upto24, but where that piece cuts the value (a decimal
// at four places, an integer of more digits than its field), the shortest fixed-point text
// that reads back as the same single-precision value, signed alike ("+0.012345", "-1234").
std::string piece_with_all_digits(float x) {
    const Piece& piece = cached_value_piece(x, 24);
    std::string text(piece.text, std::size_t(piece.size));
    if (!std::isfinite(x) || text.find_first_of(".*") == std::string::npos) return text;
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed);
    return (x > 0.0f ? "+" : "") + std::string(digits, written.ptr);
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

void Real_To_Fraction_Text_Upto9(float x, std::string& text) {
    const Piece& piece = cached_value_piece(x, 9);
    text.assign(piece.text, std::size_t(piece.size));
}

void Real_To_Fraction_Text_Upto24(float x, std::string& text) {
    const Piece& piece = cached_value_piece(x, 24);
    text.assign(piece.text, std::size_t(piece.size));
}

void Triplet_To_Fraction_Text_Upto9(const LTMD::Vec3<float>& v, std::string& text) { triplet_text(v, 9, text); }

void Triplet_To_Fraction_Text_Upto24(const LTMD::Vec3<float>& v, std::string& text, std::size_t length) {
    triplet_text(v, 24, text);
    if (text.size() > length) text.resize(length);  // the pieces hold no blanks to trim
}

void Real_To_Fraction_Text_Upto24_All_Digits(float x, std::string& text) { text = piece_with_all_digits(x); }

void Triplet_To_Fraction_Text_Upto24_All_Digits(const LTMD::Vec3<float>& v, std::string& text) {
    text = "(";
    for (std::size_t i = 0; i < 3; ++i) {
        std::string piece = piece_with_all_digits(v[i]);
        if (!piece.empty() && piece.front() == '+') piece.erase(0, 1);
        text += piece;
        text += i < 2 ? ',' : ')';
    }
}

}  // namespace LTMD_Text_Utilities
