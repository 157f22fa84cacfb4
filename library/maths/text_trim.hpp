// Blank trimming of fixed-length texts, shared by the text module's sources.
#pragma once

#include <string_view>

namespace LTMD_Text_Utilities::detail {

// The text without its trailing blanks (its trimmed length).
inline std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The text without its leading blanks.
inline std::string_view trim_left(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace LTMD_Text_Utilities::detail
