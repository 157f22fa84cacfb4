// Formatted output: numeric, logical and character editing and the output statement driver.
#include "platform/runtime/format_internal.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "platform/runtime/units_internal.hpp"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace runtime::detail {

namespace {

std::string Printf_Text(const char* spec, int precision, double value) {
    const int size = std::snprintf(nullptr, 0, spec, precision, value);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, spec, precision, value);
    return text;
}

std::string Stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

std::string Right_Justify(const std::string& s, int w) {
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return Stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// The digit of `r` worth 10^(exponent - 1 - index) counted from its first digit, '0' outside.
char Digit_At(const Decimal& r, int index) {
    if (index < 0 || index >= static_cast<int>(r.digits.size())) return '0';
    return r.digits[static_cast<std::size_t>(index)];
}

std::string Sign_Text(bool negative, bool plus) { return negative ? "-" : plus ? "+" : ""; }

// Infinity and NaN in a field of width w (0: the shortest form), as gfortran writes them.
std::string Edit_Special(double v, int w, bool plus) {
    if (std::isnan(v)) return w == 0 ? "NaN" : w < 3 ? Stars(w) : Right_Justify("NaN", w);
    const std::string sign = Sign_Text(std::signbit(v), plus);
    const int sign_width = static_cast<int>(sign.size());
    if (w == 0) return sign + "Inf";
    if (w >= 8 + sign_width) return Right_Justify(sign + "Infinity", w);
    if (w >= 3 + sign_width) return Right_Justify(sign + "Inf", w);
    return Stars(w);
}

// Fw.d with scale factor k: the value times 10^k, rounded at d places.
std::string Edit_Fixed(double v, int w, int d, int k, bool plus) {
    Decimal r = Round_Places(v, d + k);
    r.exponent += k;
    const std::string sign = Sign_Text(std::signbit(v), plus);
    std::string integer_part;
    for (int i = 0; i < r.exponent; ++i) integer_part.push_back(Digit_At(r, i));
    std::string fraction;
    for (int i = 0; i < d; ++i) fraction.push_back(Digit_At(r, r.exponent + i));
    if (r.digits.empty()) integer_part.clear();
    if (!integer_part.empty()) return Right_Justify(sign + integer_part + "." + fraction, w);
    const std::string with_zero = sign + "0." + fraction;
    const std::string without_zero = sign + "." + fraction;
    // The zero before the point may go when the field is narrow, unless no digit would be left.
    if (w == 0) return d == 0 ? with_zero : without_zero;
    if (static_cast<int>(with_zero.size()) <= w || d == 0) return Right_Justify(with_zero, w);
    return Right_Justify(without_zero, w);
}

// Ew.d, Dw.d, ESw.d and ENw.d (with Ee when e >= 0). nullopt for E and D with a scale factor
// outside -d < k <= d + 1, which gfortran refuses as a format error.
std::optional<std::string> Edit_Exponent(double v, Edit edit, int w, int d, int e, int k, bool plus, bool single) {
    const bool zero = v == 0.0;
    int before = 0;            // digits before the point
    int leading_zeros = 0;     // zeros after the point before the first digit (E with k < 0)
    Decimal r;
    int exponent = 0;
    auto round = [&](int digits) { r = zero ? Decimal{} : Round_Significant(v, digits); };
    switch (edit) {
        case Edit::ES:
            before = 1;
            round(d + 1);
            exponent = zero ? 0 : r.exponent - 1;
            break;
        case Edit::EN: {
            if (zero) {
                before = 1;
                break;
            }
            // gfortran counts the digits from an estimate of the exponent: that of the value
            // rounded to one digit, one less when that digit is a 1 and the value divided by
            // the power of ten, in the value's own precision, is below 1. It prints that many
            // digits, correctly rounded, then places the point by the exponent of what it
            // printed: digits it lacks are zeros, digits over are cut. So a REAL(4) just
            // under a power of ten (9.9999997e-6 in EN24.10) gets its last digit cut, not
            // rounded, and 999.96 in EN8.1 becomes 1.0E+03.
            auto digits_before = [](int x) { return ((x % 3) + 3) % 3 + 1; };  // value = m x 10^x
            const Decimal one = Round_Significant(v, 1);
            int estimate = one.exponent - 1;
            if (one.digits == "1") {
                const bool below = single ? static_cast<float>(std::fabs(v)) / static_cast<float>(std::pow(10.0, estimate)) < 1.0f
                                          : std::fabs(v) / std::pow(10.0, estimate) < 1.0;
                if (below) --estimate;
            }
            round(digits_before(estimate) + d);
            const int x = r.exponent - 1;
            before = digits_before(x);
            exponent = x - (before - 1);
            r.digits.resize(static_cast<std::size_t>(std::min<int>(static_cast<int>(r.digits.size()), before + d)));
            break;
        }
        default:  // E and D
            if (k <= -d || k > d + 1) return std::nullopt;
            if (k <= 0) {
                leading_zeros = -k;
                round(d + k);
            } else {
                before = k;
                round(d + 1);
            }
            exponent = zero ? 0 : r.exponent - k;
            break;
    }
    std::string mantissa;
    int index = 0;
    for (int i = 0; i < before; ++i) mantissa.push_back(Digit_At(r, index++));
    mantissa.push_back('.');
    const int after = (edit == Edit::E || edit == Edit::D) ? (k > 0 ? d - k + 1 : d) : d;
    for (int i = 0; i < after; ++i) mantissa.push_back(i < leading_zeros ? '0' : Digit_At(r, index++));

    const char letter = edit == Edit::D ? 'D' : 'E';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // Exponent: Ee gives e digits; otherwise E+dd, or +ddd without the letter above 99.
    std::string exp_digits = std::to_string(magnitude);
    // In a field of width zero (G0) the exponent takes only the digits it needs, and none at
    // all when it is zero (as with a negative scale factor: "-2P,G0.5" of 0.0072 is "0.00720").
    const int digits = w == 0 ? static_cast<int>(exp_digits.size()) : e >= 0 ? e : magnitude <= 99 ? 2 : 3;
    if (static_cast<int>(exp_digits.size()) > digits) return Stars(w);
    exp_digits.insert(0, static_cast<std::size_t>(digits) - exp_digits.size(), '0');
    const std::string exp_sign = exponent < 0 ? "-" : "+";
    const std::string exp_text = w == 0 && exponent == 0 ? std::string()
                                 : (e < 0 && w > 0 && magnitude > 99 ? "" : std::string(1, letter)) + exp_sign + exp_digits;
    const std::string sign = Sign_Text(std::signbit(v), plus);
    if (before > 0) return Right_Justify(sign + mantissa + exp_text, w);
    const std::string with_zero = sign + "0" + mantissa + exp_text;
    if (w == 0) return sign + mantissa + exp_text;  // G0 decides on the zero (General_Zero)
    if (static_cast<int>(with_zero.size()) <= w) return Right_Justify(with_zero, w);
    return Right_Justify(sign + mantissa + exp_text, w);
}

// 10^k computed by repeated multiplication in the precision T, as the comparisons below need.
template <class T>
T Power_Of_Ten(int k) {
    T r = 1;
    for (int i = 0; i < (k >= 0 ? k : -k); ++i) r *= 10;
    return k >= 0 ? r : T(1) / r;
}

// The number of digits before the point that Gw.d gives a non-zero magnitude m when it uses
// F editing, or -1 when it uses E editing. Fortran 2008, 10.7.5.2.2, with rounding mode
// "nearest" (r = 0.5); the bounds are computed in the value's own precision, so a value
// sitting on a bound goes the way gfortran sends it.
template <class T>
int General_Digits(T m, int d) {
    const T r = T(0.5);
    const T exp_d = Power_Of_Ten<T>(d);
    const T r_sc = T(1) - r / exp_d;
    volatile T temp = T(0.1) * r_sc;
    if (m < temp || r >= exp_d - m || d == 0) return -1;
    int low = 0, high = d + 1, mid = 0, lbound = 0, ubound = d + 1;
    while (low <= high) {
        mid = (low + high) / 2;
        temp = Power_Of_Ten<T>(mid - 1) * r_sc;
        if (m < temp) {
            ubound = mid;
            if (ubound == lbound + 1) break;
            high = mid - 1;
        } else if (m > temp) {
            lbound = mid;
            if (ubound == lbound + 1) {
                ++mid;
                break;
            }
            low = mid + 1;
        } else {
            ++mid;
            break;
        }
    }
    return mid - 1;
}

// The zero before the point of a G0 field (".5" or "0.5"): gfortran edits G0 in the field
// width that list-directed output gives the kind (16 for REAL(4), 25 for REAL(8)) and keeps
// the zero only when the whole text still fits that width.
std::string General_Zero(std::string text, bool single) {
    const std::size_t point = text.find('.');
    const bool no_digit_before = point != std::string::npos &&
                                 (point == 0 || text[point - 1] == '-' || text[point - 1] == '+');
    const std::size_t width = single ? 16 : 25;
    if (no_digit_before && text.size() + 1 <= width) text.insert(point, "0");
    return text;
}

// Gw.d[Ee] for a real value: F editing followed by blanks, or E editing; nullopt when the E
// form is needed and the scale factor does not suit it (Gw.0 always, with no positive scale).
std::optional<std::string> Edit_General(double v, const Real_Edit& edit) {
    const int w = edit.w, e = edit.e;
    // G0 and G0.d: the shortest field, d by default (or given as 0) the digits that tell the
    // kind's values apart.
    const int d = edit.d > 0 || (edit.d == 0 && w > 0) ? edit.d : edit.single ? 9 : 17;
    const double m = std::fabs(v);
    int before = 0;
    if (m != 0.0) {
        before = edit.single ? General_Digits<float>(static_cast<float>(m), d) : General_Digits<double>(m, d);
    } else if (d == 0) {
        before = -1;
    }
    if (before < 0) {
        // G0 with its own d and a positive scale factor gives one digit fewer, so the digits
        // shown stay those that tell the kind's values apart.
        const bool own_d = w == 0 && edit.d <= 0;
        const int reduce = edit.reduce_e + (own_d && edit.scale > 0 ? 1 : 0);
        std::optional<std::string> text = Edit_Exponent(v, Edit::E, w, d - reduce, e, edit.scale, edit.plus, edit.single);
        if (text && w == 0) return General_Zero(*text, edit.single);
        return text;
    }
    int blanks = w == 0 ? 0 : e <= 0 ? 4 : e + 2;
    if (w > 0 && blanks >= w) return Stars(w);
    const int decimals = m == 0.0 ? d - 1 : d - before;
    const int field = w > 0 ? w - blanks : 0;
    std::string fixed = Edit_Fixed(v, field, decimals, 0, edit.plus);
    // A number too wide for the F form fills the whole field with stars, blanks included.
    if (!fixed.empty() && fixed[0] == '*') return Stars(w);
    if (w == 0) return General_Zero(fixed, edit.single);
    return fixed + std::string(static_cast<std::size_t>(blanks), ' ');
}


// The current record of an output statement, with its position for T, TL, TR and X.
struct Output_Record {
    std::vector<std::string>& records;
    std::string text;
    std::size_t pos = 0;

    void Put(std::string_view s) {
        if (text.size() < pos + s.size()) text.resize(pos + s.size(), ' ');
        text.replace(pos, s.size(), s);
        pos += s.size();
    }
    // False, with the record dropped, once the statement has made Max_Statement_Records.
    bool End_Record() {
        if (records.size() >= Max_Statement_Records) return false;
        records.push_back(std::move(text));
        text.clear();
        pos = 0;
        return true;
    }
};

Io_Result Too_Many_Records() {
    return {Io_Result::No_Memory,
            "one output statement makes more than " + std::to_string(Max_Statement_Records) + " records"};
}

std::string Character_Value(const Out_Item& item) {
    std::string s(item.text);
    if (item.length >= 0) s.resize(static_cast<std::size_t>(item.length), ' ');
    return s;
}

std::string Edit_Character(const Out_Item& item, int w) {
    const std::string s = Character_Value(item);
    if (w < 0) return s;
    if (static_cast<int>(s.size()) >= w) return s.substr(0, static_cast<std::size_t>(w));
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string Edit_Logical(bool v, int w) { return Right_Justify(v ? "T" : "F", w <= 0 ? 1 : w); }

}  // namespace

const char* Kind_Name(Item_Kind kind) {
    switch (kind) {
        case Item_Kind::Integer4:
        case Item_Kind::Integer8: return "INTEGER";
        case Item_Kind::Real4:
        case Item_Kind::Real8: return "REAL";
        case Item_Kind::Logical: return "LOGICAL";
        case Item_Kind::Character: return "CHARACTER";
    }
    return "?";
}

Decimal Round_Significant(double v, int significant) {
    Decimal r;
    if (v == 0.0 || significant < 1) return r;
    const std::string text = Printf_Text("%.*e", significant - 1, std::fabs(v));
    const std::size_t e_pos = text.find('e');
    for (std::size_t i = 0; i < e_pos; ++i)
        if (text[i] != '.') r.digits.push_back(text[i]);
    r.exponent = std::atoi(text.c_str() + e_pos + 1) + 1;
    return r;
}

Decimal Round_Places(double v, int places) {
    Decimal r;
    if (v == 0.0) return r;
    if (places < 0) {
        const Decimal exact = Round_Significant(v, 40);
        const int significant = exact.exponent + places;
        if (significant > 0) return Round_Significant(v, significant);
        // Fewer than one digit kept: the value rounds to 0 or to one unit of 10^-places.
        if (significant == 0 && exact.digits[0] >= '5' &&
            (exact.digits[0] > '5' || exact.digits.find_first_not_of('0', 1) != std::string::npos)) {
            r.digits = "1";
            r.exponent = -places + 1;
        }
        return r;
    }
    const std::string text = Printf_Text("%.*f", places, std::fabs(v));
    const std::size_t point = text.find('.');
    const std::string integer_part = text.substr(0, point);
    const std::string all = integer_part + (point == std::string::npos ? "" : text.substr(point + 1));
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return r;
    r.digits = all.substr(first);
    r.exponent = static_cast<int>(integer_part.size()) - static_cast<int>(first);
    return r;
}

std::string Edit_Integer(long long v, int w, int m, bool plus) {
    const unsigned long long magnitude =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // Iw.0 writes zero as blanks only, without the sign SP would give it (I0.0: one blank).
    if (m == 0 && v == 0) return std::string(static_cast<std::size_t>(w > 0 ? w : 1), ' ');
    std::string digits = std::to_string(magnitude);
    if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    const std::string s = Sign_Text(v < 0, plus) + digits;
    if (w == 0) return s;
    return Right_Justify(s, w);
}

std::optional<std::string> Edit_Real(double v, const Real_Edit& edit) {
    if (!std::isfinite(v)) return Edit_Special(v, edit.w, edit.plus);
    switch (edit.edit) {
        case Edit::F: return Edit_Fixed(v, edit.w, edit.d, edit.scale, edit.plus);
        case Edit::G: return Edit_General(v, edit);
        default: return Edit_Exponent(v, edit.edit, edit.w, edit.d, edit.e, edit.scale, edit.plus, edit.single);
    }
}

namespace {

// The significant digits of a field's number: from its first digit that is not 0 to its last
// one that is not 0, the exponent left out.
int Significant_Digits(std::string_view text) {
    const std::size_t exponent = text.find_first_of("EeDd+-", text.find_first_of("0123456789."));
    const std::string_view mantissa = text.substr(0, exponent);
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 0;
    int digits = 0;
    for (std::size_t i = first; i <= mantissa.find_last_of("123456789"); ++i)
        if (mantissa[i] >= '0' && mantissa[i] <= '9') ++digits;
    return digits;
}

// The text of a REAL field widened by decimals until it reads back to the single-precision
// value of v, where a text of at most `digits` significant digits does: with seven (a float
// carries seven) every value read from a text of seven digits or fewer comes back, while a
// value that arithmetic left between two such texts (30 degrees through radians, 1/3) keeps
// the field's rounding; a file read with eight or nine digits asks for as many. A field the
// value overflows (stars) takes the columns it needs in any case.
std::string Field_Keeping_Digits(double v, const Real_Edit& edit, std::string text, int digits) {
    // F editing with a scale factor writes another value than v
    if (!std::isfinite(v) || (edit.edit == Edit::F && edit.scale != 0)) return text;
    const float target = static_cast<float>(v);
    if (!std::isfinite(target)) return text;
    auto reads_back = [target](const std::string& t) {
        const std::size_t first = t.find_first_not_of(' ');
        if (first == std::string::npos) return false;
        const std::size_t last = t.find_last_not_of(' ');
        float value = 0.0f;
        return Read_List_Value(std::string_view(t).substr(first, last - first + 1), value) && value == target;
    };
    if (reads_back(text)) return text;
    // One blank stays before a widened field that had one, or that overflowed into stars.
    const bool stars = text.find('*') != std::string::npos;
    const bool blank_before = !text.empty() && (text[0] == ' ' || stars);
    auto in_field = [&](const std::string& widened) {
        if (edit.w == 0) return widened;
        const std::string core = widened.substr(std::min(widened.find_first_not_of(' '), widened.size()));
        const std::size_t width = std::max(static_cast<std::size_t>(edit.w), core.size() + (blank_before ? 1 : 0));
        return std::string(width - core.size(), ' ') + core;
    };
    // Room enough for the digits; the field is then cut to what they need. Nine significant
    // digits of the smallest float take 54 decimals in F editing.
    constexpr int Room = 64;
    for (int d = edit.d + 1; d <= edit.d + Room; ++d) {
        Real_Edit wider = edit;
        wider.d = d;
        if (edit.w > 0) wider.w = edit.w + (d - edit.d) + Room;
        const std::optional<std::string> widened = Edit_Real(v, wider);
        if (!widened) break;
        if (Significant_Digits(*widened) > digits) break;
        if (reads_back(*widened)) return in_field(*widened);
    }
    if (stars) {
        Real_Edit wide = edit;
        wide.w = edit.w + Room;
        if (const std::optional<std::string> widened = Edit_Real(v, wide)) return in_field(*widened);
    }
    return text;
}

// kept_digits 0 writes every field as the format has it; above 0 REAL fields keep the digits
// (Field_Keeping_Digits).
Io_Result Format_Statement(std::vector<std::string>& records, std::string_view format, const std::vector<Out_Item>& items,
                           int kept_digits) {
    records.clear();
    Io_Result result;
    const std::shared_ptr<const Format_Program> program = Parse_Format(format, result);
    if (!program) return result;
    Output_Record out{records, {}, 0};
    int scale = 0;
    bool plus = false;
    auto control = [&](const Format_Node& node) -> Io_Result {
        switch (node.edit) {
            case Edit::X:
            case Edit::TR: out.pos += static_cast<std::size_t>(node.n); break;
            case Edit::T: out.pos = static_cast<std::size_t>(node.n - 1); break;
            case Edit::TL: out.pos = out.pos >= static_cast<std::size_t>(node.n) ? out.pos - static_cast<std::size_t>(node.n) : 0; break;
            case Edit::Slash:
                for (int i = 0; i < node.repeat; ++i)
                    if (!out.End_Record()) return Too_Many_Records();
                break;
            case Edit::Scale: scale = node.n; break;
            case Edit::Literal: out.Put(node.text); break;
            case Edit::Sign_Plus: plus = true; break;
            case Edit::Sign_Suppress:
            case Edit::Sign_Default: plus = false; break;
            default: break;
        }
        return {};
    };
    auto new_record = [&]() -> Io_Result {
        if (!out.End_Record()) return Too_Many_Records();
        return {};
    };
    // A number that fills its field with a digit or a point first, right after a digit or a
    // point of the field before it, would read back as one number with it: in a file read
    // back as data it is set off by a blank (the record grows by one column). A sign first
    // is left as written: the readers take a sign as the start of the next number.
    const auto numeric = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; };
    auto put_number = [&](const std::string& text) {
        const bool glued = kept_digits > 0 && !text.empty() && numeric(text[0]) && out.pos > 0 && out.pos <= out.text.size() &&
                           numeric(out.text[out.pos - 1]);
        if (glued) out.Put(" ");
        out.Put(text);
    };
    Format_Cursor cursor;
    cursor.program = program.get();
    std::size_t next = 0;
    while (true) {
        const Format_Node* node = nullptr;
        const Step step = Next_Data(cursor, next < items.size(), node, result, control, new_record);
        if (step == Step::Error) break;
        if (step == Step::Stop) break;
        const Out_Item& item = items[next];
        const Edit edit = node->edit;
        bool fits = true;
        bool real = false;
        switch (edit) {
            case Edit::I:
                if ((fits = Is_Integer_Kind(item.kind))) put_number(Edit_Integer(item.integer, node->w, node->d, plus));
                break;
            case Edit::A:
                if ((fits = item.kind == Item_Kind::Character)) out.Put(Edit_Character(item, node->w));
                break;
            case Edit::L:
                if ((fits = item.kind == Item_Kind::Logical)) out.Put(Edit_Logical(item.logical, node->w));
                break;
            case Edit::G:
                if (Is_Integer_Kind(item.kind)) out.Put(Edit_Integer(item.integer, node->w, -1, plus));
                else if (item.kind == Item_Kind::Logical) out.Put(Edit_Logical(item.logical, node->w));
                else if (item.kind == Item_Kind::Character) out.Put(Edit_Character(item, node->w == 0 ? -1 : node->w));
                else real = true;
                break;
            default:
                real = fits = Is_Real_Kind(item.kind);
                break;
        }
        if (real) {
            const Real_Edit real_edit{edit, node->w, node->d, node->e, scale, plus, item.kind == Item_Kind::Real4, 0};
            std::optional<std::string> text = Edit_Real(item.real, real_edit);
            if (text && kept_digits > 0) text = Field_Keeping_Digits(item.real, real_edit, std::move(*text), kept_digits);
            if (!text) {
                result = {Io_Result::Bad_Format, "item " + std::to_string(next + 1) + ": scale factor " +
                                                     std::to_string(scale) + "P does not suit the E form of " +
                                                     std::string(format)};
                break;
            }
            put_number(*text);
        }
        if (!fits) {
            result = {Io_Result::Type_Mismatch, "item " + std::to_string(next + 1) + " is " + Kind_Name(item.kind) +
                                                    ", which its edit descriptor in " + std::string(format) +
                                                    " does not take"};
            break;
        }
        ++next;
    }
    if (!out.End_Record() && result.ok()) result = Too_Many_Records();
    return result;
}

}  // namespace

