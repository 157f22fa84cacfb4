// Support for the shell's tests: the kit started headless with the root window's menu and tool
// bars, the plotter's state reset, messages sent to the root window, and the counted calls of
// the routines that end many commands.
#pragma once

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/shell/outside_programs.hpp"
#include "plotter/shell/root_window.hpp"
#include "plotter/shell/view_commands.hpp"
#include "plotter/shell/shell_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Shell_Test {

using namespace Plotter;

// The main window's remakes, redraws and repaints are counted: the calls the shell made, as a
// list, are those three by their counts.
inline const std::vector<std::string> Counted_Routines{"Plot_ReMake", "Draw_Current_Plot", "Refresh_Plot_Window"};

inline void Forget_Calls() {
    Shared_State().Plot_Remake_Count = Shared_State().Plot_Redraw_Count = Shared_State().Plot_Refresh_Count = 0;
}

inline std::vector<std::string> Seen_Calls() {
    std::vector<std::string> seen;
    seen.insert(seen.end(), static_cast<std::size_t>(Shared_State().Plot_Remake_Count), "Plot_ReMake");
    seen.insert(seen.end(), static_cast<std::size_t>(Shared_State().Plot_Redraw_Count), "Draw_Current_Plot");
    seen.insert(seen.end(), static_cast<std::size_t>(Shared_State().Plot_Refresh_Count), "Refresh_Plot_Window");
    return seen;
}

// The expected calls: the counted ones of the names (a row may name the routines it ends with
// that are not counted, such as the title screen or the view and program commands).
inline std::vector<std::string> Expected(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) {
        return std::find(Counted_Routines.begin(), Counted_Routines.end(), name) == Counted_Routines.end();
    });
    return names;
}

inline void Start() {
    Gui_Test::Start_Headless();
    static const bool resources = [] {
        Load_Root_Menu();
        Register_Root_Tool_Bars();
        return true;
    }();
    (void)resources;
    Gui::Remove_Script();
    Gui_Test::Drain_Messages();
    Reset_Plotter_State();
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Reset_Headless_Messages();
    Forget_Calls();
    Shared_State().Fault_Log.clear();
    Shell_Part().Program_Ending = false;
}

inline Gui::Message Root_Message(Gui::Message_Kind kind, int value = 0) {
    Gui::Message message;
    message.kind = kind;
    message.window = 0;
    message.value = value;
    return message;
}

// The root window's handler given one message, as the loop hands it over.
inline void Send(const Gui::Message& message) {
    Shared_State().Message_Record = message;
    Shared_State().Current_Window = message.dialog != 0 ? message.dialog : message.window;
    Ihand_WinRoot();
}

inline std::vector<std::string> Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace Shell_Test
