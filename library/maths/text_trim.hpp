// Blank trimming of fixed-length texts: one home for every module of the library.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace LTMD_Text_Utilities {

// The text without its trailing blanks (its trimmed length).
inline std::string_view Trim_Right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The text without its leading blanks.
inline std::string_view Trim_Left(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// The text without its leading and trailing blanks.
inline std::string_view Trim_Blanks(std::string_view s) { return Trim_Left(Trim_Right(s)); }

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
