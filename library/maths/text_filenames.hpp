// Substring search, replacement and file-name pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace LTMD_Text_Utilities {

// Searched texts `t` and `s` are taken without their trailing blanks; an empty searched
// text occurs nowhere.

// Non-overlapping occurrences of t in the string: "ab" occurs 3 times in "ababab".
int Count_Occurrences(std::string_view string, std::string_view t);

// The string before the last occurrence of t, or the whole trimmed string when t does
// not occur: "dir1/dir2/file" with "/" gives "dir1/dir2".
std::string Text_Before_Last(std::string_view string, std::string_view t);

// The string after the first character of the last occurrence of t ("a::b" with "::"
// gives ":b"), or the whole string when t does not occur.
void Text_After_Last(std::string_view string, std::string_view t, std::string& result);

// The path up to its last directory separator, "/" or "\" ("C:\data\run1\scan.dat" gives
// "C:\data\run1"), or the whole path when it has none.
void Directory_Part(std::string_view path, std::string& result);

// The name from its last "." ("scan.old.dat" gives ".dat", or "dat" without the point);
// blank when the name has no point.
void File_Extension(std::string_view name, std::string& result, bool with_dot = true);

// Every occurrence of s in the string replaced by r (r with its trailing blanks). When r
// contains s the string is cut once at the occurrences of s and rebuilt, each piece held
// in 1024 characters; two occurrences more than 1024 columns apart set the warning text.
// `length` is the string's declared length: the text is cut to it after every replacement
// (no cut when absent). Without a length, replacements that keep forming new occurrences
// stop after 10000 with a warning. The warning is blank otherwise.
void Replace_Substring(std::string& string, std::string_view s, std::string_view r, std::string& warning,
                       std::optional<std::size_t> length = std::nullopt);

}  // namespace LTMD_Text_Utilities
