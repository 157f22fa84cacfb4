// The preferences dialog's part of the plotter's state: the values it edits before "Apply" and
// the pages switched off for the present opening. One record, part of the program's record
// (Curvello_State); reached through Preferences_Part().
#pragma once

#include "plotter/preferences/preferences_dialog.hpp"
#include "platform/runtime/program_record.hpp"

#include <vector>

namespace Plotter {

struct Preferences_State {
    // The values the dialog edits before "Apply"; refreshed from Plot_Preferences at every
    // filling of the tabs and kept between openings.
    Plot_Preferences_Record Preferences_Edit_Copy;
    // Pages whose controls are switched off for this opening (the kit's tabs have no state of
    // their own, so a disabled page is one whose every control is disabled).
    std::vector<int> Disabled_Pages;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Preferences_State& Preferences_Part() { return runtime::Current_Record<Preferences_State>(); }

}  // namespace Plotter
