// The refinement program's screen line. Every routine of the refinement side that shows
// a line to the user goes through Write_Screen_Message; the build decides where the line
// goes and how it is prefixed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/refinement_job.hpp"
#include "refinement/model/refinement_stop.hpp"

namespace Refinement_Model {

// The flavour (Screen_Flavour) and the sink lines go to are the process's
// Screen_Message_Flavour and Screen_Message_Sink (refinement_job.hpp).

// The line that Write_Screen_Message shows for a text under a flavour: a blank text is
// "  "; a text whose first or second character is "=" is written without its trailing
// blanks; any other gets the flavour's prefix before the text without trailing blanks.
std::string Screen_Message_Line(std::string_view text, Screen_Flavour flavour);

// Shows one line under the current flavour; never fails.
void Write_Screen_Message(std::string_view text);

// One line with up to two values: the mark (" =>", or three blanks when the text has "=" in
// its first or second character), the text without trailing blanks, then by mode: 1 the
// integer (I8), 2 the real, 3 the integer (I8), "and " and the real, any other nothing. The
// real is F16.4 in the console flavour and F12.4 in the window flavour. The line is shown
// as it is built, without a further mark.
void Write_Screen_Message_Values(std::string_view text, int value, float real, int mode);

// A warning that may end the program: the text is shown as Write_Screen_Message shows it
// (the window build shows it in a message box); with stop not 0 the job then stops: a
// Refinement_Stop carrying the text without trailing blanks is thrown (refinement_stop.hpp),
// which the program's main catches to close every unit and end with exit status 1.
// The window build shows the warning in a modal box (OK only, the stop icon, title
// "Stop/Warning Box") instead of a screen line: the box routine gets the text without
// trailing blanks and returns when the user has closed the box.
// The box routine is the process's Stop_Warning_Box_Hook (refinement_job.hpp).
void Show_Stop_Warning(std::string_view text, int stop);
// Show_Stop_Warning with the stop flag set, for the routines that cannot go on.
[[noreturn]] void Stop_With_Warning(std::string_view text);

// Collects the screen lines while it lives (tests and callers that report elsewhere);
// the previous sink comes back when it ends.
class Screen_Message_Capture {
public:
    Screen_Message_Capture();
    ~Screen_Message_Capture();
    Screen_Message_Capture(const Screen_Message_Capture&) = delete;
    Screen_Message_Capture& operator=(const Screen_Message_Capture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Screen_Sink previous_;
};

}  // namespace Refinement_Model
