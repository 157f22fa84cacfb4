// File units of the run-time: numbers 1 to 499 naming open files, unit 6 on standard output.
#pragma once

#include <cstddef>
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
    // Error numbers used by the run-time (iostat values).
    static constexpr int End_Of_File = -1;
    static constexpr int End_Of_Record = -2;
    static constexpr int Bad_Unit = 5001;          // outside Min_Unit..Max_Unit
    static constexpr int Not_Connected = 5002;
    static constexpr int Already_Connected = 5003;
    static constexpr int Open_Failed = 5004;
    static constexpr int Wrong_Form = 5005;        // text routine on a binary unit or back
    static constexpr int Io_Failure = 5006;        // the operating system refused a read or write
    static constexpr int No_Memory = 5007;         // a statement needs more memory than there is
    static constexpr int Rename_Failed = 5008;     // a file written whole cannot replace its target
    static constexpr int Line_Too_Long = 5009;     // a line over the unit's limit (bounded_lines.hpp)
    static constexpr int Bad_Format = 5010;        // an edit-descriptor text that cannot be parsed
    static constexpr int Bad_Value = 5011;         // input that does not fit its descriptor
    static constexpr int Type_Mismatch = 5012;     // descriptor and list item of different kinds
    static constexpr int Short_Record = 5020;      // binary record shorter than the list asks
    static constexpr int Bad_Record = 5021;        // corrupt record markers

    int iostat = 0;
    std::string message;
    bool ok() const { return iostat == 0; }
    bool end_of_file() const { return iostat < 0; }
};

// Whether a file is connected to the unit (unit 6 always is).
bool Is_Connected(int unit);
// Whether the named file exists (the exact name, then a case-insensitive match).
bool File_Exists(std::string_view path);
// Connects a file to a unit. Fails (iostat > 0) for a unit outside Min_Unit..Max_Unit, a unit
// already connected, or a file that cannot be opened as asked. A file that the open writes from
// its start (status Replace or New, or Unknown with write access, not appending) is the file of
// exactly that name; any other open takes an existing file of the name in another case too.
Io_Result Open(int unit, std::string_view path, const Open_Options& options = {});
// Disconnects the unit; closing an unconnected unit is not an error.
Io_Result Close(int unit);
// Reads the next record (line) of a formatted unit, without its LF or CR LF, in bounded pieces:
// a line longer than the unit's limit (Longest_Line, or Set_Line_Limit's) is not read further.
// The run then ends through the program's long-line stop (Set_Long_Line_Stop,
// bounded_lines.hpp), or the read fails with Io_Result::Line_Too_Long and the text "Line <n>
// of <file> is longer than <limit> characters: the file is not read".
Io_Result Read_Line(int unit, std::string& line);
// The longest line Read_Line takes from the unit, until it is closed (a reader whose records
// are short refuses a long line as soon as it passes its records' length).
void Set_Line_Limit(int unit, std::size_t limit);
// Writes one record (line) to a formatted unit; unit 6 writes to standard output.
Io_Result Write_Line(int unit, std::string_view line);
// Hands what was written to a unit to the operating system, so that a full or unwritable file
// is reported here rather than at a later write or at the close.
Io_Result Flush(int unit);
Io_Result Rewind(int unit);
// Ends the file of a unit at the current position (the records after it are removed), as
// Fortran's ENDFILE does: a unit rewound and written again holds what was written, nothing of
// its earlier, longer contents. The unit stays connected, at the new end.
Io_Result End_File(int unit);
// Moves back one record (formatted units).
Io_Result Backspace(int unit);
// A failed write in words, naming the file and the system's reason: "cannot write x.out: No
// space left on device". Write_Failure is the result of a failed write to the unit (the file a
// temporary file written whole stands for is named, not the temporary file).
std::string Write_Failure_Text(std::string_view file, int error);
Io_Result Write_Failure(int unit, int error);
// The failed writes of the process (a write, flush or close of a file, a file written whole
// that could not replace its target): a program that had one ends with a non-zero status and
// says which, whatever it printed on the way. First_Failed_Write is the first failure's text.
void Record_Failed_Write(std::string_view message);
int Failed_Write_Count();
std::string First_Failed_Write();
void Clear_Failed_Writes();
// The name the unit was opened with, when connected.
std::optional<std::string> Connected_Name(int unit);
// The number of the last line read from a formatted unit (lines read since it was opened or
// rewound, less those backspaced over); 0 when none was read or the unit is not connected.
long long Records_Read(int unit);
// A number that tells one connection of a file to a unit from every other of the run (a file
// closed and opened again is a new connection); 0 when the unit is not connected.
unsigned long long Connection_Number(int unit);
// The lowest unit in Min_Unit..Max_Unit that is not connected, or -1.
int Free_Unit();
// The name of an existing file: the exact name, else a case-insensitive match of the last
// component in the same directory ("\" also separates directories); nullopt when none exists.
std::optional<std::string> Resolve_File_Name(std::string_view path);
// The name of the existing file of exactly this name ("\" also separating directories), in no
// other case: the file that an open writing it from its start replaces; nullopt when none exists.
std::optional<std::string> Exact_File_Name(std::string_view path);
// The name under which the system finds or makes what `path` names, "\" being an ordinary
// character of a name on this system as well as the separator the design writes: the name as
// written when something stands under it (a file, a folder, a link), else the name with "\" read
// as a separator when something stands under that; for a file not there yet, the name with "\"
// as a separator when that name's folder exists, else the name as written when its folder does
// (a file "b\yy1.prf" beside the data file "b\yy1.dat" it comes from).
std::string System_File_Name(std::string_view path);

}  // namespace runtime
