// Symmetry-operator texts and operator algebra.
#include "library/symmetry/space_group_operators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/vector_geometry.hpp"
#include "library/symmetry/space_group_lattice.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

constexpr float Zero_Threshold = 0.0002f;  // |value| at most this counts as zero in the writers
constexpr std::size_t Component_Length = 25;

bool is_coordinate_char(char c) { return c == 'x' || c == 'X' || c == 'y' || c == 'Y' || c == 'z' || c == 'Z'; }

int column_of(char c) {
    switch (c) {
        case 'x': case 'X': return 0;
        case 'y': case 'Y': return 1;
        default: return 2;
    }
}

// The characters of an operator text as the writers put them together: on the stack, so that
// a text that fits the string's own short storage (most do) is written without an allocation.
// Each component holds at most four fraction texts of at most 24 characters and three letters.
struct Text_Buffer {
    static constexpr std::size_t Capacity = 3 * (4 * 24 + 3 + 1);
    std::array<char, Capacity> chars;
    std::size_t size = 0;

    void put(char c) {
        if (size < Capacity) chars[size++] = c;
    }
    void put(std::string_view s) {
        for (char c : s) put(c);
    }
    // The text cut to `length` characters without trailing blanks.
    void assign_to(std::string& text, std::size_t length) const {
        std::size_t n = std::min(size, length);
        while (n > 0 && chars[n - 1] == ' ') --n;
        text.assign(chars.data(), n);
    }
};

// ---- Reading operator texts ----

// One component of an operator text: a sum of terms, each "[sign][whole number]letter" for a
// coordinate or "[sign]number" for the translation, number being digits with an optional
// decimal part ("0.25") or a fraction of whole numbers ("5/12"). Blanks are ignored.
struct Component_Reader {
    std::string_view text;  // the component without blanks
    std::size_t at = 0;
    std::array<int, 3> row{};
    std::array<bool, 3> letter_seen{};
    double constant = 0.0;
    bool constant_seen = false;
    std::string failure;  // empty while the component reads
    bool quote = true;     // the whole text follows the failure message

    bool fail(std::string_view message, bool with_text = true) {
        failure = message;
        quote = with_text;
        return false;
    }
    bool more() const { return at < text.size(); }
    char peek() const { return more() ? text[at] : '\0'; }
    bool digit() const { return peek() >= '0' && peek() <= '9'; }

    // Digits into a whole number; false (and the count zero) when there is none.
    bool whole(double& value, int& count) {
        value = 0.0;
        count = 0;
        for (; digit(); ++at, ++count) value = 10.0 * value + double(peek() - '0');
        return count > 0;
    }

    // The number of a term: whole part, then either ".digits" or "/denominator".
    bool number(double& value, bool& whole_number) {
        int digits = 0;
        whole(value, digits);
        whole_number = true;
        if (peek() == '.') {
            ++at;
            whole_number = false;
            double scale = 0.1;
            for (; digit(); ++at, ++digits, scale /= 10.0) value += scale * double(peek() - '0');
        } else if (peek() == '/') {
            ++at;
            whole_number = false;
            double denominator = 0.0;
            int denominator_digits = 0;
            if (digits == 0 || !whole(denominator, denominator_digits))
                return fail(" A fraction needs whole numbers on both sides of '/' in operator string");
            if (denominator == 0.0) return fail(" Zero denominator in operator string", false);
            value /= denominator;
        }
        if (digits == 0) return fail(" A number without digits in operator string");
        if (peek() == '.' || peek() == '/')
            return fail(" A number with more than one '/' or '.' in operator string");
        return true;
    }

