// Support for the x-space tests: the kit started headless with the "&X space" menu, the
// plotter's state reset, and profiles built from x values.
#pragma once

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/xspace/xspace.hpp"

#include "platform/gui/kit_menus.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include "library/messages/messages.hpp"

#include <string>
#include <vector>

namespace Xspace_Test {

using namespace Plotter;

inline void Start() {
    Gui_Test::Start_Headless();
    static const bool menu = [] {
        Gui::Set_Menu({Gui::Menu_Sub("&X space", {Gui::Menu_Check(Menu_Xspace_2theta, "2theta", false),
                                                   Gui::Menu_Check(Menu_Xspace_Tof, "Time (TOF)", false),
                                                   Gui::Menu_Check(Menu_Xspace_D, "d-space", false),
                                                   Gui::Menu_Check(Menu_Xspace_Q, "Q-space", false),
                                                   Gui::Menu_Check(Menu_Xspace_S, "s-space", false),
                                                   Gui::Menu_Command(Menu_Change_Wavelength, "Change wavelength"),
                                                   Gui::Menu_Command(Menu_Change_Dtt, "Change ddt1/dtt2")})});
        return true;
    }();
    (void)menu;
    Gui::Remove_Script();
    Gui_Test::Drain_Messages();
    Reset_Plotter_State();
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Reset_Headless_Messages();
}

// A profile with the given x values, y = 10 x point number, calculated values, variances and
// background that tell the points apart.
inline Diffraction_Pattern Profile(const std::string& variable, const std::vector<float>& x, float constant1,
                                   float constant2 = 0.0f) {
    Diffraction_Pattern p;
    p.Scattering_Variable = variable;
    p.Point_Count = static_cast<int>(x.size());
    p.X = x;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float n = static_cast<float>(i + 1);
        p.Y.push_back(10.0f * n);
        p.Y_Calc.push_back(100.0f * n);
        p.Variance.push_back(1000.0f * n);
        p.Background.push_back(10000.0f * n);
    }
    p.X_Allocated = p.Y_Allocated = p.Y_Calc_Allocated = p.Variance_Allocated = p.Background_Allocated = true;
    p.Wavelengths[0] = constant1;
    p.Wavelengths[1] = constant2;
    return p;
}

inline Profile_File_Record File(const std::string& name) {
    Profile_File_Record f;
    f.File_Name = name;
    return f;
}

// Puts a profile into the next position of the store.
inline void Load(const Diffraction_Pattern& p, const Profile_File_Record& f) {
    Shared_State().Profile_Data[static_cast<std::size_t>(Shared_State().nperfiles)] = p;
    Shared_State().Profile_Files[static_cast<std::size_t>(Shared_State().nperfiles)] = f;
    ++Shared_State().nperfiles;
}

}  // namespace Xspace_Test

namespace Xspace_Test {

// A scripted answer to a dialog: the fields typed, then the button pressed.
inline Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    answer.fields = std::move(fields);
    return answer;
}

}  // namespace Xspace_Test
