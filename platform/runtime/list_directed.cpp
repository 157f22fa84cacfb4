// List-directed output and input, with gfortran's widths, forms and value syntax.
#include "platform/runtime/format_internal.hpp"

#include <cctype>
#include <type_traits>

namespace runtime::detail {

namespace {

// One list-directed item as gfortran writes it (without the separator before it).
std::string List_Item_Text(const Out_Item& item) {
    switch (item.kind) {
        case Item_Kind::Integer4: return Edit_Integer(item.integer, 11, -1, false);
        case Item_Kind::Integer8: return Edit_Integer(item.integer, 20, -1, false);
        case Item_Kind::Logical: return item.logical ? "T" : "F";
        case Item_Kind::Character: {
            std::string s(item.text);
            if (item.length >= 0) s.resize(static_cast<std::size_t>(item.length), ' ');
            return s;
        }
        case Item_Kind::Real4: return Edit_Real(item.real, {Edit::G, 16, 9, 2, 1, false, true, 1}).value_or("");
        case Item_Kind::Real8: return Edit_Real(item.real, {Edit::G, 25, 17, 3, 1, false, false, 1}).value_or("");
    }
    return {};
}

bool Is_Blank(char c) { return c == ' ' || c == '\t'; }
bool Ends_Value(char c) { return Is_Blank(c) || c == ',' || c == ';' || c == '/'; }

// The largest repeat count gfortran takes in list input; a larger one is an error.
constexpr int Max_Repeat = 200000000;

// Whether a list-directed real has a digit before its exponent, or is a word (Inf, NaN) that
// Parse_Real judges. gfortran refuses ".", "+", "-" and "-." here, although formatted input
// reads such fields as zero.
bool Has_Real_Mantissa(std::string_view t) {
    std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && std::isalnum(static_cast<unsigned char>(t[i]));
}

// A value, null value or slash of a list-directed record. The text of a value is a view of the
// record it stands in, or of the scanner's buffer for a quoted text.
struct Token {
    enum class Kind { Value, Null, Slash } kind = Kind::Null;
    std::string_view text;
    bool quoted = false;
};

// Splits the records of a list-directed read into values: blanks, commas (or semicolons) and
// ends of records separate; r*c repeats c, r* gives r null values; a comma with no value
// before it is a null value; quoted texts may run on over records. The records of an internal
// text are views of it; those of a unit are read into a lent buffer, so that reading a list
// makes no allocation unless it holds a quoted text.
struct List_Scanner {
    Input_Records& source;
    std::string& buffer;
    std::string_view record;
    std::size_t pos = 0;
    bool separator_pending = false;  // a comma just after a value belongs to that value
    int repeat_left = 0;
    Token repeated;
    std::string quoted_text;

    Io_Result Start() { return source.Next_View(record, buffer); }

    Io_Result Next_Record() {
        pos = 0;
        return source.Next_View(record, buffer);
    }

    Io_Result Quoted() {
        quoted_text.clear();
        const char quote = record[pos++];
        while (true) {
            if (pos >= record.size()) {
                Io_Result r = Next_Record();  // a text runs on into the next record
                if (!r.ok()) return r;
                continue;
            }
            const char c = record[pos++];
            if (c == quote) {
                if (pos < record.size() && record[pos] == quote) {
                    quoted_text.push_back(quote);
                    ++pos;
                    continue;
                }
                return {};
            }
            quoted_text.push_back(c);
        }
    }

    Io_Result Next(Token& token) {
        token = Token{};
        if (repeat_left > 0) {
            --repeat_left;
            token = repeated;
            return {};
        }
        while (true) {
            while (pos < record.size() && Is_Blank(record[pos])) ++pos;
            if (pos >= record.size()) {
                Io_Result r = Next_Record();
                if (!r.ok()) return r;
                continue;
            }
            const char c = record[pos];
            if (c == ',' || c == ';') {
                ++pos;
                if (separator_pending) {
                    separator_pending = false;
                    continue;
                }
                token.kind = Token::Kind::Null;
                return {};
            }
            if (c == '/') {
                token.kind = Token::Kind::Slash;
                return {};
            }
            break;
        }
        separator_pending = true;
        // A repeat count: digits followed by '*'.
        std::size_t end = pos;
        while (end < record.size() && std::isdigit(static_cast<unsigned char>(record[end]))) ++end;
        int repeat = 1;
        if (end > pos && end < record.size() && record[end] == '*') {
            const std::string count(record.substr(pos, end - pos));
            repeat = count.size() > 9 ? Max_Repeat + 1 : std::stoi(count);
            if (repeat <= 0) return {Io_Result::Bad_Value, "zero repeat count in list input"};
            if (repeat > Max_Repeat)
                return {Io_Result::Bad_Value, "repeat count in list input larger than " + std::to_string(Max_Repeat) + ": " +
                                                  (count.size() <= 20 ? count : count.substr(0, 20) + "...")};
            pos = end + 1;
            if (pos >= record.size() || Ends_Value(record[pos])) {
                token.kind = Token::Kind::Null;
                return Repeat(token, repeat);
            }
        }
        token.kind = Token::Kind::Value;
        if (record[pos] == '\'' || record[pos] == '"') {
            token.quoted = true;
            Io_Result r = Quoted();
            if (!r.ok()) return r;
            token.text = quoted_text;
        } else {
            const std::size_t start = pos;
            while (pos < record.size() && !Ends_Value(record[pos])) ++pos;
            token.text = record.substr(start, pos - start);
        }
        return Repeat(token, repeat);
    }

