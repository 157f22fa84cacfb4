// The data format of an integrated-intensity file: the compilation of its edit descriptors
// and the reading of one field.
#include "refinement/setup/integrated_intensity_file_format.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace Refinement_Setup::Intensity_Format {

namespace {

// Recursive-descent parser with one shared cursor: list, item and number move at_ past what they
// accept, and add appends fields at the running column total. A false from list or item abandons
// the parse, leaving valid false although some fields may already be stored. The cursor is not
// reset, so one object compiles one text.
class Format_Compiler {
public:
    explicit Format_Compiler(std::string_view text) : text_(text) {}

    Data_Format Compile() {
        Data_Format f;
        skip_blanks();
        if (!take('(') || !list(f, 0)) return f;
        skip_blanks();
        // Text after the closing parenthesis makes the format invalid, and so does a list of X
        // descriptors alone such as "(5x)", which yields no field to read.
        f.valid = at_ == text_.size() && f.count > 0;
        return f;
    }

private:
    static constexpr int Max_Depth = 4;

    void skip_blanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // An unsigned number of at most 4 digits; -1 when none is there.
    int number() {
        skip_blanks();
        int v = -1;
        int digits = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            v = (v < 0 ? 0 : v) * 10 + (text_[at_] - '0');
            ++at_;
            // Stopping at the fifth digit keeps v from overflowing. The result differs from -1 so
            // that item can refuse an overlong repeat count yet take a missing one as 1.
            if (++digits > 4) return -2;
        }
        return v;
    }

    // Items up to and including the closing parenthesis of this level.
    bool list(Data_Format& f, int depth) {
        for (;;) {
            if (!item(f, depth)) return false;
            if (take(',')) continue;
            return take(')');
        }
    }

