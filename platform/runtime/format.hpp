// Formatted I/O of the run-time: Fortran edit-descriptor texts and list-directed records.
//
// A format text such as "(4I4,2F12.4,3(1X,A))" drives the conversion of a list of items, as a
// Fortran WRITE or READ statement would; the rules (leading zeros, "-0.000", exponent forms,
// reversion, padding of short records, list-directed widths) are those of gfortran 12.
// List items: int, long long (and other integers), float (REAL(4)), double (REAL(8)), bool
// (LOGICAL), texts (std::string, std::string_view, const char*), Fixed(...) texts of declared
// length, and arrays of these (std::vector, std::array, std::span, C arrays), which supply their
// elements in order. Parsed format texts are cached, so a text used in a loop is parsed once.
// Nothing here throws or prints; failures come back in the Io_Result (iostat > 0, -1 at end).
#pragma once

#include "platform/runtime/units.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace runtime {

// Bounds on format texts. A text beyond them is refused (Bad_Format) while it is parsed, before
// anything is written, read or allocated for it, so no format can exhaust memory or time.
// Field width w, digits d (I: minimum digits m), exponent digits e, X/T/TL/TR positions and
// the scale factor |k| of kP: at most Max_Format_Field.
inline constexpr int Max_Format_Field = 10000;
// Repeat count of a descriptor, a group or a '/'.
inline constexpr int Max_Format_Repeat = 100000;
// Parentheses open at once, the outermost pair included.
inline constexpr int Max_Format_Nesting = 100;
// Steps of one pass through the format, repeats multiplied out: a descriptor, group
// parenthesis or record counts 1 for every time it is met, a literal its length, X, TR and
// TL their positions. "(100000(100000('a')))" would take 10^10 and is refused; a pass that
// lists data, as "(1000(1X,10F8.3))" at 13,000, is far inside.
inline constexpr long long Max_Format_Steps = 10000000;
// Records one formatted output statement may make, its passes through the format together:
// far above any listing (a million-point pattern at ten values a record makes 100,000), low
// enough that a format of nested slashes cannot fill memory. Beyond it the statement fails
// with No_Memory; a write to a unit then writes nothing.
inline constexpr std::size_t Max_Statement_Records = 4000000;

// A text output as CHARACTER(len=length): cut or padded with blanks to that length.
struct Fixed_Text_Out {
    std::string_view text;
    int length;
};

// A CHARACTER(len=length) variable for reads: A editing and list-directed values see that
// length; the text is stored without trailing blanks.
struct Fixed_Text_In {
    std::string* text;
    int length;
};

inline Fixed_Text_Out Fixed(std::string_view text, int length) { return {text, length}; }
inline Fixed_Text_In Fixed(std::string& text, int length) { return {&text, length}; }

