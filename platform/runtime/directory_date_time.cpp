// Directory test and date-time stamp.
#include "platform/runtime/directory_date_time.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/runtime/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Directory_Date_Time {

namespace {

bool is_directory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(path), ec) && !ec;
}

}  // namespace

bool Directory_Exists(std::string_view name) {
    Directory_Name.assign(runtime::Trim_Right(name));
    if (Directory_Name.empty()) return false;
    const std::string as_written = Directory_Name;
    if (Directory_Name.back() != '\\') Directory_Name.push_back('\\');
    // The name is asked about whole, as written: on this platform a backslash is a character of
    // a file name. The suite's callers end a directory name with a backslash as its separator
    // and build instrument paths with backslashes between the directories: a name that ends in
    // one is also asked about without its ending backslashes, then with every backslash taken
    // as a separator.
    if (is_directory(as_written)) return true;
    if (as_written.back() != '\\') return false;
    const std::size_t last = as_written.find_last_not_of('\\');
    if (last != std::string::npos && is_directory(as_written.substr(0, last + 1))) return true;
    std::string separated = as_written;
    std::replace(separated.begin(), separated.end(), '\\', '/');
    return is_directory(separated);
}

namespace detail {

void Set_Date_Time_Texts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    char date[48], time[64];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
    std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", hour, minute, second, millisecond);
    Date_Text = date;
    Time_Text = time;
}

// dd/mm/yyyy and hh:mm:ss.sss from the fields of the two texts.
std::string date_field() { return Date_Text.substr(6, 2) + "/" + Date_Text.substr(4, 2) + "/" + Date_Text.substr(0, 4); }
std::string time_field() {
    return Time_Text.substr(0, 2) + ":" + Time_Text.substr(2, 2) + ":" + Time_Text.substr(4, 2) + Time_Text.substr(6, 4);
}

std::string Date_Time_Line() { return " => Date: " + date_field() + "  Time: " + time_field(); }
std::string Date_Time_Comment() { return "#   Date: " + date_field() + "  Time: " + time_field(); }

}  // namespace detail

void Write_Date_Time_Line(std::optional<int> unit, std::string* text, std::size_t text_length) {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // The library is single-threaded, so the shared result of std::localtime is safe here.
    const std::tm local = *std::localtime(&seconds);
    detail::Set_Date_Time_Texts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec, ms < 0 ? ms + 1000 : ms);
    if (unit) {
        runtime::Write_Line(*unit, "");
        runtime::Write_Line(*unit, detail::Date_Time_Line());
    }
    if (text) {
        const std::string stamp = detail::Date_Time_Comment();
        const std::string_view cut = std::string_view(stamp).substr(0, std::min(stamp.size(), text_length));
        text->assign(runtime::Trim_Right(cut));
    }
}

}  // namespace LTMD_Directory_Date_Time