    Io_Result Repeat(const Token& token, int repeat) {
        if (repeat > 1) {
            repeated = token;
            repeat_left = repeat - 1;
        }
        return {};
    }
};

Io_Result Read_List_Items(Input_Records& source, std::span<const In_Item> items, std::vector<bool>* nulls) {
    // Every item counts as null until a value is stored in it.
    if (nulls) nulls->assign(items.size(), true);
    Lent_Record lent;
    List_Scanner scanner{source, lent.record, {}, 0, false, 0, {}, {}};
    Io_Result result = scanner.Start();
    if (!result.ok()) return result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Token token;
        result = scanner.Next(token);
        if (!result.ok()) return result;
        if (token.kind == Token::Kind::Slash) return {};
        if (token.kind == Token::Kind::Null) continue;
        const In_Item& item = items[i];
        bool good = true;
        bool overflow = false;
        switch (item.kind) {
            case Item_Kind::Character: Store_Text(token.text, item); break;
            case Item_Kind::Logical: good = !token.quoted && Parse_Logical(token.text, item); break;
            case Item_Kind::Integer4:
            case Item_Kind::Integer8: good = !token.quoted && Parse_Integer(token.text, item, overflow); break;
            case Item_Kind::Real4:
            case Item_Kind::Real8:
                good = !token.quoted && Has_Real_Mantissa(token.text) && Parse_Real(token.text, 0, 0, item, Max_List_Exponent);
                break;
        }
        if (!good)
            return {Io_Result::Bad_Value, std::string("bad ") + Kind_Name(item.kind) + (overflow ? " (out of range)" : "") +
                                              " value for item " + std::to_string(i + 1) + " in list input: '" +
                                              std::string(token.text) + "'"};
        if (nulls) (*nulls)[i] = false;
    }
    return {};
}

}  // namespace

Io_Result List_Items(std::vector<std::string>& records, const std::vector<Out_Item>& items) {
    return Guarded([&]() -> Io_Result {
        records.clear();
        std::string record;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A blank opens the record and separates items, but not two texts in a row.
            const bool both_text = i > 0 && items[i].kind == Item_Kind::Character && items[i - 1].kind == Item_Kind::Character;
            if (!both_text) record.push_back(' ');
            record += List_Item_Text(items[i]);
        }
        records.push_back(std::move(record));
        return {};
    });
}

namespace {

// Whether the text is one unquoted value to Read_List: nothing it splits at, repeats or ends on.
bool Single_Value_Text(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (Ends_Value(c) || c == '*' || c == '\'' || c == '"') return false;
    return true;
}

// Whether the text is a plain decimal: an optional sign, digits with at most one point, at least
// one digit, nothing else. Parse_Real converts such a text (a value of the list, no exponent) by
// from_chars as it stands, so a reader of a file's values may take that conversion first.
bool Plain_Decimal(std::string_view text) {
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    bool point = false, digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    return digit;
}

template <class T>
bool Read_Value(std::string_view text, T& value, Item_Kind kind) {
    // An integer: Parse_Integer refuses every character that Single_Value_Text refuses, and
    // only the empty text needs refusing before it.
    if constexpr (std::is_same_v<T, int>) {
        if (text.empty()) return false;
        T converted{};
        bool overflow = false;
        if (!Parse_Integer(text, In_Item{kind, &converted, -1}, overflow)) return false;
        value = converted;
        return true;
    } else if (Plain_Decimal(text)) {
        // A plain decimal real: the conversion Parse_Real would make, without its scans.
        T converted{};
        if (Convert_Real_Text(text.substr(text[0] == '+' ? 1 : 0), In_Item{kind, &converted, -1})) {
            value = converted;
            return true;
        }
    }
    if (!Single_Value_Text(text)) return false;
    T converted{};
    const In_Item item{kind, &converted, -1};
    bool overflow = false;
    const bool good = kind == Item_Kind::Integer4 ? Parse_Integer(text, item, overflow)
                                                  : Has_Real_Mantissa(text) && Parse_Real(text, 0, 0, item, Max_List_Exponent);
    if (good) value = converted;
    return good;
}

}  // namespace

Io_Result Read_List_Text_Items(std::string_view text, std::span<const In_Item> items, std::vector<bool>* nulls) {
    Input_Records source;
    source.text = text;
    return Guarded([&] { return Read_List_Items(source, items, nulls); });
}

Io_Result Read_List_Unit_Items(int unit, std::span<const In_Item> items, std::vector<bool>* nulls) {
    Input_Records source;
    source.unit = unit;
    return Guarded([&] { return Read_List_Items(source, items, nulls); });
}

}  // namespace runtime::detail

namespace runtime {

bool Read_List_Value(std::string_view text, int& value) { return detail::Read_Value(text, value, detail::Item_Kind::Integer4); }
bool Read_List_Value(std::string_view text, float& value) { return detail::Read_Value(text, value, detail::Item_Kind::Real4); }
bool Read_List_Value(std::string_view text, double& value) { return detail::Read_Value(text, value, detail::Item_Kind::Real8); }

}  // namespace runtime
