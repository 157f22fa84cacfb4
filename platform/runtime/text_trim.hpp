// Trimming of texts: the one family of trim rules of the suite, each rule named by what it
// drops. It lives in the run-time layer, the lowest of the tree, so that the run-time, the
// window kit and every library group use the same rules; the library's text utilities
// (library/maths/text_trim.hpp) name them in their own module.
#pragma once

#include <string_view>

namespace runtime {

// The sets of characters the rules drop. A blank is the space character alone; a tab, NUL, CR
// or LF is dropped only by a rule that names it.
inline constexpr std::string_view Blank_Set{" ", 1};
inline constexpr std::string_view Blank_Tab_Set{" \t", 2};
inline constexpr std::string_view Blank_Nul_Set{" \0", 2};
inline constexpr std::string_view Line_End_Set{" \t\r", 3};
inline constexpr std::string_view White_Space_Set{" \t\r\n", 4};

// The text without its trailing characters of the set.
inline std::string_view Trim_Right_Of(std::string_view s, std::string_view set) {
    while (!s.empty() && set.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

// The text without its leading characters of the set.
inline std::string_view Trim_Left_Of(std::string_view s, std::string_view set) {
    while (!s.empty() && set.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    return s;
}

// Blanks. The text without its trailing blanks (its trimmed length).
inline std::string_view Trim_Right(std::string_view s) { return Trim_Right_Of(s, Blank_Set); }

// The text without its leading blanks.
inline std::string_view Trim_Left(std::string_view s) { return Trim_Left_Of(s, Blank_Set); }

// The text without its leading and trailing blanks.
inline std::string_view Trim_Blanks(std::string_view s) { return Trim_Left(Trim_Right(s)); }

// Blanks and tabs.
inline std::string_view Trim_Right_Blanks_And_Tabs(std::string_view s) { return Trim_Right_Of(s, Blank_Tab_Set); }
inline std::string_view Trim_Left_Blanks_And_Tabs(std::string_view s) { return Trim_Left_Of(s, Blank_Tab_Set); }
inline std::string_view Trim_Blanks_And_Tabs(std::string_view s) {
    return Trim_Left_Blanks_And_Tabs(Trim_Right_Blanks_And_Tabs(s));
}

// Trailing blanks and NUL characters: a fixed-length text filled by a window or a binary file,
// which may pad with either.
inline std::string_view Trim_Right_Blanks_And_Nul(std::string_view s) { return Trim_Right_Of(s, Blank_Nul_Set); }

// The end of a line read from a text file: trailing blanks, tabs and the CR of a DOS line end.
inline std::string_view Trim_Line_End(std::string_view s) { return Trim_Right_Of(s, Line_End_Set); }

// A line as read with its line break: blanks and tabs at both ends, and the CR and LF of the
// break at its end.
inline std::string_view Trim_Blanks_Tabs_And_Line_Break(std::string_view s) {
    return Trim_Left_Blanks_And_Tabs(Trim_Right_Of(s, White_Space_Set));
}

// White space: blanks, tabs, CR and LF (not form feeds nor vertical tabs).
inline std::string_view Trim_Right_White_Space(std::string_view s) { return Trim_Right_Of(s, White_Space_Set); }
inline std::string_view Trim_White_Space(std::string_view s) {
    return Trim_Left_Of(Trim_Right_White_Space(s), White_Space_Set);
}

}  // namespace runtime
