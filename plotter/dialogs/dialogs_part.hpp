// The dialogs group's part of the plotter's state: the profile the playing dialog shows, the
// outcome of the excluded regions' insert branch and the delete dialog's marks. One record, part
// of the program's record (Curvello_State); reached through Dialogs_Part().
#pragma once

#include "plotter/dialogs/profile_dialogs.hpp"
#include "platform/runtime/program_record.hpp"

#include <string>
#include <vector>

namespace Plotter {

struct Dialogs_State {
    // The profile the playing dialog shows; it keeps the last one after the dialog closes.
    int Play_Current_Profile = 0;
    // The outcome of the insert branch of the excluded regions' administration dialog.
    std::string Admin_Message;
    // The delete dialog's marks, one per loaded profile (1 ticked).
    std::vector<int> Delete_Marks;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Dialogs_State& Dialogs_Part() { return runtime::Current_Record<Dialogs_State>(); }

}  // namespace Plotter