namespace detail {

enum class Item_Kind : unsigned char { Integer4, Integer8, Real4, Real8, Logical, Character };

// One list item of an output statement.
struct Out_Item {
    Item_Kind kind = Item_Kind::Integer4;
    long long integer = 0;
    double real = 0.0;  // a float item keeps its own value (converted exactly)
    bool logical = false;
    std::string_view text;
    int length = -1;  // declared length of a Fixed text, -1 for the text's own length
};

// One list item of an input statement: where the value goes.
struct In_Item {
    Item_Kind kind = Item_Kind::Integer4;
    void* target = nullptr;
    int length = -1;  // declared length of a text variable, -1 when it has none
};

template <class T>
concept Text_Like = std::is_convertible_v<const T&, std::string_view>;

template <class T>
concept Item_Range = !Text_Like<T> && requires(T& r) {
    std::begin(r);
    std::end(r);
};

inline void Add_Out(std::vector<Out_Item>& items, bool v) { items.push_back({Item_Kind::Logical, 0, 0.0, v, {}, -1}); }
inline void Add_Out(std::vector<Out_Item>& items, float v) {
    items.push_back({Item_Kind::Real4, 0, static_cast<double>(v), false, {}, -1});
}
inline void Add_Out(std::vector<Out_Item>& items, double v) { items.push_back({Item_Kind::Real8, 0, v, false, {}, -1}); }
inline void Add_Out(std::vector<Out_Item>& items, Fixed_Text_Out v) {
    items.push_back({Item_Kind::Character, 0, 0.0, false, v.text, v.length});
}
inline void Add_Out(std::vector<Out_Item>& items, Fixed_Text_In v) {
    items.push_back({Item_Kind::Character, 0, 0.0, false, *v.text, v.length});
}
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
void Add_Out(std::vector<Out_Item>& items, T v) {
    const Item_Kind kind = sizeof(T) <= 4 ? Item_Kind::Integer4 : Item_Kind::Integer8;
    items.push_back({kind, static_cast<long long>(v), 0.0, false, {}, -1});
}
template <Text_Like T>
void Add_Out(std::vector<Out_Item>& items, const T& v) {
    items.push_back({Item_Kind::Character, 0, 0.0, false, std::string_view(v), -1});
}
template <Item_Range R>
void Add_Out(std::vector<Out_Item>& items, const R& range) {
    for (const auto& element : range) Add_Out(items, element);
}

inline void Add_In(std::vector<In_Item>& items, bool& v) { items.push_back({Item_Kind::Logical, &v, -1}); }
inline void Add_In(std::vector<In_Item>& items, float& v) { items.push_back({Item_Kind::Real4, &v, -1}); }
inline void Add_In(std::vector<In_Item>& items, double& v) { items.push_back({Item_Kind::Real8, &v, -1}); }
inline void Add_In(std::vector<In_Item>& items, int& v) { items.push_back({Item_Kind::Integer4, &v, -1}); }
inline void Add_In(std::vector<In_Item>& items, long long& v) { items.push_back({Item_Kind::Integer8, &v, -1}); }
inline void Add_In(std::vector<In_Item>& items, std::string& v) { items.push_back({Item_Kind::Character, &v, -1}); }
inline void Add_In(std::vector<In_Item>& items, Fixed_Text_In v) {
    items.push_back({Item_Kind::Character, v.text, v.length});
}
template <class T>
    requires(!Text_Like<T> && requires(T& r) { Add_In(std::declval<std::vector<In_Item>&>(), *std::begin(r)); })
void Add_In(std::vector<In_Item>& items, T& range) {
    for (auto& element : range) Add_In(items, element);
}

template <class... A>
std::vector<Out_Item> Out_List(const A&... args) {
    std::vector<Out_Item> items;
    (Add_Out(items, args), ...);
    return items;
}

// An item that is one value (not a range of them): its list entry is known without storage.
template <class T>
concept Single_In = requires(std::vector<In_Item>& items, T& v) { Add_In(items, v); } &&
                    (Text_Like<T> || !requires(T& r) { std::begin(r); });

template <class T>
In_Item Single_In_Item(T& v) {
    if constexpr (std::same_as<T, bool>) return {Item_Kind::Logical, &v, -1};
    else if constexpr (std::same_as<T, float>) return {Item_Kind::Real4, &v, -1};
    else if constexpr (std::same_as<T, double>) return {Item_Kind::Real8, &v, -1};
    else if constexpr (std::same_as<T, int>) return {Item_Kind::Integer4, &v, -1};
    else if constexpr (std::same_as<T, long long>) return {Item_Kind::Integer8, &v, -1};
    else if constexpr (std::same_as<T, std::string>) return {Item_Kind::Character, &v, -1};
    else if constexpr (std::same_as<T, Fixed_Text_In>) return {Item_Kind::Character, v.text, v.length};
    else static_assert(sizeof(T) == 0, "an input item of a kind the run time does not read");
}

// The input list of a statement. A list of single values is held in place (an array), so
// that reading a record into a few variables makes no allocation; a list with ranges in it
// is built in a vector.
template <class... A>
auto In_List(A&&... refs) {
    if constexpr ((Single_In<std::remove_reference_t<A>> && ...) && sizeof...(A) > 0) {
        return std::array<In_Item, sizeof...(A)>{Single_In_Item(refs)...};
    } else {
        std::vector<In_Item> items;
        (Add_In(items, refs), ...);
        return items;
    }
}

Io_Result Format_Items(std::vector<std::string>& records, std::string_view format, const std::vector<Out_Item>& items);
Io_Result Read_Text_Items(std::string_view text, std::string_view format, std::span<const In_Item> items);
Io_Result Read_Unit_Items(int unit, std::string_view format, std::span<const In_Item> items);
Io_Result List_Items(std::vector<std::string>& records, const std::vector<Out_Item>& items);
Io_Result Write_Records(int unit, const std::vector<std::string>& records);
// With `nulls`, also records which items were left unchanged (see Read_List_Nulls).
Io_Result Read_List_Text_Items(std::string_view text, std::span<const In_Item> items,
                               std::vector<bool>* nulls = nullptr);
Io_Result Read_List_Unit_Items(int unit, std::span<const In_Item> items, std::vector<bool>* nulls = nullptr);

}  // namespace detail

// Formats the items with a format text into records (lines without '\n').
template <class... A>
Io_Result Format_Records(std::vector<std::string>& records, std::string_view format, const A&... items) {
    return detail::Format_Items(records, format, detail::Out_List(items...));
}

