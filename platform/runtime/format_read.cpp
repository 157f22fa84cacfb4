// Formatted input: fields read back by edit descriptors from internal texts and units.
#include "platform/runtime/format_internal.hpp"
#include "platform/runtime/text_trim.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace runtime::detail {

namespace {

bool Iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

void Store_Real(double value, const In_Item& item) {
    if (item.kind == Item_Kind::Real4) *static_cast<float*>(item.target) = static_cast<float>(value);
    else *static_cast<double*>(item.target) = value;
}


// The state of one formatted input statement.
struct Input_Statement {
    Input_Records& source;
    std::string& record;
    std::size_t pos = 0;
    bool blank_zero = false;
    int scale = 0;

    Io_Result Next_Record() {
        pos = 0;
        return source.Next(record);
    }

    // The next w characters of the record (fewer at its end; a comma ends a numeric field).
    std::string_view Field(int w, bool comma_ends) {
        const std::size_t start = pos;
        pos += static_cast<std::size_t>(w);
        if (start >= record.size()) return {};
        std::string_view field = std::string_view(record).substr(start, static_cast<std::size_t>(w));
        if (comma_ends) {
            const std::size_t comma = field.find(',');
            if (comma != std::string_view::npos) {
                field = field.substr(0, comma);
                pos = start + comma + 1;
            }
        }
        return field;
    }

    // BN: blanks are ignored; BZ: blanks after the first non-blank count as zeros. A field whose
    // blanks all stand around its characters (and, under BZ, none after them) is a view of those
    // characters; any other is built in `text`.
    // The trim and the search for blanks inside are plain loops: the set search of
    // std::string_view calls memchr once per character, which costs more than the conversion of
    // a short field (a right-aligned field of a fixed layout is mostly leading blanks).
    std::string_view Numeric_Text(std::string_view field, std::string& text) const {
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        std::string_view core = field;
        while (!core.empty() && blank(core.front())) core.remove_prefix(1);
        while (!core.empty() && blank(core.back())) core.remove_suffix(1);
        if (core.empty()) return {};
        const bool ends_field = core.data() + core.size() == field.data() + field.size();
        if (std::none_of(core.begin(), core.end(), blank) && (!blank_zero || ends_field)) return core;
        text.clear();
        bool leading = true;
        for (char c : field) {
            if (c == ' ' || c == '\t') {
                if (blank_zero && !leading) text.push_back('0');
                continue;
            }
            leading = false;
            text.push_back(c);
        }
        return text;
    }
};

Io_Result Bad_Input(std::size_t item, const std::string& what, std::string_view field) {
    return {Io_Result::Bad_Value, "bad " + what + " for item " + std::to_string(item + 1) + ": '" + std::string(field) + "'"};
}

Io_Result Read_Items(Input_Records& source, std::string_view format, std::span<const In_Item> items) {
    Io_Result result;
    const std::shared_ptr<const Format_Program> program = Parse_Format(format, result);
    if (!program) return result;
    Lent_Record lent;
    Input_Statement in{source, lent.record, 0, false, 0};
    result = in.Next_Record();
    if (!result.ok()) return result;
    auto control = [&](const Format_Node& node) -> Io_Result {
        switch (node.edit) {
            case Edit::X:
            case Edit::TR: in.pos += static_cast<std::size_t>(node.n); break;
            case Edit::T: in.pos = static_cast<std::size_t>(node.n - 1); break;
            case Edit::TL: in.pos = in.pos >= static_cast<std::size_t>(node.n) ? in.pos - static_cast<std::size_t>(node.n) : 0; break;
            case Edit::Slash:
                for (int i = 0; i < node.repeat; ++i) {
                    Io_Result r = in.Next_Record();
                    if (!r.ok()) return r;
                }
                break;
            case Edit::Scale: in.scale = node.n; break;
            case Edit::Blank_Null: in.blank_zero = false; break;
            case Edit::Blank_Zero: in.blank_zero = true; break;
            case Edit::Literal:
                return {Io_Result::Bad_Format, "a literal cannot be read: " + std::string(format)};
            default: break;
        }
        return {};
    };
    auto new_record = [&]() { return in.Next_Record(); };
    Format_Cursor cursor;
    cursor.program = program.get();
    std::string numeric_text;  // a numeric field with blanks inside it, without them
    for (std::size_t next = 0;; ++next) {
        const Format_Node* node = nullptr;
        const Step step = Next_Data(cursor, next < items.size(), node, result, control, new_record);
        if (step != Step::Data) return step == Step::Stop ? Io_Result{} : result;
        const In_Item& item = items[next];
        Edit edit = node->edit;
        if (edit == Edit::G) {
            edit = Is_Integer_Kind(item.kind) ? Edit::I
                   : item.kind == Item_Kind::Logical ? Edit::L
                   : item.kind == Item_Kind::Character ? Edit::A
                                                       : Edit::F;
        }
        const bool fits = edit == Edit::I ? Is_Integer_Kind(item.kind)
                          : edit == Edit::A ? item.kind == Item_Kind::Character
                          : edit == Edit::L ? item.kind == Item_Kind::Logical
                                            : Is_Real_Kind(item.kind);
        if (!fits)
            return {Io_Result::Type_Mismatch, "item " + std::to_string(next + 1) + " is " + Kind_Name(item.kind) +
                                                  ", which its edit descriptor in " + std::string(format) + " does not take"};
        if (edit == Edit::A) {
            // Aw takes w characters (blanks past the end of the record); A alone takes the
            // declared length, or the rest of the record for a text without one.
            int w = node->w;
            if (w < 0) w = item.length >= 0 ? item.length : static_cast<int>(in.record.size() > in.pos ? in.record.size() - in.pos : 0);
            // A record that ends inside the field gives a shorter field, as gfortran reads it.
            const std::string chars(in.Field(w, false));
            w = static_cast<int>(chars.size());
            const int length = item.length >= 0 ? item.length : w;
            if (w >= length) Store_Text(std::string_view(chars).substr(static_cast<std::size_t>(w - length)), item);
            else Store_Text(chars, item);
            continue;
        }
        if (node->w <= 0) return {Io_Result::Bad_Format, "input fields need a positive width: " + std::string(format)};
        // gfortran ends a numeric or logical field at a comma in external records only; in an
        // internal text the comma is a character of the field (and a bad one for a number).
        const std::string_view field = in.Field(node->w, source.unit >= 0);
        if (edit == Edit::L) {
            if (!Parse_Logical(field, item)) return Bad_Input(next, "logical", field);
            continue;
        }
        const std::string_view text = in.Numeric_Text(field, numeric_text);
        if (edit == Edit::I) {
            bool overflow = false;
            if (!Parse_Integer(text, item, overflow)) return Bad_Input(next, overflow ? "integer (out of range)" : "integer", field);
            continue;
        }
        if (!Parse_Real(text, node->d < 0 ? 0 : node->d, in.scale, item, Max_Formatted_Exponent))
            return Bad_Input(next, "real", field);
    }
}

}  // namespace

