// The keyword line loop: keyword lines from the keyboard or from a keyword file on unit 53 run
// one at a time, each at once.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

inline constexpr int ECHO_FILE_UNIT = 44;     // vernadin.lmk of a keyboard run
inline constexpr int KEYWORD_FILE_UNIT = 53;  // the keyword file of the file mode
inline constexpr int CIF_INPUT_UNIT = 11;     // structure input of the input-file step
inline constexpr int CIF_OUTPUT_UNIT = 41;    // vernadin.cif, open while CIF output is on

// Closes the CIF output unit and opens vernadin.cif on it anew, empty, for writing. Empty when it
// is open; otherwise why it cannot be written, naming the file and the cause ("cannot open
// vernadin.cif: Is a directory"), a failed write of the job (the program ends with status 1).
std::string Open_Cif_Output();

// mode "keyboard" or "file".
void INTERACTIVE_MODE(std::string_view mode);

// True in keyboard mode and while the loop runs a keyword file: each line then runs as soon as
// it is read, so the readers of the list keywords (HKL, SF_HKL, DIST, ANG ...) keep the line's
// own entries and the action lists them once. A keyword file read whole first appends them, to
// be run together at its end.
bool Keyword_Line_Runs_At_Once();

// The reader of the input-data keywords (cell, atoms, wavelength ...) sees every line before the
// command reader; its group installs it. Until then every line is unknown to it.
inline void (*IDENTIFICATION_LMK_KEYWORDS_ROUTINE)(std::string_view READ_LINE, std::string_view typed_line) = nullptr;
void IDENTIFICATION_LMK_KEYWORDS(std::string_view READ_LINE, std::string_view typed_line);

// The executor of one keyword typed at the prompt.
void RUN_KEYWORD_INTERACTIVE(std::string_view CURRENT_KEYWORD);

// Cleans a keyword line as the loop does: false for a blank or comment line (first column "!"
// or "#"); otherwise typed becomes the line cut at its first "!" and left-adjusted, and upper
// its upper-case copy (same columns).
bool Clean_Keyword_Line(std::string_view line, std::string& upper, std::string& typed);

// Whether a cleaned, upper-case line is one of the words that end the keyword input (END, QUIT,
// EXIT, STOP, X, Q, 0 and their doubled forms): the loop leaves there, and a keyword file read
// whole ends there too.
bool Ends_Keyword_Input(const std::string& upper);

}  // namespace Calculator