// Formats the items with a format text; records are joined with '\n'. On a fault (bad format,
// item of the wrong kind for its descriptor) the text holds what was formatted before it.
template <class... A>
std::string Format(std::string_view format, const A&... items) {
    std::vector<std::string> records;
    detail::Format_Items(records, format, detail::Out_List(items...));
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) text.push_back('\n');
        text += records[i];
    }
    return text;
}

// Writes the items with a format text to a unit, one line per record.
template <class... A>
Io_Result Write(int unit, std::string_view format, const A&... items) {
    std::vector<std::string> records;
    Io_Result r = detail::Format_Items(records, format, detail::Out_List(items...));
    if (!r.ok()) return r;
    return detail::Write_Records(unit, records);
}

// Reads the items from a text (an internal file: records separated by '\n') with a format text.
template <class... A>
Io_Result Read(std::string_view text, std::string_view format, A&&... targets) {
    return detail::Read_Text_Items(text, format, detail::In_List(targets...));
}

// Reads the items from the next records of a unit with a format text.
template <class... A>
Io_Result Read(int unit, std::string_view format, A&&... targets) {
    return detail::Read_Unit_Items(unit, format, detail::In_List(targets...));
}

// The list-directed record of the items, as gfortran writes it (one record, never wrapped).
template <class... A>
std::string Format_List(const A&... items) {
    std::vector<std::string> records;
    detail::List_Items(records, detail::Out_List(items...));
    return records.empty() ? std::string() : records.front();
}

// Writes the items list-directed to a unit.
template <class... A>
Io_Result Write_List(int unit, const A&... items) {
    std::vector<std::string> records;
    Io_Result r = detail::List_Items(records, detail::Out_List(items...));
    if (!r.ok()) return r;
    return detail::Write_Records(unit, records);
}

// List-directed read from a text (records separated by '\n'): values separated by blanks,
// commas or ends of records, r*value repeats, null values leave items unchanged, '/' ends.
template <class... A>
Io_Result Read_List(std::string_view text, A&&... targets) {
    return detail::Read_List_Text_Items(text, detail::In_List(targets...));
}

// One value of a list-directed record, converted as Read_List converts it, for readers that
// split their records themselves: false, with the item unchanged, for a text Read_List would
// not take as a single value of the item's kind (empty, quoted, a repeat count, a separator,
// bad syntax, out of range); such a reader then reads the record with Read_List.
bool Read_List_Value(std::string_view text, int& value);
bool Read_List_Value(std::string_view text, float& value);
bool Read_List_Value(std::string_view text, double& value);

// List-directed read from the next records of a unit.
template <class... A>
Io_Result Read_List(int unit, A&&... targets) {
    return detail::Read_List_Unit_Items(unit, detail::In_List(targets...));
}

// Read_List that also tells which items it left unchanged: nulls[i] is true for an item met
// by a null value (the empty one of "1,,3" or ",5", each of "2*"), an item after the '/'
// that ended the list, and an item the read never reached (end of file, bad value); false
// for an item given a value. Array targets have one entry per element.
template <class... A>
Io_Result Read_List_Nulls(std::string_view text, std::vector<bool>& nulls, A&&... targets) {
    return detail::Read_List_Text_Items(text, detail::In_List(targets...), &nulls);
}

template <class... A>
Io_Result Read_List_Nulls(int unit, std::vector<bool>& nulls, A&&... targets) {
    return detail::Read_List_Unit_Items(unit, detail::In_List(targets...), &nulls);
}

// Appends v as the edit descriptor Fw.d writes it (no sign or scale control), for lines built in
// a loop into a kept buffer. A finite value whose digits fill the field exactly or with leading
// blanks is converted directly, with the digits of the formatted write and no allocation once
// `out` has room; any other value (too wide, not finite) takes the formatted write.
void Append_Fixed(std::string& out, double v, int w, int d);
// The direct conversion of Append_Fixed alone: false, with nothing appended, where it cannot give
// the formatted write's text.
bool Append_Fixed_Direct(std::string& out, double v, int w, int d);
// Appends v as Append_Fixed does when its text leaves a blank before the digits; a value whose
// digits fill the field or overflow it (asterisks) is written as one blank and the columns its
// digits need, with the same decimals. For files read back as numbers separated by blanks, in
// which a full field would run into the one before it and asterisks read as nothing.
void Append_Fixed_Apart(std::string& out, double v, int w, int d);
// Appends v as the edit descriptor Iw writes it, directly when its digits fit the field (w
// asterisks otherwise, from the formatted write).
void Append_Integer(std::string& out, long long v, int w);

}  // namespace runtime