Io_Result Input_Records::Next(std::string& record) {
    record.clear();
    if (unit >= 0) return Read_Line(unit, record);
    if (text_done) return {Io_Result::End_Of_File, "end of the internal file"};
    const std::size_t end = text.find('\n', offset);
    record.assign(text.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset));
    if (!record.empty() && record.back() == '\r') record.pop_back();
    offset = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos || offset >= text.size()) text_done = true;
    return {};
}

Io_Result Input_Records::Next_View(std::string_view& record, std::string& buffer) {
    if (unit >= 0) {
        const Io_Result r = Read_Line(unit, buffer);
        record = buffer;
        return r;
    }
    if (text_done) {
        record = {};
        return {Io_Result::End_Of_File, "end of the internal file"};
    }
    const std::size_t end = text.find('\n', offset);
    record = text.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset);
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    offset = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos || offset >= text.size()) text_done = true;
    return {};
}

namespace {

// The value of a field whose syntax Parse_Real has checked: the sign, the mantissa's digits and
// point as they stand, and the exponent's sign and digits after an "e". std::from_chars rounds
// the decimal value to nearest as strtod and strtof do, without building a text on the heap.
// False (nothing stored) when the field is longer than the buffer or the value is out of the
// kind's range: the caller then takes the general conversion, which reads Inf or 0 there.
bool Convert_Plain_Real(bool negative, std::string_view mantissa, std::string_view exponent, bool exp_negative,
                        const In_Item& item) {
    char buffer[80];
    if (mantissa.size() + exponent.size() + 3 > sizeof buffer) return false;
    char* end = buffer;
    if (negative) *end++ = '-';
    end = std::copy(mantissa.begin(), mantissa.end(), end);
    if (!exponent.empty()) {
        *end++ = 'e';
        if (exp_negative) *end++ = '-';
        end = std::copy(exponent.begin(), exponent.end(), end);
    }
    return Convert_Real_Text(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), item);
}

}  // namespace

