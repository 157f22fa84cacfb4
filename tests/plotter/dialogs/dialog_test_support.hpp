// Support of the profile-dialog tests: a headless kit, a clean plotter state, profiles made up
// from a few points, and scripted answers.
#pragma once

#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Dialog_Test {

using Fields = std::vector<std::pair<int, std::string>>;

// Gives tests built on it an empty start and the means to play the user without a screen. The
// fixture resets the shared plotter state, which the profile helpers then fill and the dialogs
// under test read and change. The answers and button messages built here go to
// Gui::Install_Script, which has to run before the dialog function is called. Afterwards the
// recorded boxes and the profile names are read back for comparison.
class Dialog_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Plotter::Reset_Plotter_State();
        Plotter::Shared_State().Fault_Log.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
    }
    void TearDown() override {
        Gui::Remove_Script();
        // A fixed value, not one saved in SetUp: code that runs after the test finds 6 whatever
        // the unit was before.
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
};

// Profile p (1-based) named name, of the given kind, over the given abscissae, y = 10 x.
inline void Put_Profile(int p, const std::string& name, const std::string& kind, std::vector<float> x) {
    Plotter::Diffraction_Pattern& d = Plotter::Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    Plotter::Clear_Profile_Data(d);
    Plotter::Clear_Profile_File_Record(Plotter::Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)]);
    d.Title = "Title of " + name;
    d.Scattering_Variable = "2theta";
    d.Point_Count = static_cast<int>(x.size());
    d.Y.clear();
    // Y has to be computed before X takes over the vector, since x may be empty once it is moved
    // from.
    for (const float v : x) d.Y.push_back(10.0f * v);
    d.X = std::move(x);
    d.X_Allocated = d.Y_Allocated = true;
    Plotter::Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].File_Name = name;
    Plotter::Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].Kind = kind;
    // The count only grows: writing profile 3 raises it from 0 to 3, and rewriting profile 1
    // afterwards leaves it at 3.
    if (p > Plotter::Shared_State().nperfiles) Plotter::Shared_State().nperfiles = p;
}

// Profiles p1, p2, ... pn of kind "DATA" over x = 1, 2, 3.
inline void Put_Profiles(int n) {
    for (int p = 1; p <= n; ++p) Put_Profile(p, "p" + std::to_string(p), "DATA", {1.0f, 2.0f, 3.0f});
}

inline Gui::Scripted_Answer Answer(int button, Fields fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

inline Gui::Message Button(int dialog, int control) {
    return Gui::Message{Gui::Message_Kind::Button, 0, dialog, control};
}

// "row,column,1": the check box of a grid cell ticked.
inline std::pair<int, std::string> Tick(int grid, int row, int column) {
    return {grid, std::to_string(row) + "," + std::to_string(column) + ",1"};
}

// These are the texts recorded by LTMD_Messages, in order. The confirmation boxes of the kit are
// recorded apart from them, in Gui::Recorded().boxes.
inline std::vector<std::string> Error_Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

inline std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int p = 1; p <= Plotter::Shared_State().nperfiles; ++p)
        names.push_back(Plotter::Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].File_Name);
    return names;
}

}  // namespace Dialog_Test
