// Support for the shell's tests: the kit started headless with the root window's menu and tool
// bars, the plotter's state reset, messages sent to the root window, and the calls of routines
// still answering through their recording stand-ins.
#pragma once

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/later_calls.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/shell/outside_programs.hpp"
#include "plotter/shell/root_window.hpp"
#include "plotter/shell/view_commands.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Shell_Test {

using namespace Plotter;

// Whether a routine still answers through its stand-in: called once, it records its name.
inline bool Records(const std::string& name, const std::function<void()>& call) {
    Later_Calls.clear();
    call();
    const bool recorded = std::find(Later_Calls.begin(), Later_Calls.end(), name) != Later_Calls.end();
    Later_Calls.clear();
    return recorded;
}

// The routines of other builds that the shell's rows end with, and whether each still records
// its calls here. Routines whose real build has replaced the stand-in drop out of the expected
// call lists, so the lists check what this build can see.
inline const std::vector<std::string>& Built_Elsewhere() {
    static const std::vector<std::string> built = [] {
        std::vector<std::string> names;
        const std::vector<std::pair<std::string, std::function<void()>>> probes{
            {"Plot_ReMake", [] { Plot_ReMake(); }},
            {"Draw_Current_Plot", [] { Draw_Current_Plot(); }},
            {"Refresh_Plot_Window", [] { Refresh_Plot_Window(); }},
            {"Draw_Title_Screen", [] { Draw_Title_Screen(); }},
            {"Run_View_Command", [] { Run_View_Command(0); }},
            {"Run_Program_Command", [] { Run_Program_Command(0); }},
        };
        for (const auto& [name, call] : probes)
            if (!Records(name, call)) names.push_back(name);
        Reset_Plotter_State();
        return names;
    }();
    return built;
}

inline bool Stand_In_Present(const std::string& name) {
    const auto& built = Built_Elsewhere();
    return std::find(built.begin(), built.end(), name) == built.end();
}

// The main window's remakes, redraws and repaints are counted, not recorded: the calls the
// shell made, as a list, are the stand-ins' record (without the 2-D plot's own stand-ins, which
// only the drawing calls) followed by those three by their counts.
inline const std::vector<std::string> Counted_Routines{"Plot_ReMake", "Draw_Current_Plot", "Refresh_Plot_Window"};

inline void Forget_Calls() {
    Later_Calls.clear();
    Plot_Remake_Count = Plot_Redraw_Count = Plot_Refresh_Count = 0;
}

inline std::vector<std::string> Seen_Calls() {
    std::vector<std::string> seen;
    for (const std::string& call : Later_Calls)
        if (call != "plot_graph2d" && call != "Excluded_Region_Segment") seen.push_back(call);
    seen.insert(seen.end(), static_cast<std::size_t>(Plot_Remake_Count), "Plot_ReMake");
    seen.insert(seen.end(), static_cast<std::size_t>(Plot_Redraw_Count), "Draw_Current_Plot");
    seen.insert(seen.end(), static_cast<std::size_t>(Plot_Refresh_Count), "Refresh_Plot_Window");
    return seen;
}

// The expected calls without those of routines built elsewhere (the counted ones stay).
inline std::vector<std::string> Expected(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) {
        const bool counted = std::find(Counted_Routines.begin(), Counted_Routines.end(), name) != Counted_Routines.end();
        return !counted && !Stand_In_Present(name);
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
    (void)Built_Elsewhere();
    Reset_Plotter_State();
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Reset_Headless_Messages();
    Forget_Calls();
    Fault_Log.clear();
    Program_Ending = false;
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
    Message_Record = message;
    Current_Window = message.dialog != 0 ? message.dialog : message.window;
    Ihand_WinRoot();
}

inline std::vector<std::string> Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace Shell_Test
