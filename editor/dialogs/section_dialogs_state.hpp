// The section dialogs' part of the editor's state (Section_Dialogs_State): what the open
// constraints and restraints dialogs keep between their messages.
#pragma once

#include "platform/runtime/program_record.hpp"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Editor {

struct Constraints_Dialog_State {
    bool Change_Mark = false;       // a relation was made, changed or removed since the opening
    std::vector<int> Listed_Marks;  // by parameter number: already listed in a relation
};

struct Restraints_Dialog_State {
    std::vector<std::string> Variable_List;
    // The texts of the real and text cells as the dialog showed them, by (grid, row, column).
    std::map<std::tuple<int, int, int>, std::string> Shown;
    // The counts shown at opening, by count field.
    std::map<int, int> Shown_Counts;
    // The pages the dialog offers for phase 1.
    bool Phase_Pages = false, Angle_Page = false, Moment_Page = false;
};

struct Section_Dialogs_State {
    Constraints_Dialog_State Constraints;
    Restraints_Dialog_State Restraints;
};
inline Section_Dialogs_State& Dialogs_Part() { return runtime::Current_Record<Section_Dialogs_State>(); }

}  // namespace Editor
