// Directory test and date-time stamp of file headers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace LTMD_Directory_Date_Time {

// Working texts of the last call: the directory name (whole, ended by a backslash), the date as
// yyyymmdd and the time as hhmmss.sss, both in local time; each thread has its own.
inline thread_local std::string Directory_Name;
inline thread_local std::string Date_Text;
inline thread_local std::string Time_Text;

// True when the name, whole and without trailing blanks, names an existing directory; a blank
// name, an ordinary file or a name that cannot be inquired about gives false. A backslash is a
// character of the name (a directory "back\slash" is found). A name that ends in a backslash,
// the separator the instrument paths are built with ("root\cycle\instrument\"), is also tried
// without its ending backslashes and then with every backslash as a separator. Directory_Name
// keeps the name with a backslash appended unless it ends in one.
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
