// Directory test and date-time stamp of file headers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace LTMD_Directory_Date_Time {

inline constexpr std::size_t Directory_Name_Length = 512;

// Working texts of the last call: the directory name (512 characters at most), the date as
// yyyymmdd and the time as hhmmss.sss, both in local time; each thread has its own.
inline thread_local std::string Directory_Name;
inline thread_local std::string Date_Text;
inline thread_local std::string Time_Text;

// True when the name, cut to 512 characters and ended by a directory separator (a backslash is
// appended unless it ends in one), names an existing directory; a blank name, an ordinary file
// or a name that cannot be inquired about gives false. "\" and "/" both separate directories.
bool Directory_Exists(std::string_view name);

// Reads the clock into Date_Text and Time_Text. With unit, writes an empty line and
// " => Date: dd/mm/yyyy  Time: hh:mm:ss.sss" to it; with text, stores
// "#   Date: dd/mm/yyyy  Time: hh:mm:ss.sss" (40 characters) cut to the caller's declared
// length text_length, without trailing blanks. Both show the same instant.
void Write_Date_Time_Line(std::optional<int> unit = std::nullopt, std::string* text = nullptr,
                          std::size_t text_length = 40);

namespace detail {
// The two texts of a given local time (milliseconds 0-999).
void Set_Date_Time_Texts(int year, int month, int day, int hour, int minute, int second, int millisecond);
// The stamps built from Date_Text and Time_Text.
std::string Date_Time_Line();
std::string Date_Time_Comment();
}  // namespace detail

}  // namespace LTMD_Directory_Date_Time
