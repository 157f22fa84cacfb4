// Formatted output for files that are read back as data: the fields of Write whose text would
// not read back to the value widened until it does.
#pragma once

#include "platform/runtime/format.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

namespace detail {

// Format_Items with the REAL fields of Write_Keeping_Digits, taking at most `digits`
// significant digits.
Io_Result Format_Items_Keeping_Digits(std::vector<std::string>& records, std::string_view format,
                                      const std::vector<Out_Item>& items, int digits);

}  // namespace detail

// The significant digits a widened field may take: seven by default (what a float carries, so
// every value read from a text of seven digits or fewer comes back); a file whose values were
// read with eight or nine digits asks for as many (nine give back every float). A unit keeps
// the count set for it until it is closed; a unit that is not connected takes the default.
inline constexpr int Default_Kept_Digits = 7;
inline constexpr int Most_Kept_Digits = 9;
void Set_Kept_Digits(int unit, int digits);
int Kept_Digits(int unit);

// Write for files that are read back as data: a REAL item edited by F, E, D, EN, ES or G whose
// text would not read back (list-directed) to the item's single-precision value takes the
// further decimals it needs where a text of at most seven significant digits (the unit's
// Kept_Digits) reads back to it (so every value read from such a text comes back), and its
// field widens by the columns they need beyond its leading blanks (one blank is kept where
// the field had one). A value
// only more digits give back (arithmetic noise: 0.33333334, 29.999998) keeps the field's
// rounding; a field it overflows (stars) widens to hold it. A field whose text reads back
// to the value is written as Write writes it.
template <class... A>
Io_Result Write_Keeping_Digits(int unit, std::string_view format, const A&... items) {
    std::vector<std::string> records;
    Io_Result r = detail::Format_Items_Keeping_Digits(records, format, detail::Out_List(items...), Kept_Digits(unit));
    if (!r.ok()) return r;
    return detail::Write_Records(unit, records);
}

// Format with the fields of Write_Keeping_Digits on a unit that keeps `digits` (a text that
// goes on such a unit later, as the MAGDOM lines of the control file do).
template <class... A>
std::string Format_Keeping_Digits_Of(int digits, std::string_view format, const A&... items) {
    std::vector<std::string> records;
    detail::Format_Items_Keeping_Digits(records, format, detail::Out_List(items...), digits);
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) text.push_back('\n');
        text += records[i];
    }
    return text;
}

// Format with the fields of Write_Keeping_Digits.
template <class... A>
std::string Format_Keeping_Digits(std::string_view format, const A&... items) {
    return Format_Keeping_Digits_Of(Default_Kept_Digits, format, items...);
}

}  // namespace runtime