    bool term(bool first) {
        int sign = 1;
        if (peek() == '+' || peek() == '-') {
            sign = peek() == '-' ? -1 : 1;
            ++at;
            if (peek() == '+' || peek() == '-') return fail(" Two signs in a row in operator string");
            if (!more()) return fail(" A sign without a term in operator string");
        } else if (!first) {
            return fail(" Terms must be joined by '+' or '-' in operator string");
        }
        double value = 1.0;
        bool whole_number = true;
        if (!is_coordinate_char(peek()) && !number(value, whole_number)) return false;
        if (is_coordinate_char(peek())) {
            const int column = column_of(peek());
            ++at;
            if (!whole_number) return fail(" A coefficient of x, y or z must be a whole number in operator string");
            if (value > double(Max_Operator_Coefficient))
                return fail(" A coefficient above " + std::to_string(Max_Operator_Coefficient) +
                            " in operator string");
            if (letter_seen[std::size_t(column)]) return fail(" A coordinate appears twice in one operator component");
            letter_seen[std::size_t(column)] = true;
            row[std::size_t(column)] = sign * int(value);
            return true;
        }
        if (constant_seen) return fail(" More than one translation in one operator component");
        constant_seen = true;
        constant = double(sign) * value;
        if (!std::isfinite(float(constant))) return fail(" A translation out of range in operator string");
        return true;
    }

    bool read() {
        for (bool first = true; more(); first = false)
            if (!term(first)) return false;
        return true;
    }
};

// The characters of the next component from position p (0-based) to its separator, without
// blanks; p moves past the separator. A character outside the vocabulary of operator texts
// ends the component where it stands and is returned in `invalid`.
void next_component(std::string_view line, std::size_t& p, std::string& component, bool& separated, char& invalid) {
    component.clear();
    separated = false;
    invalid = '\0';
    for (; p < line.size(); ++p) {
        const char ch = line[p];
        if (ch == ' ') continue;
        if (ch == ',' || ch == '*') {
            ++p;
            separated = true;
            return;
        }
        const bool known = ch == '+' || ch == '-' || ch == '/' || ch == '.' || (ch >= '0' && ch <= '9') ||
                           is_coordinate_char(ch);
        if (!known) {
            invalid = ch;
            return;
        }
        component += ch;
    }
}

}  // namespace

void Read_Operator_Text(std::string_view text, int start, Mat3<int>& rotation, Vec3<float>* translation, bool check) {
    Clear_Space_Group_Error();
    const std::string_view line = LTMD_Text_Utilities::Trim_Right(text);
    rotation = Mat3<int>{};
    if (translation) *translation = Vec3<float>{};
    std::size_t p = std::size_t(std::max(start, 1) - 1);
    std::string component;
    bool separated = false;
    for (std::size_t c = 0; c < 3; ++c) {
        if (p >= line.size()) {
            Set_Space_Group_Error(" Blank operator field");
            return;
        }
        char invalid = '\0';
        next_component(line, p, component, separated, invalid);
        if (component.empty() && !invalid) {
            Set_Space_Group_Error(" Blank operator field");
            return;
        }
        // What precedes an invalid character is read into the outputs before the refusal.
        Component_Reader reader{component, 0, {}, {}, 0.0, false, {}, true};
        const bool read = reader.read();
        for (std::size_t j = 0; j < 3; ++j) rotation[c][j] = reader.row[j];
        if (translation && read) (*translation)[c] = float(reader.constant);
        if (invalid) {
            Set_Space_Group_Error(std::string(" Invalid character... ") + invalid + " in operator string");
            return;
        }
        if (!read) {
            Set_Space_Group_Error(reader.quote ? reader.failure + ": " + std::string(line) : reader.failure);
            return;
        }
    }
    if (separated && !LTMD_Text_Utilities::Trim_Blanks(line.substr(std::min(p, line.size()))).empty()) {
        Set_Space_Group_Error(" More than three components in operator string: " + std::string(line));
        return;
    }
    if (check && LTMD_Vector_Geometry::Determinant_3x3_Integer(rotation) == 0)
        Set_Space_Group_Error(std::string(" The above operator is wrong: ") + std::string(text));
}

