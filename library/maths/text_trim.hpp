// Trimming of texts: the suite's one family of trim rules (platform/runtime/text_trim.hpp),
// named in the text utilities, and the fixed-length form of a text.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/runtime/text_trim.hpp"

namespace LTMD_Text_Utilities {

// The trim family, defined in the run-time layer so that the platform shares it.
using runtime::Blank_Nul_Set;
using runtime::Blank_Set;
using runtime::Blank_Tab_Set;
using runtime::Line_End_Set;
using runtime::Trim_Blanks;
using runtime::Trim_Blanks_And_Tabs;
using runtime::Trim_Blanks_Tabs_And_Line_Break;
using runtime::Trim_Left;
using runtime::Trim_Left_Blanks_And_Tabs;
using runtime::Trim_Left_Of;
using runtime::Trim_Line_End;
using runtime::Trim_Right;
using runtime::Trim_Right_Blanks_And_Nul;
using runtime::Trim_Right_Blanks_And_Tabs;
using runtime::Trim_Right_Of;
using runtime::Trim_Right_White_Space;
using runtime::Trim_White_Space;
using runtime::White_Space_Set;

// The text as a fixed-length text of n characters, as an assignment to one stores it: cut
// after n characters or padded with blanks to n.
inline std::string Fixed_Length(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, std::min(s.size(), n)));
    out.resize(n, ' ');
    return out;
}

namespace detail {
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
inline std::string_view trim_right(std::string_view s) { return Trim_Right(s); }
inline std::string_view trim_left(std::string_view s) { return Trim_Left(s); }
}  // namespace detail

}  // namespace LTMD_Text_Utilities
