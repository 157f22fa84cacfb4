// What the files of halbus's window share tell each other: the dialog tables, the settings
// path, and the dialog numbers.
#pragma once

#include <string>

namespace Halbus {

inline constexpr int Dialog_Res_Circles = 103, Dialog_Zone_Axis = 105, Dialog_Recip_Cells = 106,
                     Dialog_Space_Group = 109, Dialog_Dmin = 110, Dialog_Cell = 111, Dialog_Ed_Angles = 112,
                     Dialog_Dynamic_Cell = 115, Dialog_Limits = 116, Dialog_About = 122;

// Registers the tables of the settings dialogs and of the dynamic cell (done by MAIN_WINDOW;
// again harmless).
void Register_Halbus_Dialogs();

// halb.set: on UNIX $HOME/.vpf/halb.set for reading and writing alike; on Windows in the
// REFINORA folder (or the current one). Empty when there is no home folder.
std::string Settings_File_Path(bool for_writing);

}  // namespace Halbus

namespace Halbus {
void Register_Dynamic_Cell_Dialog();
}  // namespace Halbus