namespace {

// A translation as the fraction writer gives it ("+1/2", "-3", "+0.3000"), or, for one of more
// cells than its fields hold (a fixed list keeps "z+6666" as given), the number in full, so that
// every operator text reads back.
void Translation_Text(float t, std::string& text) {
    LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(t, text);
    if (text.find('*') == std::string::npos || !std::isfinite(t)) return;
    char digits[48];
    const int n = std::nearbyint(t) == t ? std::snprintf(digits, sizeof digits, "%+.0f", double(t))
                                         : std::snprintf(digits, sizeof digits, "%+.4f", double(t));
    text.assign(digits, std::size_t(std::max(n, 0)));
}

}  // namespace

void Operator_Text_From_Matrix(const Mat3<int>& rotation, const Vec3<float>& translation, std::string& text,
                               std::size_t length) {
    static constexpr char Letters[3] = {'x', 'y', 'z'};
    // Written straight into one buffer: building a group writes every operator's text. The
    // fraction texts hold no blanks, so no blank has to be removed afterwards.
    Text_Buffer out;
    std::string fraction;
    char digits[16];
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t start = out.size;
        for (std::size_t j = 0; j < 3; ++j) {
            const int e = rotation[i][j];
            if (e == 0) continue;
            if (e == 1) {
                out.put('+');
            } else if (e == -1) {
                out.put('-');
            } else {
                const int n = std::snprintf(digits, sizeof digits, "%+d", e);
                out.put(std::string_view(digits, std::size_t(n)));
            }
            out.put(Letters[j]);
        }
        if (std::fabs(translation[i]) > Zero_Threshold) {
            Translation_Text(translation[i], fraction);
            out.put(fraction);
        }
        if (out.size > start && out.chars[start] == '+') {
            std::copy(out.chars.begin() + std::ptrdiff_t(start) + 1, out.chars.begin() + std::ptrdiff_t(out.size),
                      out.chars.begin() + std::ptrdiff_t(start));
            --out.size;
        }
        if (out.size == start) out.put('0');  // a zero row without translation reads back
        if (out.size - start > Component_Length) out.size = start + Component_Length;
        if (i < 2) out.put(',');
    }
    out.assign_to(text, length);
}

void Operator_Text_From_Real_Matrix(const Mat3<float>& matrix, const Vec3<float>& translation, std::string& text,
                                    std::size_t length) {
    static constexpr char Letters[3] = {'x', 'y', 'z'};
    // Written straight into one buffer, as above.
    Text_Buffer out;
    std::string fraction;
    for (std::size_t i = 0; i < 3; ++i) {
        bool written = false;
        float coefficient_sum = 0.0f;
        for (std::size_t j = 0; j < 3; ++j) {
            const float e = matrix[i][j];
            coefficient_sum += std::fabs(e);
            if (std::fabs(e) <= Zero_Threshold) continue;
            if (std::fabs(std::fabs(e) - 1.0f) <= Zero_Threshold) {
                if (written)
                    out.put(e > 0.0f ? '+' : '-');
                else if (e < 0.0f)
                    out.put('-');
                out.put(Letters[j]);
                written = true;
                continue;
            }
            LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(e, fraction);
            const std::size_t from = !written && !fraction.empty() && fraction.front() == '+' ? 1 : 0;
            const std::string_view term = std::string_view(fraction).substr(from);
            // The letter takes the place of a numerator 1 (x/2), stands before the bar of
            // another fraction (3x/2), or follows the number (2x).
            const std::size_t bar = term.find('/');
            if (bar != std::string_view::npos) {
                const std::size_t numerator = term.find_first_of("0123456789");
                const bool unit_numerator = numerator != std::string_view::npos && bar == numerator + 1 &&
                                            term[numerator] == '1';
                const std::size_t letter_at = unit_numerator ? numerator : bar;
                out.put(term.substr(0, letter_at));
                out.put(Letters[j]);
                out.put(term.substr(unit_numerator ? numerator + 1 : bar));
            } else {
                out.put(term);
                out.put(Letters[j]);
            }
            written = true;
        }
        const float t = translation[i];
        if (!(std::fabs(t) <= Zero_Threshold && written)) {
            Translation_Text(t, fraction);
            const bool drop_sign = coefficient_sum <= 3.0f * Zero_Threshold && !fraction.empty() && fraction.front() == '+';
            out.put(std::string_view(fraction).substr(drop_sign ? 1 : 0));
        }
        if (i < 2) out.put(',');
    }
    out.assign_to(text, length);
}

