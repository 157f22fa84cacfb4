// Parsed format texts and the walk through them shared by formatted output and input.
#pragma once

#include "platform/runtime/format.hpp"

#include <charconv>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace runtime::detail {

enum class Edit : unsigned char {
    // data edit descriptors
    I, F, E, EN, ES, D, G, A, L,
    // control edit descriptors
    X, T, TL, TR, Slash, Colon, Scale, Literal, Sign_Plus, Sign_Suppress, Sign_Default, Blank_Null, Blank_Zero,
    Group_Begin, Group_End
};

inline bool Is_Data(Edit e) { return e <= Edit::L; }
inline bool Is_Integer_Kind(Item_Kind k) { return k == Item_Kind::Integer4 || k == Item_Kind::Integer8; }
inline bool Is_Real_Kind(Item_Kind k) { return k == Item_Kind::Real4 || k == Item_Kind::Real8; }

// One descriptor, group parenthesis or literal of a format text.
struct Format_Node {
    Edit edit = Edit::X;
    int repeat = 1;   // data descriptors, groups and '/'
    int w = -1;       // field width; -1 when absent
    int d = -1;       // digits after the point (I: minimum digits m); -1 when absent
    int e = -1;       // exponent digits; -1 when absent
    int n = 0;        // X, T, TL, TR positions; scale factor of P
    std::string text; // literal
};

struct Format_Program {
    std::vector<Format_Node> nodes;  // what lies inside the outermost parentheses
    std::size_t reversion = 0;       // where control goes back when the list outlasts the format
    bool has_data = false;
};

// Runs one I/O statement and turns an exception thrown inside it (memory exhausted by a huge
// list, record or text) into an error result, so that nothing thrown leaves the run-time.
template <class Statement>
Io_Result Guarded(Statement&& statement) {
    try {
        return statement();
    } catch (const std::bad_alloc&) {
        return {Io_Result::No_Memory, "not enough memory for the I/O statement"};
    } catch (const std::exception& e) {
        return {Io_Result::Io_Failure, std::string("I/O statement failed: ") + e.what()};
    }
}

// The parsed form of a format text (cached by text); nullptr with `result` set on a bad text.
std::shared_ptr<const Format_Program> Parse_Format(std::string_view text, Io_Result& result);

// Position in a format program during one I/O statement.
struct Format_Cursor {
    const Format_Program* program = nullptr;
    std::size_t index = 0;
    int data_left = 0;  // repeats left of the data descriptor at `index`
    std::vector<std::pair<std::size_t, int>> groups;  // open groups: begin index, repeats left
    bool data_since_reversion = true;
};

enum class Step { Data, Stop, Error };

// Walks to the next data descriptor, handing every control descriptor met on the way to
// `control(node) -> Io_Result` and every reversion to `new_record() -> Io_Result`. With no
// items left, stops at the next data descriptor, a colon or the end of the format.
template <class Control, class New_Record>
Step Next_Data(Format_Cursor& c, bool items_left, const Format_Node*& out, Io_Result& result, Control&& control,
               New_Record&& new_record) {
    const std::vector<Format_Node>& nodes = c.program->nodes;
    while (true) {
        if (c.data_left > 0) {
            if (!items_left) return Step::Stop;
            out = &nodes[c.index];
            if (--c.data_left == 0) ++c.index;
            c.data_since_reversion = true;
            return Step::Data;
        }
        if (c.index >= nodes.size()) {
            if (!items_left) return Step::Stop;
            if (!c.program->has_data || !c.data_since_reversion) {
                result = {Io_Result::Bad_Format, "no data edit descriptor in the format for the remaining items"};
                return Step::Error;
            }
            result = new_record();
            if (!result.ok()) return Step::Error;
            c.index = c.program->reversion;
            c.groups.clear();
            c.data_since_reversion = false;
            continue;
        }
        const Format_Node& node = nodes[c.index];
        if (Is_Data(node.edit)) {
            c.data_left = node.repeat;
            continue;
        }
        switch (node.edit) {
            case Edit::Group_Begin:
                c.groups.emplace_back(c.index, node.repeat);
                ++c.index;
                break;
            case Edit::Group_End:
                if (!c.groups.empty() && --c.groups.back().second > 0) {
                    c.index = c.groups.back().first + 1;
                } else {
                    if (!c.groups.empty()) c.groups.pop_back();
                    ++c.index;
                }
                break;
            case Edit::Colon:
                if (!items_left) return Step::Stop;
                ++c.index;
                break;
            default:
                result = control(node);
                if (!result.ok()) return Step::Error;
                ++c.index;
                break;
        }
    }
}

// Decimal digits of a finite value: |v| = 0.digits x 10^exponent, digits without leading zeros
// (empty for zero). Rounding is to nearest on the exact binary value (ties to even), as C's printf.
struct Decimal {
    std::string digits;
    int exponent = 0;
};
// |v| rounded to `significant` digits (>= 1).
Decimal Round_Significant(double v, int significant);
// |v| rounded at `places` digits after the decimal point (places may be negative).
Decimal Round_Places(double v, int places);