bool Parse_Real(std::string_view field, int implied, int scale, const In_Item& item, long max_exponent) {
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    const std::string_view rest = field.substr(i);
    // Only the words Inf, Infinity and NaN are read: the first letter tells them (a test that,
    // unlike isalpha, costs no call in the loop over a file's fields).
    const bool word = !rest.empty() && (rest[0] == 'i' || rest[0] == 'I' || rest[0] == 'n' || rest[0] == 'N');
    if (word && (Iequals(rest, "inf") || Iequals(rest, "infinity"))) {
        Store_Real(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity(), item);
        return true;
    }
    if (word && rest.size() >= 3 && Iequals(rest.substr(0, 3), "nan") &&
        (rest.size() == 3 || (rest[3] == '(' && rest.back() == ')'))) {
        Store_Real(std::numeric_limits<double>::quiet_NaN(), item);
        return true;
    }
    const std::size_t mantissa_begin = i;
    std::size_t digits = 0;
    int after_point = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (Is_Digit(c)) {
            ++digits;
            if (point) ++after_point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const std::string_view mantissa_text = field.substr(mantissa_begin, i - mantissa_begin);
    bool has_exponent = false;
    bool exp_negative = false;
    long exponent = 0;
    std::size_t exponent_begin = i;
    if (i < field.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[i])));
        if (c == 'E' || c == 'D' || c == 'Q') ++i;
        else if (c != '+' && c != '-') return false;
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) exp_negative = field[i++] == '-';
        if (i == field.size()) return false;
        exponent_begin = i;
        for (; i < field.size(); ++i) {
            if (!Is_Digit(field[i])) return false;
            if (exponent <= max_exponent) exponent = exponent * 10 + (field[i] - '0');
        }
        if (exponent > max_exponent) return false;
        has_exponent = true;
        if (digits == 0) return false;
    }
    // "", "+", "-" and "." read as (positive) zero, as gfortran does.
    if (digits == 0) {
        Store_Real(0.0, item);
        return true;
    }
    // A point or no implied decimals, an exponent or no scale factor: the digits mean what they
    // say, and the field converts as it stands.
    if ((point || implied == 0) && (has_exponent || scale == 0)) {
        // The field itself, from its minus sign on, when its exponent (if any) is written with an e.
        const std::size_t letter = mantissa_begin + mantissa_text.size();
        const bool e_form = letter == field.size() || field[letter] == 'e' || field[letter] == 'E';
        const std::size_t from = field[0] == '+' ? 1 : 0;
        if (e_form ? Convert_Real_Text(field.substr(from), item)
                   : Convert_Plain_Real(negative, mantissa_text, field.substr(exponent_begin), exp_negative, item))
            return true;
    }
    std::string mantissa;
    for (char c : mantissa_text)
        if (c != '.') mantissa.push_back(c);
    if (exp_negative) exponent = -exponent;
    const long power = exponent - (point ? after_point : implied) - (has_exponent ? 0 : scale);
    const std::string text = (negative ? "-" : "") + mantissa + "e" + std::to_string(power);
    if (item.kind == Item_Kind::Real4) *static_cast<float*>(item.target) = std::strtof(text.c_str(), nullptr);
    else *static_cast<double*>(item.target) = std::strtod(text.c_str(), nullptr);
    return true;
}

bool Parse_Logical(std::string_view field, const In_Item& item) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    if (i < field.size() && field[i] == '.') ++i;
    if (i >= field.size()) return false;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[i])));
    if (c != 'T' && c != 'F') return false;
    *static_cast<bool*>(item.target) = c == 'T';
    return true;
}

void Store_Text(std::string_view text, const In_Item& item) {
    std::string value(text);
    if (item.length >= 0) value.resize(static_cast<std::size_t>(item.length), ' ');
    value.resize(Trim_Right(value).size());
    *static_cast<std::string*>(item.target) = std::move(value);
}

Io_Result Read_Text_Items(std::string_view text, std::string_view format, std::span<const In_Item> items) {
    Input_Records source;
    source.text = text;
    return Guarded([&] { return Read_Items(source, format, items); });
}

Io_Result Read_Unit_Items(int unit, std::string_view format, std::span<const In_Item> items) {
    Input_Records source;
    source.unit = unit;
    return Guarded([&] { return Read_Items(source, format, items); });
}

}  // namespace runtime::detail