Vec3<float> APPLY_SYMMETRY_OPERATOR(const Symmetry_Operator_Type& op, const Vec3<float>& x) {
    Vec3<float> y{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& r = op.Rotation[i];
        y[i] = (float(r[0]) * x[0] + float(r[1]) * x[1]) + float(r[2]) * x[2] + op.Translation[i];
    }
    return y;
}

bool Operators_Equal(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::fabs(a.Translation[i] - b.Translation[i]) > Zero_Threshold) return false;
    return a.Rotation == b.Rotation;
}

bool Operators_Equal_Modulo_Lattice(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b,
                                    std::string_view letter) {
    const Vec3<float> d = {a.Translation[0] - b.Translation[0], a.Translation[1] - b.Translation[1],
                           a.Translation[2] - b.Translation[2]};
    if (!Is_Lattice_Translation(d, letter)) return false;
    return a.Rotation == b.Rotation;
}

bool Is_New_Operator(const Symmetry_Operator_Type& op, int n, std::span<const Symmetry_Operator_Type> list) {
    const std::size_t count = std::min<std::size_t>(n > 0 ? std::size_t(n) : 0, list.size());
    for (std::size_t k = 0; k < count; ++k)
        if (Operators_Equal(op, list[k])) return false;
    return true;
}

Symmetry_Operator_Type Operator_Product(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b) {
    Symmetry_Operator_Type c;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            int s = 0;
            for (std::size_t k = 0; k < 3; ++k) s += a.Rotation[i][k] * b.Rotation[k][j];
            c.Rotation[i][j] = s;
        }
        float t = 0.0f;
        for (std::size_t k = 0; k < 3; ++k) t += float(a.Rotation[i][k]) * b.Translation[k];
        c.Translation[i] = t + a.Translation[i];
    }
    return c;
}

Symmetry_Operator_Type Operator_Product_In_Cell(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b,
                                                bool reduce) {
    Symmetry_Operator_Type c = Operator_Product(a, b);
    if (reduce) {
        const std::vector<float> w = LTMD_Numerics::Wrap_To_Unit_Interval(c.Translation);
        for (std::size_t i = 0; i < 3; ++i) c.Translation[i] = w[i];
    }
    return c;
}

bool Space_Groups_Equal(const Symmetry_Group_Type& g1, const Symmetry_Group_Type& g2) {
    if (g1.Multiplicity == 0 || g2.Multiplicity == 0) return false;
    if (g1.Multiplicity != g2.Multiplicity) return false;
    return LTMD_Text_Utilities::String_Sets_Equal(g1.SYMOPSYMB, g1.Multiplicity, g2.SYMOPSYMB, g2.Multiplicity,
                                                  Operator_Text_Length, Operator_Text_Length);
}

bool Hexagonal_Axes_Test(int n, std::span<const Mat3<int>> rotations) {
    const std::size_t count = std::min<std::size_t>(n > 0 ? std::size_t(n) : 0, rotations.size());
    for (std::size_t k = 1; k < count; ++k) {
        const Mat3<int>& r = rotations[k];
        for (std::size_t j = 0; j < 2; ++j)
            if (std::abs(r[0][j]) + std::abs(r[1][j]) + std::abs(r[2][j]) > 1) return true;
    }
    return false;
}

bool Is_Coordinate_Letter(std::string_view text) {
    const std::string_view t = LTMD_Text_Utilities::Trim_Right(text);
    return t.size() == 1 && is_coordinate_char(t[0]);
}

void Init_Point_Array_Record(Point_Array_Type& record, int n, bool four_rows) {
    record = Point_Array_Type{};
    record.Values = LTMD::Matrix<float>(four_rows ? 4 : 3, std::max(n, 0), 0.0f);
    record.Size = n;
    record.Count = 0;
}

}  // namespace LTMD_Space_Group_Operations
