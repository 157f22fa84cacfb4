// Formatted output for files that are read back as data: the fields of Write whose text would
// not read back to the value widened until it does.
#pragma once

#include "platform/runtime/format.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

namespace detail {

// Format_Items with the REAL fields of Write_Keeping_Digits.
Io_Result Format_Items_Keeping_Digits(std::vector<std::string>& records, std::string_view format,
                                      const std::vector<Out_Item>& items);

}  // namespace detail

// Write for files that are read back as data: a REAL item edited by F, E, D, EN, ES or G whose
// text would not read back (list-directed) to the item's single-precision value takes the
// further decimals it needs where a text of at most seven significant digits reads back to
// it (so every value read from such a text comes back), and its field widens by the columns
// they need beyond its leading blanks (one blank is kept where the field had one). A value
// only more digits give back (arithmetic noise: 0.33333334, 29.999998) keeps the field's
// rounding; a field it overflows (stars) widens to hold it. A field whose text reads back
// to the value is written as Write writes it.
template <class... A>
Io_Result Write_Keeping_Digits(int unit, std::string_view format, const A&... items) {
    std::vector<std::string> records;
    Io_Result r = detail::Format_Items_Keeping_Digits(records, format, detail::Out_List(items...));
    if (!r.ok()) return r;
    return detail::Write_Records(unit, records);
}

// Format with the fields of Write_Keeping_Digits.
template <class... A>
std::string Format_Keeping_Digits(std::string_view format, const A&... items) {
    std::vector<std::string> records;
    detail::Format_Items_Keeping_Digits(records, format, detail::Out_List(items...));
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) text.push_back('\n');
        text += records[i];
    }
    return text;
}

}  // namespace runtime
