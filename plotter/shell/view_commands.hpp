// The root window's commands that set states of the main plot rather than act: the mouse's
// move mode, the calculation tools, the plot views, the navigation of the plotted zone and the
// display options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// Runs the command when it is one of these; false (nothing done) for any other identifier.
bool Run_View_Command(int command);

// Status-bar part (the kit counts from 0) of the hints of the tools and move modes. The viewing
// angles of the 3-D views go to the parts of the x and y read-outs (plot_modes.hpp).
inline constexpr int Status_Part_Hint = 0;

// A dialog that chooses the profiles of a move mode: accepted comes back true when the person
// accepted it; selection holds one flag per loaded profile; status and message as usual.
using Profile_Selection_Dialog = void (*)(bool& accepted, std::vector<bool>& selection, bool& status,
                                          std::string& message);

// Renews Profile_Selection (one flag per loaded profile), runs the dialog on it and, when the
// dialog was accepted without failure, enters the move mode with the hint (none when empty);
// a failure gets the standard report and leaves the move mode. The plot is redrawn in every
// case. The offset and scale commands run through this.
void Choose_Profiles_For_Move_Mode(Profile_Selection_Dialog dialog, int move_mode, std::string_view hint);

// The viewing angle as the status bar shows it: fixed notation, 2 decimals, right-aligned in 8
// characters; eight asterisks when it does not fit.
std::string Angle_Pane_Text(float angle);

}  // namespace Plotter