Io_Result Format_Items(std::vector<std::string>& records, std::string_view format, const std::vector<Out_Item>& items) {
    return Guarded([&] { return Format_Statement(records, format, items, 0); });
}

Io_Result Format_Items_Keeping_Digits(std::vector<std::string>& records, std::string_view format,
                                      const std::vector<Out_Item>& items, int digits) {
    const int kept = std::clamp(digits, Default_Kept_Digits, Most_Kept_Digits);
    return Guarded([&] { return Format_Statement(records, format, items, kept); });
}

Io_Result Write_Records(int unit, const std::vector<std::string>& records) {
    for (const std::string& record : records) {
        Io_Result r = Write_Line(unit, record);
        if (!r.ok()) return r;
    }
    return {};
}

}  // namespace runtime::detail

namespace runtime {

void Set_Kept_Digits(int unit, int digits) {
    if (detail::Unit_Slot* slot = detail::Connected_Slot(unit))
        slot->kept_digits = std::clamp(digits, Default_Kept_Digits, Most_Kept_Digits);
}

int Kept_Digits(int unit) {
    const detail::Unit_Slot* slot = detail::Connected_Slot(unit);
    return slot ? slot->kept_digits : Default_Kept_Digits;
}

namespace {

// The text of printf's "%.*f" for a value whose scaled magnitude |v| 10^d is below 2^40 and not
// within 2^-12 of a rounding boundary: the product, rounded once, is then within 2^-13 of the
// exact one and rounds to the same integer, whose digits are the text. False (nothing written)
// for any other value, for more than `room` characters, or for d above 15.
bool Fixed_Digits(double v, int d, char* buffer, int room, std::size_t& n) {
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (d < 0 || d > 15) return false;
    const double scaled = std::fabs(v) * Powers[d];
    if (!(scaled < 1099511627776.0)) return false;  // 2^40
    const double whole = std::floor(scaled);
    if (std::fabs(scaled - whole - 0.5) <= 1.0 / 4096.0) return false;
    const auto digits = static_cast<unsigned long long>(scaled - whole > 0.5 ? whole + 1.0 : whole);
    const auto unit = static_cast<unsigned long long>(Powers[d]);
    char text[40];
    char* end = text;
    if (std::signbit(v)) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, digits / unit).ptr;
    if (d > 0) {
        *end++ = '.';
        char fraction[16];
        char* const stop = std::to_chars(fraction, fraction + sizeof fraction, digits % unit).ptr;
        const std::size_t length = static_cast<std::size_t>(stop - fraction);
        end = std::fill_n(end, static_cast<std::size_t>(d) - length, '0');
        end = std::copy(fraction, stop, end);
    }
    n = static_cast<std::size_t>(end - text);
    if (n > static_cast<std::size_t>(room)) return false;
    std::copy(text, end, buffer);
    return true;
}

// Appends the n characters of text right-aligned in a field of `width` (>= n) columns.
void Append_Right(std::string& out, const char* text, std::size_t n, std::size_t width) {
    out.append(width, ' ');
    std::copy(text, text + n, out.end() - static_cast<std::ptrdiff_t>(n));
}

}  // namespace

