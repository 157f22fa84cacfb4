// Outside programs: started with an argument list (never through a shell), their exit status
// checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// When set, every start of an outside program (through the routines below) calls this instead:
// it gets the argument list and returns what the routine returns. Fuzz targets and tests set
// it so that input that names a program starts nothing; unset, programs are started.
using Program_Start_Replacement = std::string (*)(const std::vector<std::string>& arguments);
inline Program_Start_Replacement Replaced_Program_Start = nullptr;

// Runs arguments[0] (searched on PATH when it holds no "/") with arguments[1...] as its
// arguments, standard input from /dev/null and standard output into the file output, which is
// created anew (an existing file of that name is removed first; mode 0600; a link there is not
// followed). Returns an empty text when the program ran and ended with status 0, otherwise
// what went wrong: it could not be started, was stopped by a signal, ended with a non-zero
// status, or its output could not be created or written.
std::string Run_Program_To_File(const std::vector<std::string>& arguments, const std::string& output);

// Runs arguments[0] (searched on PATH when it holds no "/") with arguments[1...] as its
// arguments, sharing the caller's standard input, output and error (an editor or browser
// started from the console), and waits for its end. Returns an empty text when the program ran
// and ended with status 0, otherwise what went wrong, worded as Run_Program_To_File words it.
std::string Run_Program(const std::vector<std::string>& arguments);

// Whether standard input is a terminal, that is a person who can answer a prompt (not a file,
// a pipe or /dev/null).
bool Standard_Input_Is_Terminal();

// A file name as an argument of a program started: a name that begins with "-" is given as
// "./name", so that the program does not take it for an option.
std::string File_Argument(const std::string& name);

// The words of a command text of the settings (a program and its options), as they start it:
// - the whole text, without surrounding blanks, that holds a folder separator ("/" or "\") and
//   names an existing file is one word, the program (a path with blanks written without quotes);
// - otherwise blanks separate the words, and a part between double quotes belongs to its word
//   without the quotes, blanks and all ("\"C:\Program Files\x.exe\" -new" gives the two words
//   C:\Program Files\x.exe and -new); a quote left open runs to the end of the text.
// No other character is special: nothing is expanded, escaped or redirected. A program word
// that holds a folder separator and names no file exactly is looked up case-insensitively; a
// program word without one is looked up on the search path (PATH) when it is started.
std::vector<std::string> Command_Words(std::string_view command);

// Whether the program of a command text (its first word, as Command_Words gives it) is there to
// be started: a word with a folder separator names an existing file; a bare name is an
// executable file in a folder of the search path (PATH), never a file of the current folder.
bool Command_Program_Exists(std::string_view command);

}  // namespace runtime
