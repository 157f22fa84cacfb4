// Support of the mouse-tool tests: a headless kit, profiles on a known plot frame, the frame's
// mapping from data to graphics units computed here from the window's layout, and a scripted
// person whose mouse messages go to the armed tool as the root window sends them.
#pragma once

#include "plotter/graphics/profile_store.hpp"
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/interaction/mouse_tools.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace Mouse_Tool_Test {

using namespace Plotter;

// The frame of the main window: 1200 x 800 graphics units, the plot area 0.15..0.85 of each.
struct Limits {
    float x_min, x_max, y_min, y_max;
};

inline double Graphics_X(const Limits& l, double x) { return 1200.0 * (0.15 + 0.7 * (x - l.x_min) / (l.x_max - l.x_min)); }
inline double Graphics_Y(const Limits& l, double y) { return 800.0 * (0.15 + 0.7 * (y - l.y_min) / (l.y_max - l.y_min)); }

inline Gui::Message Mouse(Gui::Message_Kind kind, int plotter_button, double gx, double gy) {
    Gui::Message m;
    m.kind = kind;
    m.value = kind == Gui::Message_Kind::Mouse_Move ? 0 : Kit_Mouse_Button(plotter_button);
    m.x = gx;
    m.y = gy;
    return m;
}

// Messages at a data point of the frame drawn with the limits.
struct Person {
    Limits l;
    Gui::Message Move(double x, double y) const {
        return Mouse(Gui::Message_Kind::Mouse_Move, 0, Graphics_X(l, x), Graphics_Y(l, y));
    }
    Gui::Message Press(double x, double y, int button = Mouse_Left) const {
        return Mouse(Gui::Message_Kind::Mouse_Down, button, Graphics_X(l, x), Graphics_Y(l, y));
    }
    Gui::Message Release(double x, double y, int button = Mouse_Left) const {
        return Mouse(Gui::Message_Kind::Mouse_Up, button, Graphics_X(l, x), Graphics_Y(l, y));
    }
    // Press, move and release at one point: a steady click.
    std::vector<Gui::Message> Click(double x, double y) const { return {Move(x, y), Press(x, y), Release(x, y)}; }
};

// Profile p (from 1) named "p<p>": x from x0 by step, y = 100 + 10 i, three excluded regions.
inline void Put_Profile(int p, float x0 = 10.0f, float step = 0.5f, int n = 61) {
    Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    Profile_File_Record& f = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    Clear_Profile_Data(d);
    Clear_Profile_File_Record(f);
    d.Scattering_Variable = "2theta";
    d.Point_Count = n;
    for (int i = 0; i < n; ++i) {
        d.X.push_back(x0 + step * static_cast<float>(i));
        d.Y.push_back(100.0f + 10.0f * static_cast<float>(i));
    }
    d.X_Allocated = d.Y_Allocated = true;
    d.X_Min = d.X.front();
    d.X_Max = d.X.back();
    d.Y_Min = d.Y.front();
    d.Y_Max = d.Y.back();
    f.File_Name = "p" + std::to_string(p);
    f.Kind = "DATA";
    f.Excluded_Count = 3;
    for (int j = 0; j < 3; ++j) {
        f.Excluded_Low[static_cast<std::size_t>(j)] = 11.0f + 5.0f * static_cast<float>(j);
        f.Excluded_High[static_cast<std::size_t>(j)] = 12.0f + 5.0f * static_cast<float>(j);
    }
    if (p > Shared_State().nperfiles) Shared_State().nperfiles = p;
}

inline void Set_View(const Limits& l) {
    Shared_State().Plot_Xmin = Shared_State().Drawn_Xmin = l.x_min;
    Shared_State().Plot_Xmax = Shared_State().Drawn_Xmax = l.x_max;
    Shared_State().Plot_Ymin = Shared_State().Drawn_Ymin = l.y_min;
    Shared_State().Plot_Ymax = Shared_State().Drawn_Ymax = l.y_max;
}

class Mouse_Tool_Fixture : public ::testing::Test {
protected:
    const Limits view{0.0f, 50.0f, 0.0f, 1000.0f};
    Person person{view};

    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        Reset_Mouse_Tools();
        Shared_State().Fault_Log.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        // As the plot modes leave them: moves and presses delivered, releases not.
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, true);
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
        Shared_State().Plot_Mode = "single";
        Set_View(view);
        Shared_State().Plot_Remake_Count = Shared_State().Plot_Redraw_Count = 0;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    // The scripted person's messages, each handed to the tool of Move_Mode as the root window
    // does in the single and multi modes; messages after the tool has ended are not handled.
    // Returns how many messages reached a tool.
    int Run(const std::vector<Gui::Message>& messages, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script(std::deque<Gui::Message>(messages.begin(), messages.end()), std::move(answers));
        int handled = 0;
        for (;;) {
            const Gui::Message m = Gui::Get_Message();
            if (m.kind == Gui::Message_Kind::Close_Request) break;
            Shared_State().Message_Record = m;
            if (!Route()) continue;
            ++handled;
        }
        return handled;
    }

    static bool Route() {
        switch (Shared_State().Move_Mode) {
            case Move_Mode_Drag: MouseMovement_DragPlot(); return true;
            case Move_Mode_Excluded_Region: MouseMovement_SelExclReg(); return true;
            case Move_Mode_Offset_Align: MouseMovement_OffsetAlign(Shared_State().Profile_Selection); return true;
            case Move_Mode_Scale_Y: MouseMovement_ScaleY(Shared_State().Profile_Selection); return true;
            case Move_Mode_Scale_X: MouseMovement_ScaleX(Shared_State().Profile_Selection); return true;
            default: return false;
        }
    }
};

inline Gui::Scripted_Answer Box_Answer(int button) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    return a;
}

inline std::vector<std::string> Error_Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace Mouse_Tool_Test
