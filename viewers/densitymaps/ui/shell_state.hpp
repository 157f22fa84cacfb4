// Densmap's state: one record made by the program's main, one part per group (settings, data,
// drawing, shell); each group reaches its part through its accessor (Settings_Part() and the
// others). A reset is a newly made record.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/program_record.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

// The shell's part: the end of the message loop, the menu's popups, and the data of the input
// and colours dialogs between their messages.
struct Shell_State {
    bool Program_Ending = false;
    // The kit has no numbered popups: a popup's state is kept here and given to its items.
    std::map<int, bool> Popup_State;  // popup -> enabled
    std::map<int, bool> Item_State;   // item of a popup -> its own enabled state

    // The texts the input dialog showed for the record's reals, by control (or grid cell): a
    // field still showing that text keeps the record's value with all its digits.
    std::map<std::pair<int, int>, std::string> shown;
    // Spins hold their range: a value from a file beyond it is shown at the bound, and kept as
    // it was while the spin still shows what was put.
    std::map<int, std::pair<int, long long>> shown_integers;
    // The field-changed message being handled by a "modify" action.
    Gui::Message changed;
    // Whether the group the record held was found in the table when the tab was filled; a
    // symbol that no setting carries is kept as it was unless the person chooses a group.
    bool group_found = true;
    bool group_chosen = false;

    // The colours being edited in the colours dialog; loaded from the user set at each opening.
    std::array<Rgb_Triplet, Level_Count_Max> working_colours{};

    // Loads the main menu bar again when the graphics part is left; set by the shell where it
    // builds that menu. While it is unset the graphics part leaves the menu bar as it found it.
    std::function<void()> Load_Main_Menu;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Shell_State& Shell_Part() { return runtime::Current_Record<Shell_State>(); }

struct Densmap_State {
    Settings_State Settings;
    Data_State Data;
    Drawing_State Drawing;
    Shell_State Shell;
};

// Installs every part of a record for the lifetime of the scope (the program's main, or a test),
// then puts back the parts installed before.
class Densmap_State_Scope {
public:
    explicit Densmap_State_Scope(Densmap_State& state)
        : parts_(state.Settings, state.Data, state.Drawing, state.Shell) {}

private:
    runtime::Parts_Scope<Settings_State, Data_State, Drawing_State, Shell_State> parts_;
};

}  // namespace Densmap
