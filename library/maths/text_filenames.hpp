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

// The string after the last occurrence of t ("a::b" with "::" gives "b"), or the whole
// string when t does not occur.
void Text_After_Last(std::string_view string, std::string_view t, std::string& result);

// The path up to its last directory separator, "/" or "\" ("C:\data\run1\scan.dat" gives
// "C:\data\run1"), or the whole path when it has none.
void Directory_Part(std::string_view path, std::string& result);

// The start of the file name of a path: just after its last directory separator ("/" or "\\"),
// 0 when it has none.
std::size_t File_Name_Start(std::string_view path);

// The position of the "." that begins the extension of the path's file name: its last "."
// after the last directory separator ("/" or "\"); npos when the file name has none, so that a
// "." in a folder's name is never an extension ("v1.2/pbso4" and "../yy" have none). The names
// "." and ".." of a folder have none either.
std::size_t Extension_Point(std::string_view path);

// The path without the extension of its file name ("run.1/scan.dat" gives "run.1/scan"); the
// whole path when its file name has none.
std::string_view Without_Extension(std::string_view path);

// The extension of the file name from its point ("scan.old.dat" gives ".dat", or "dat" without
// the point); blank when the file name has none (Extension_Point).
void File_Extension(std::string_view name, std::string& result, bool with_dot = true);

// Every occurrence of s in the string replaced by r (r with its trailing blanks), nothing else
// of the string changed but its trailing blanks. When r contains s the occurrences are
// replaced once, left to right; otherwise an occurrence formed across an inserted r is
// replaced as well. `length` is the string's declared length: the text is cut to it after
// every replacement (no cut when absent). Without a length, replacements that keep forming
// new occurrences stop after 10000 with a warning. The warning is blank otherwise.
void Replace_Substring(std::string& string, std::string_view s, std::string_view r, std::string& warning,
                       std::optional<std::size_t> length = std::nullopt);

}  // namespace LTMD_Text_Utilities
