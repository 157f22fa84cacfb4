// Lines of outside files and of standard input read in bounded pieces: a line longer than its
// limit is never held whole (an 8 GB file without a line end, or /dev/zero, costs no more than
// the limit), and a program ends its run on one with the file and the line named.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

namespace runtime {

// The longest line a unit of the run-time reads (Read_Line, and the formatted and list-directed
// reads built on it), its end of line not counted: far beyond any record of the suite's files
// (a diffractogram of millions of counts on one line fits), so that only a file that is not a
// text of lines meets it.
inline constexpr std::size_t Longest_Line = std::size_t(1) << 24;

enum class Line_Read {
    Line,      // a line was read (the last line of a file may lack its line end)
    End,       // the end of the input, or a read the system refused, before any character
    Too_Long,  // the line holds more than the limit: `line` holds its first `limit` characters
               // and the rest of the line is left unread
};

// Reads the next line into `line`, without its LF and without a CR before the LF (a CR LF
// line end), whatever bytes it holds (NUL included). Of a line of more than `limit` characters
// no more than two characters past the limit are read.
Line_Read Read_Bounded_Line(std::FILE* file, std::string& line, std::size_t limit);
// The same from a stream (standard input, a file stream): at the end of the input before any
// character the stream's eofbit and failbit are set, as std::getline sets them.
Line_Read Read_Bounded_Line(std::istream& in, std::string& line, std::size_t limit);

// Reads and drops the rest of the current line of the stream, in bounded memory; true when a
// line end was met (false at the end of the input).
bool Skip_Rest_Of_Line(std::istream& in);

// The words of a line over its limit: "Line 3 of x.hkl is longer than 1024 characters: the
// file is not read" (the name as Quoted_Input gives it).
std::string Long_Line_Text(std::string_view file, long long line, std::size_t limit);

// What a program does when a unit meets a line over its limit: the installed routine is called
// with Long_Line_Text and ends the run (a console program writes it and ends with status 1; it
// does not return). Without one, Read_Line returns the error Io_Result::Line_Too_Long with that
// text (a window program says it as any failed read). Null removes the routine.
using Long_Line_Stop = void (*)(const std::string& text);
void Set_Long_Line_Stop(Long_Line_Stop stop);
// Calls the installed routine with the text, when there is one.
void Stop_On_Long_Line(const std::string& text);

// Installs a routine for the scope's life, the one before it again at its end (a program's run
// function installs the stop that unwinds to it).
class Long_Line_Stop_Scope {
public:
    explicit Long_Line_Stop_Scope(Long_Line_Stop stop);
    ~Long_Line_Stop_Scope();
    Long_Line_Stop_Scope(const Long_Line_Stop_Scope&) = delete;
    Long_Line_Stop_Scope& operator=(const Long_Line_Stop_Scope&) = delete;

private:
    Long_Line_Stop previous_;
};

}  // namespace runtime
