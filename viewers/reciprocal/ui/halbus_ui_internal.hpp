// What the files of halbus's window share among them: the dialog numbers and tables, the
// settings path and reader, the message boxes, and the reals shown in fields.
#pragma once

#include <istream>
#include <optional>
#include <string>

#include "platform/gui/kit_dialogs.hpp"
#include "viewers/reciprocal/plot/halbus_plot.hpp"

namespace Halbus {

inline constexpr int Dialog_Res_Circles = 103, Dialog_Zone_Axis = 105, Dialog_Recip_Cells = 106,
                     Dialog_Space_Group = 109, Dialog_Dmin = 110, Dialog_Cell = 111, Dialog_Ed_Angles = 112,
                     Dialog_Dynamic_Cell = 115, Dialog_Limits = 116, Dialog_About = 122;

// Registers the tables of the settings dialogs and of the dynamic cell (done by MAIN_WINDOW;
// again harmless).
void Register_Halbus_Dialogs();
// Makes the symbol's group the space group, or shows the library's message and keeps the group.
void Take_Space_Group(const std::string& symbol);

// halb.set: on UNIX $HOME/.vpf/halb.set for reading and writing alike; on Windows in the
// REFINORA folder (or the current one). Empty when there is no home folder.
std::string Settings_File_Path(bool for_writing);

// The table of the dynamic-cell dialog (halbus_fields.cpp).
void Register_Dynamic_Cell_Dialog();

// The message boxes of the computing routines and of the library, shown through the kit
// (HALBUS_MAIN installs them).
void Install_Halbus_Message_Boxes();
// The directory of the last "LastDirectory" line of a halb.set text (the key's first five
// letters in any case, leading blanks allowed, lines beginning with "!" skipped); nothing when
// no such line is there.
std::optional<std::string> Settings_Last_Directory(std::istream& input);

// The reals the dialogs showed, kept in the program's record.
inline Shown_Reals& Shown() { return Shared_State().SHOWN_REALS; }

}  // namespace Halbus
