// The report files of the structural report (one unit per output form) and the escaping of
// values taken from the archive for the HTML and LaTeX forms.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

inline constexpr int HTML_REPORT_UNIT = 46;
inline constexpr int TXT_REPORT_UNIT = 48;
inline constexpr int LATEX_REPORT_UNIT = 49;
inline constexpr int ARCHIVE_REPORT_UNIT = 41;

// Latin-1 bytes of the HTML and text forms.
inline constexpr std::string_view LATIN1_ANGSTROM = "\xC5";
inline constexpr std::string_view LATIN1_DEGREE = "\xB0";

// Writes one line to a report unit when it is open (after the text left open on it, if any); a
// unit of a form that is off is left alone.
// A line that cannot be written is told once per unit and report.
void Write_Report_Line(int unit, std::string_view line);
// Writes text to a report unit and leaves its line open: the next write to the unit continues
// that line.
void Write_Report_Text(int unit, std::string_view text);
// Closes every report unit still open (a line left open is ended first).
void Close_Report_Files();
// Closes one report unit (a line left open is ended first).
void Close_Report_File(int unit);
void Close_Report_Files();
// Forgets the write failures told so far (at the start of a report).
void Reset_Report_Write_Failures();

// A value for the HTML form: "&", "<" and ">" as entities.
std::string Html_Escaped(std::string_view text);
// A value for LaTeX running text: the characters LaTeX treats as commands or groups written so
// that they print ("_" as "\_", a backslash as "\bs ", "~" and "^" as their text commands).
std::string Latex_Escaped(std::string_view text);
// A value set between "$" signs: as above, but a backslash, "~" and "^" as the math symbols
// that look like them, since the text commands of the form above break math mode.
std::string Latex_Math_Escaped(std::string_view text);

}  // namespace Calculator
