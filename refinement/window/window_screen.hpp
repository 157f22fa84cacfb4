// The window build's screen: screen messages go to the listing pane while the screen unit is
// 6 and to the open file of the unit otherwise (the sequential mode's log); stop warnings and
// error messages are modal boxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Refinement_Window {

// Makes the screen lines, the stop warnings and the library's message boxes those of the
// window build (the program's start; tests call it too).
void Install_Window_Screen(Refinement_Model::Refinement_Job& job);

// The line a screen line becomes: on the pane a blank line is empty, in a file it is two
// blanks; every other line stays as it is.
std::string Pane_Line(std::string_view line, bool to_pane);

// A modal OK box with the exclamation icon, titled "Error Message" or the title given (cut
// at 80 characters, without trailing blanks); the text without trailing blanks.
void Show_Error_Message(std::string_view text, std::optional<std::string_view> title = std::nullopt);

// One trimmed line, unmarked, at the end of the listing pane.
void Append_Listing_Line(std::string_view text);

}  // namespace Refinement_Window