    bool item(Data_Format& f, int depth) {
        const int repeat_given = number();
        if (repeat_given == -2 || repeat_given == 0) return false;
        const int repeat = repeat_given < 0 ? 1 : repeat_given;
        if (take('(')) {
            // The outer list is depth 0, so groups may nest four deep inside it.
            if (depth + 1 > Max_Depth) return false;
            const std::size_t start = at_;
            // Each pass parses the group again from its start, so the columns keep advancing:
            // "2(f8.2,1x)" met at column 10 gives fields at 10 and 19 and ends at 28. The last
            // pass leaves the cursor behind the group's closing parenthesis.
            for (int r = 0; r < repeat; ++r) {
                at_ = start;
                if (!list(f, depth + 1)) return false;
            }
            return true;
        }
        skip_blanks();
        if (at_ >= text_.size()) return false;
        const char letter = char(std::toupper(static_cast<unsigned char>(text_[at_++])));
        // For X the number in front is the width skipped: "2x" moves two columns, a bare "x" one.
        if (letter == 'X') return add(f, false, false, repeat, 0);
        if (letter != 'I' && letter != 'F' && letter != 'E' && letter != 'D' && letter != 'G') return false;
        const int width = number();
        if (width <= 0) return false;
        int decimals = 0;
        // Decimals are required for the real descriptors but optional for I: "i4.2" passes, and
        // the field readers ignore its 2.
        if (take('.')) {
            decimals = number();
            if (decimals < 0) return false;
        } else if (letter != 'I') {
            return false;
        }
        // Ew.dEe: the exponent width changes nothing on input.
        if ((letter == 'E' || letter == 'G' || letter == 'D') && at_ < text_.size() &&
            (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (number() < 0) return false;
        }
        for (int r = 0; r < repeat; ++r)
            if (!add(f, true, letter != 'I', width, decimals)) return false;
        return true;
    }

    // A data field, or (data = false) `width` skipped columns.
    static bool add(Data_Format& f, bool data, bool real, int width, int decimals) {
        if (!data) {
            // An X adds at least one column, so this cap also cuts short nested repeats of groups
            // that hold no data field.
            f.columns += width;
            return f.columns <= 100000;
        }
        if (f.count >= Max_Data_Fields) return false;
        // The column is the total before this width is added: "(3i4,2f13.4)" gives columns 0, 4,
        // 8, 12 and 25, and a total of 38.
        f.field[std::size_t(f.count++)] = {real, f.columns, width, decimals};
        f.columns += width;
        if (real) ++f.real_fields;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The field's characters without blanks, at most 200 of them.
struct Field_Text {
    // Zero-filled, and Compact leaves the last element unused, so looking at c[0] of an empty text
    // finds a null character.
    std::array<char, Intensity_File_Line_Length + 8> c{};
    std::size_t size = 0;
};

Field_Text Compact(std::string_view line, const Data_Field& f) {
    Field_Text t;
    // When the line stops before the field begins, end falls below the column, nothing is copied,
    // and the readers return zero for the empty text.
    const int end = std::min<int>(f.column + f.width, int(line.size()));
    for (int c = f.column; c < end && t.size + 1 < t.c.size(); ++c)
        if (line[std::size_t(c)] != ' ') t.c[t.size++] = line[std::size_t(c)];
    return t;
}

bool Integer_Text(const Field_Text& t, int& value) {
    // std::from_chars refuses a leading plus, so it is stepped over; a plus alone then fails.
    const std::size_t start = t.c[0] == '+' ? 1 : 0;
    if (start == t.size) return false;
    const auto r = std::from_chars(t.c.data() + start, t.c.data() + t.size, value);
    // The whole text must be used: "12a" and "1.5" fail here, as does a number too large for int.
    return r.ec == std::errc() && r.ptr == t.c.data() + t.size;
}

// Sign, digits with at most one point, then an exponent: a letter E, D or Q with an optional
// sign, or a sign alone ("1.5-3").
bool Real_Text(const Field_Text& f, int decimals, double& value) {
    // Must hold one character more than the field, because "1.5-3" gains an exponent letter.
    std::array<char, Intensity_File_Line_Length + 16> t{};
    std::size_t n = 0;
    std::size_t i = 0;
    bool point = false;
    bool digits = false;
    if (f.c[i] == '+' || f.c[i] == '-') t[n++] = f.c[i++];
    for (; i < f.size; ++i) {
        const char c = f.c[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            t[n++] = c;
        } else if (c == '.' && !point) {
            point = true;
            t[n++] = c;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < f.size) {
        const char c = f.c[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q')
            ++i;
        else if (c != '+' && c != '-')
            return false;
        // std::from_chars knows only e as the exponent letter, so "2D4" becomes "2e4" and "1.5-3"
        // becomes "1.5e-3".
        t[n++] = 'e';
        if (i < f.size && (f.c[i] == '+' || f.c[i] == '-')) t[n++] = f.c[i++];
        if (i == f.size) return false;
        for (; i < f.size; ++i) {
            if (f.c[i] < '0' || f.c[i] > '9') return false;
            t[n++] = f.c[i];
        }
    }
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, t.data() + n, value);
    if (r.ec != std::errc() || r.ptr != t.data() + n) return false;
    // The implied decimals apply with an exponent too: with d = 2, "12345" reads as 123.45 and
    // "123E2" as 123, while "1.5" stays 1.5.
    if (!point && decimals > 0) value *= std::pow(10.0, -double(decimals));
    return std::isfinite(value);
}

}  // namespace

Data_Format Compile_Data_Format(std::string_view text) { return Format_Compiler(text).Compile(); }

bool Read_Real_Field(std::string_view line, const Data_Field& field, float& value) {
    const Field_Text t = Compact(line, field);
    if (t.size == 0) {
        value = 0.0f;
        return true;
    }
    if (!field.real) {
        int i = 0;
        if (!Integer_Text(t, i)) return false;
        value = float(i);
        return true;
    }
    double v = 0.0;
    if (!Real_Text(t, field.decimals, v)) return false;
    // A value such as 1E39 fits a double but not a float, hence the second finiteness test after
    // narrowing.
    value = float(v);
    return std::isfinite(value);
}

bool Read_Integer_Field(std::string_view line, const Data_Field& field, int& value) {
    const Field_Text t = Compact(line, field);
    if (t.size == 0) {
        value = 0;
        return true;
    }
    if (!field.real) return Integer_Text(t, value);
    // A whole number in a real field (the fields a widened format adds) reads as that integer.
    double v = 0.0;
    // "3." gives 3 and "3.5" fails; the bound of 2.0e9 lies below the largest 32-bit int, so the
    // conversion cannot overflow.
    if (!Real_Text(t, field.decimals, v) || v != std::floor(v) || std::fabs(v) > 2.0e9) return false;
    value = int(v);
    return true;
}

}  // namespace Refinement_Setup::Intensity_Format