// Real output editing shared by formatted and list-directed output.
struct Real_Edit {
    Edit edit = Edit::F;  // F, E, EN, ES, D or G
    int w = 0, d = 0, e = -1;
    int scale = 0;
    bool plus = false;    // SP in effect
    bool single = false;  // a REAL(4) value: G chooses its form in single precision
    int reduce_e = 0;     // digits fewer in the E form of G (1 for list-directed output)
};
// nullopt when the E form (of E, D or G) meets a scale factor outside -d < k <= d + 1, which
// gfortran reports as a format error.
std::optional<std::string> Edit_Real(double v, const Real_Edit& edit);

// The records of an input statement: an internal text (records separated by '\n'; the
// text "" is one empty record) or the next lines of a unit.
struct Input_Records {
    std::string_view text;
    std::size_t offset = 0;
    bool text_done = false;
    int unit = -1;  // >= 1: read from this unit instead of the text
    Io_Result Next(std::string& record);
    // The next record as a view: of the text itself, or of `buffer` for a unit's line.
    Io_Result Next_View(std::string_view& record, std::string& buffer);
};

// The record buffer of an input statement, lent by the last statement that finished, so that
// reading record after record makes no allocation; a statement started inside another one lends
// and takes back in the same way.
struct Lent_Record {
    std::string record;
    static std::string& Spare() {
        static thread_local std::string spare;
        return spare;
    }
    Lent_Record() { record.swap(Spare()); }
    ~Lent_Record() { record.swap(Spare()); }
    Lent_Record(const Lent_Record&) = delete;
    Lent_Record& operator=(const Lent_Record&) = delete;
};

// The largest exponent (of either sign) a real input value may carry. gfortran refuses
// 10000 and more in formatted input; list-directed input refuses 100000 and more, where
// gfortran would read Inf or 0 (a number like that is a damaged field, not a value), and
// reads the exponents between as gfortran does (Inf or 0).
inline constexpr long Max_Formatted_Exponent = 9999;
inline constexpr long Max_List_Exponent = 99999;

// Input conversion of one field (blanks already dealt with) into an item; false on bad input.
// Reals: an optional sign, digits with an optional point (none: the last `implied` digits are
// decimals), an optional exponent (E, D or Q and/or a sign) of at most `max_exponent` in
// magnitude, or Inf, Infinity, NaN; an empty field is zero; without an exponent the value is
// divided by 10^scale.
bool Parse_Real(std::string_view field, int implied, int scale, const In_Item& item, long max_exponent);
// The conversion Parse_Real makes of a field whose digits mean what they say (the mantissa, a
// minus sign and an exponent after an e as they stand): defined here so that the list reader's
// plain values take it without a call.
// The whole text as a number of the item's kind; false (nothing stored) when std::from_chars
// does not take all of it or finds it out of range.
inline bool Convert_Real_Text(std::string_view text, const In_Item& item) {
    const char* const end = text.data() + text.size();
    if (item.kind == Item_Kind::Real4) {
        float value = 0.0f;
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || stop != end) return false;
        *static_cast<float*>(item.target) = value;
    } else {
        double value = 0.0;
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || stop != end) return false;
        *static_cast<double*>(item.target) = value;
    }
    return true;
}
// Integers: an optional sign and digits; an empty field is zero. `overflow` tells a value
// outside the item's range from bad syntax.
inline bool Parse_Integer(std::string_view field, const In_Item& item, bool& overflow) {
    overflow = false;
    long long value = 0;
    if (!field.empty()) {
        std::size_t i = 0;
        const bool negative = field[0] == '-';
        if (field[0] == '-' || field[0] == '+') ++i;
        if (i == field.size()) return false;
        const unsigned long long limit = item.kind == Item_Kind::Integer4
                                             ? (negative ? 2147483648ULL : 2147483647ULL)
                                             : (negative ? 9223372036854775808ULL : 9223372036854775807ULL);
        unsigned long long magnitude = 0;
        for (; i < field.size(); ++i) {
            if (field[i] < '0' || field[i] > '9') return false;
            magnitude = magnitude * 10 + static_cast<unsigned long long>(field[i] - '0');
            if (magnitude > limit) {
                overflow = true;
                return false;
            }
        }
        value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    }
    if (item.kind == Item_Kind::Integer4) *static_cast<int*>(item.target) = static_cast<int>(value);
    else *static_cast<long long*>(item.target) = value;
    return true;
}
// Logicals: optional blanks, an optional '.', then T or F (either case); the rest is ignored.
bool Parse_Logical(std::string_view field, const In_Item& item);
// Stores a text in a character item: cut or blank-padded to its declared length, kept
// without trailing blanks.
void Store_Text(std::string_view text, const In_Item& item);
const char* Kind_Name(Item_Kind kind);
std::string Edit_Integer(long long v, int w, int m, bool plus);

}  // namespace runtime::detail
