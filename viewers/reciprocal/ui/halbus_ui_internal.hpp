// What the files of halbus's window share tell each other: the dialog tables, the settings
// path, and the dialog numbers.
#pragma once

#include <istream>
#include <optional>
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

namespace Halbus {
// The message boxes of the computing routines and of the library, shown through the kit
// (HALBUS_MAIN installs them).
void Install_Halbus_Message_Boxes();
// The directory of the last "LastDirectory" line of a halb.set text (the key's first five
// letters in any case, leading blanks allowed, lines beginning with "!" skipped); nothing when
// no such line is there.
std::optional<std::string> Settings_Last_Directory(std::istream& input);
}  // namespace Halbus
