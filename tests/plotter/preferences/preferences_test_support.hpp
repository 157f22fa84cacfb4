// Support for the preferences dialog's tests: a private HOME and current folder, the kit's
// scripted person, and what the dialog shows read back from its controls.
#pragma once

#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/preferences/preferences_dialog.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/config/preferences_file.hpp"
#include "tests/plotter/config/config_test_support.hpp"

#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Preferences_Test {

using namespace Plotter;
using Fields = std::vector<std::pair<int, std::string>>;
constexpr int D = Preferences_Dialog_Number;

inline Gui::Message Press(int button) { return Gui::Message{Gui::Message_Kind::Button, 0, D, button}; }

// The person's first moves in the dialog: the fields typed, then the button pressed (0: none).
inline Gui::Scripted_Answer Typed(Fields fields, int button = 0) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}
inline Gui::Scripted_Answer Colour_Answer(std::string colour) {
    Gui::Scripted_Answer a;
    a.colour = std::move(colour);
    return a;
}
inline Gui::Scripted_Answer File_Answer(std::string file) {
    Gui::Scripted_Answer a;
    a.file = std::move(file);
    return a;
}

// The whole record as the preferences file writes it: two records are equal when their texts are.
inline std::string Record_Text(const Plot_Preferences_Record& record) {
    return Preferences_File_Text(record, Shared_State().Main_Window_Preferences);
}

// Whether the routine ran since the last Forget_Calls: the main window's redraws by their
// counters, the routines still to be built by their record.
inline bool Called(std::string_view routine) {
    if (routine == "Draw_Current_Plot") return Shared_State().Plot_Redraw_Count > 0;
    if (routine == "Refresh_Plot_Window") return Shared_State().Plot_Refresh_Count > 0;
    if (routine == "Plot_ReMake") return Shared_State().Plot_Remake_Count > 0;
    return false;
}
inline void Forget_Calls() {
    Shared_State().Plot_Remake_Count = Shared_State().Plot_Redraw_Count = Shared_State().Plot_Refresh_Count = 0;
}

// The packed colour a swatch shows (its centre pixel); -1 when it shows no picture.
inline Packed_Colour Swatch_Colour(int swatch) {
    const Graphics::Image image = Gui::Dialog_Image(D, swatch);
    if (image.width == 0 || image.height == 0) return -1;
    const std::uint32_t argb = image.pixels[static_cast<std::size_t>(image.height / 2 * image.width + image.width / 2)];
    return Pack_Colour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline int Option(int control) { return Gui::Get_Option(D, control).value; }
inline std::string Text(int control) { return Gui::Get_Text(D, control).value; }
inline bool Enabled(int control) { return Gui::Is_Enabled(D, control); }

class Preferences_Environment : public Config_Test::Config_Environment {
protected:
    void SetUp() override {
        Config_Environment::SetUp();
        Gui::Unload_Dialog(D);
        Gui_Test::Drain_Messages();
    }
    void TearDown() override {
        Gui::Unload_Dialog(D);
        Gui_Test::Drain_Messages();
        Config_Environment::TearDown();
    }
    // A whole session: the dialog opened, the person's moves, and the script's end (the root
    // window's close request, which ends the dialog too).
    static void Session(std::deque<Gui::Message> messages, std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script(std::move(messages), std::move(answers));
        Preferences_Dialog();
        Gui_Test::Drain_Messages();
    }
    // The dialog loaded and filled as at its opening, for reading its controls; a handler is
    // then run by putting its message in Message_Record.
    static void Open_Only(std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script({}, std::move(answers));
        ASSERT_TRUE(Load_Preferences_Dialog());
    }
    static void Button(int control) {
        Shared_State().Message_Record = Press(control);
        Preferences_Button_Pressed();
    }
    static void Choose(int control, int option) {
        Gui::Put_Option(D, control, option);
        Shared_State().Message_Record = Gui::Message{Gui::Message_Kind::Field_Changed, 0, D, control};
        Preferences_Field_Changed();
    }
    static void Tick(int control, bool ticked) {
        Gui::Put_Check(D, control, ticked);
        Shared_State().Message_Record = Gui::Message{Gui::Message_Kind::Field_Changed, 0, D, control};
        Preferences_Field_Changed();
    }
};

}  // namespace Preferences_Test
