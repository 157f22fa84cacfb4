// File units of the run-time: numbers 1 to 499 naming open files, unit 6 on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr int Min_Unit = 1;
inline constexpr int Max_Unit = 499;
inline constexpr int Output_Unit = 6;  // standard output, always connected

enum class Access { Read, Write, Read_Write };
enum class Status { Old, New, Replace, Unknown, Scratch };
enum class Form { Formatted, Unformatted, Stream };

struct Open_Options {
    Status status = Status::Old;
    Access access = Access::Read;
    Form form = Form::Formatted;
    bool append = false;  // position at the end instead of the start
};

// Result of an I/O statement: 0 success, -1 end of file, > 0 an error number.
struct Io_Result {
    int iostat = 0;
    std::string message;
    bool ok() const { return iostat == 0; }
    bool end_of_file() const { return iostat < 0; }
};

// Whether a file is connected to the unit (unit 6 always is).
bool Is_Connected(int unit);
// Whether the named file exists (the exact name, then a case-insensitive match).
bool File_Exists(std::string_view path);
// Connects a file to a unit. Fails (iostat > 0) for a unit outside 1..499, a unit
// already connected, or a file that cannot be opened as asked.
Io_Result Open(int unit, std::string_view path, const Open_Options& options = {});
// Disconnects the unit; closing an unconnected unit is not an error.
Io_Result Close(int unit);
// Reads the next record (line) of a formatted unit, without its LF or CR LF.
Io_Result Read_Line(int unit, std::string& line);
// Writes one record (line) to a formatted unit; unit 6 writes to standard output.
Io_Result Write_Line(int unit, std::string_view line);
Io_Result Rewind(int unit);
// Moves back one record (formatted units).
Io_Result Backspace(int unit);
// The name the unit was opened with, when connected.
std::optional<std::string> Connected_Name(int unit);
// The lowest unit in 1..499 that is not connected, or -1.
int Free_Unit();

}  // namespace runtime
