// The console flavour of the library's message routines: the information, question, alert
// and error messages of the library as lines on standard output (or on the unit the caller
// names), answers read from standard input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace LTMD_Messages {

// " => " and the text as passed, trailing blanks included, on the unit (standard output when
// none is given).
void Console_Info_Box(std::string_view text, std::optional<int> unit);

// " => Error in Subroutine: " and the routine when one is named, then " => Message Error: "
// and the text, on the unit (standard output when none). With the fatal flag true: the line
// " => Fatal error: the program stops here." on the unit, the Enter prompt on standard output
// and one line read; the library then sets its error pair (LTMD_Messages::Messages_Error) and
// the caller ends the program.
void Console_Error_Box(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
                       std::optional<bool> fatal);

// A line of one blank, the text as passed without ending the line, then one line of standard
// input whose first character becomes Message_Answer (blank at its end).
void Console_Question_Box(std::string_view text);

// The text without trailing blanks as one line of standard output.
void Console_Alert_Box(std::string_view text);

// A screen line by its rule: "  " for a blank text; the text without trailing blanks when "="
// is its first or second character; else the mark (" =>" or " => ") and the text without
// trailing blanks.
std::string Marked_Line(std::string_view text, std::string_view mark);

// One line of standard output by the window rule of the screen line (Marked_Line with " =>").
void Console_Info_Window_Line(std::string_view text);

// Makes the library's message routines the console ones (the program's start).
void Install_Console_Messages();

}  // namespace LTMD_Messages