bool Append_Fixed_Direct(std::string& out, double v, int w, int d) {
    // Beyond 1e15 the field widths of this layer are never met. A value below 1 whose digits fill
    // the field exactly loses its leading zero in the formatted write: the widths then differ and
    // the direct text is not taken. Without decimals the C conversion drops the point that Fw.0
    // writes last, so it is converted in one column less and the point appended.
    if (!std::isfinite(v) || !(std::fabs(v) < 1.0e15) || w <= 1 || w > 40 || d < 0 || d >= w) return false;
    char buffer[64];
    const int width = d == 0 ? w - 1 : w;
    std::size_t n = 0;
    if (!Fixed_Digits(v, d, buffer, width, n)) {
        // std::to_chars writes the digits of printf's "%.*f" (its definition), without a format.
        const auto [end, error] = std::to_chars(buffer, buffer + width, v, std::chars_format::fixed, d);
        if (error != std::errc()) return false;
        n = static_cast<std::size_t>(end - buffer);
    }
    Append_Right(out, buffer, n, static_cast<std::size_t>(width));
    if (d == 0) out.push_back('.');
    return true;
}

void Append_Fixed(std::string& out, double v, int w, int d) {
    if (Append_Fixed_Direct(out, v, w, d)) return;
    out += Format("(F" + std::to_string(w) + "." + std::to_string(d) + ")", v);
}

void Append_Fixed_Apart(std::string& out, double v, int w, int d) {
    const std::size_t start = out.size();
    Append_Fixed(out, v, w, d);
    if (out.size() == start || out[start] == ' ' || !std::isfinite(v)) return;
    // The first width that leaves a blank before the digits.
    for (int wider = w + 1; wider <= 40; ++wider) {
        out.resize(start);
        if (Append_Fixed_Direct(out, v, wider, d) && out[start] == ' ') return;
    }
    out.resize(start);
    out += ' ';
    out += Format("(F0." + std::to_string(d) + ")", v);
}

void Append_Integer(std::string& out, long long v, int w) {
    if (w > 0 && w <= 40) {
        char buffer[64];
        const auto [end, error] = std::to_chars(buffer, buffer + w, v);
        if (error == std::errc()) {
            Append_Right(out, buffer, static_cast<std::size_t>(end - buffer), static_cast<std::size_t>(w));
            return;
        }
    }
    out += Format("(I" + std::to_string(w) + ")", v);
}

}  // namespace runtime
