// What the files of halbus's window share among them: the dialog numbers and tables, the
// settings path and reader, the message boxes, and the reals shown in fields.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/gui/kit_dialogs.hpp"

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

// Reals shown in fields and grid cells keep their full value while the person leaves their
// text as shown: the edit formats show fewer digits than the values may have (a d-min of
// 0.12345 shown as 0.1235), and an untouched field must not round the value on OK.
class Shown_Reals {
public:
    void Clear() { shown_.clear(); }
    void Put(int dialog, int control, float value) {
        Gui::Put_Real(dialog, control, value);
        shown_[{dialog, control, 0, 0}] = {Gui::Get_Text(dialog, control).value, value};
    }
    void Put_Cell(int dialog, int control, int row, int column, float value) {
        Gui::Put_Cell_Real(dialog, control, row, column, value);
        shown_[{dialog, control, row, column}] = {Gui::Get_Cell_Text(dialog, control, row, column).value, value};
    }
    Gui::Field_Read<double> Get(int dialog, int control) const {
        return Kept({dialog, control, 0, 0}, Gui::Get_Text(dialog, control).value, Gui::Get_Real(dialog, control));
    }
    Gui::Field_Read<double> Get_Cell(int dialog, int control, int row, int column) const {
        return Kept({dialog, control, row, column}, Gui::Get_Cell_Text(dialog, control, row, column).value,
                    Gui::Get_Cell_Real(dialog, control, row, column));
    }

private:
    using Key = std::tuple<int, int, int, int>;
    Gui::Field_Read<double> Kept(const Key& key, const std::string& text, Gui::Field_Read<double> read) const {
        const auto found = shown_.find(key);
        if (found != shown_.end() && found->second.first == text) return {double(found->second.second), Gui::Field_State::Ok};
        return read;
    }
    std::map<Key, std::pair<std::string, float>> shown_;
};

inline Shown_Reals& Shown() {
    static Shown_Reals reals;
    return reals;
}

}  // namespace Halbus
