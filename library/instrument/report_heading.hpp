// The heading of the instrument and numor reports: a rule, the title line, a rule, a blank line.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"

namespace LTMD_Instrument_Data {

// The rule above and below a report's title (and under its tables): a blank, then 75 dashes.
inline const std::string Report_Rule = " " + std::string(75, '-');

// Writes the title line (format and items as runtime::Write takes them) between two rules,
// then a blank line.
template <class... Items>
void Write_Report_Heading(int unit, std::string_view format, const Items&... items) {
    runtime::Write(unit, "(A)", Report_Rule);
    runtime::Write(unit, format, items...);
    runtime::Write(unit, "(A)", Report_Rule);
    runtime::Write(unit, "(A)", " ");
}

}  // namespace LTMD_Instrument_Data
