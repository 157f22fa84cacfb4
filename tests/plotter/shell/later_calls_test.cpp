// Every routine whose build comes later answers through the whole chain of plotter groups: it
// records its own name, and a routine with a status reports failure with the "not available"
// text, while one without shows that text in a box.
#include "plotter/detector/detector_mode.hpp"
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/generic/generic_graphics.hpp"
#include "plotter/graphics/grid_views.hpp"
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/later_calls.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/treatment/treatments.hpp"
#include "plotter/view3d/model3d.hpp"

#include "library/profiles/messages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

struct Later_Case {
    std::string name;
    std::function<void(bool& status, std::string& message)> call;
    enum { Status, Box, Silent } answer;
};

TEST(PlotterLaterCalls, EachStandInRecordsItsNameAndSaysItIsMissing) {
    std::vector<bool> selection;
    const std::vector<Later_Case> cases = {
        {"Check_Patterns_For_Grid_Plot", [](bool& s, std::string& m) { Check_Patterns_For_Grid_Plot(0, 1, 1, 2, s, m); }, Later_Case::Status},
        {"Draw_Contour_Plot", [](bool&, std::string&) { Draw_Contour_Plot(2, 0, 1, 1, 2); }, Later_Case::Box},
        {"Plot_Graph3d", [](bool&, std::string&) { Plot_Graph3d(2, 0, 1, 0, 1, 30, 30); }, Later_Case::Box},
        {"Plot_Graph3dSurf", [](bool&, std::string&) { Plot_Graph3dSurf(30, 30); }, Later_Case::Box},
        {"Find_Common_X_Range", [](bool&, std::string&) { Find_Common_X_Range(); }, Later_Case::Box},
        {"Export_View_PostScript", [](bool&, std::string&) { Export_View_PostScript(); }, Later_Case::Box},
        {"Export_Plot_Graphics", [](bool&, std::string&) { Export_Plot_Graphics(); }, Later_Case::Box},
        {"MouseMovement_Cursor", [](bool&, std::string&) { MouseMovement_Cursor(); }, Later_Case::Silent},
        {"MouseMovement_DragPlot", [](bool&, std::string&) { MouseMovement_DragPlot(); }, Later_Case::Silent},
        {"MouseMovement_SelExclReg", [](bool&, std::string&) { MouseMovement_SelExclReg(); }, Later_Case::Silent},
        {"MouseMovement_graph2dcontour", [](bool&, std::string&) { MouseMovement_graph2dcontour(); }, Later_Case::Silent},
        {"MouseMovement_Graph3d", [](bool&, std::string&) { MouseMovement_Graph3d(); }, Later_Case::Silent},
        {"MouseMovement_OffsetAlign", [&](bool&, std::string&) { MouseMovement_OffsetAlign(selection); }, Later_Case::Silent},
        {"MouseMovement_ScaleX", [&](bool&, std::string&) { MouseMovement_ScaleX(selection); }, Later_Case::Silent},
        {"MouseMovement_ScaleY", [&](bool&, std::string&) { MouseMovement_ScaleY(selection); }, Later_Case::Silent},
        {"Smooth_Polynomial_Dialog", [](bool&, std::string&) { Smooth_Polynomial_Dialog(); }, Later_Case::Box},
        {"Smooth_Fourier_Dialog", [](bool&, std::string&) { Smooth_Fourier_Dialog(); }, Later_Case::Box},
        {"Sum_Or_Average_Profiles", [](bool& s, std::string& m) { Sum_Or_Average_Profiles(1, s, m); }, Later_Case::Status},
        {"Difference_Of_Profiles", [](bool& s, std::string& m) { Difference_Of_Profiles(s, m); }, Later_Case::Status},
        {"Multiply_Profiles_Dialog", [](bool& s, std::string& m) { Multiply_Profiles_Dialog(s, m); }, Later_Case::Status},
        {"Efficiency_Correction", [](bool& s, std::string& m) { Efficiency_Correction(s, m); }, Later_Case::Status},
        {"Auto_Peak_Search_Dialog", [](bool& s, std::string& m) { Auto_Peak_Search_Dialog(s, m); }, Later_Case::Status},
        {"Auto_Satellite_Search_Dialog", [](bool& s, std::string& m) { Auto_Satellite_Search_Dialog(s, m); }, Later_Case::Status},
        {"Auto_Background_Dialog", [](bool& s, std::string& m) { Auto_Background_Dialog(s, m); }, Later_Case::Status},
        {"Auto_Peaks_To_Fit_Dialog", [](bool&, std::string&) { Auto_Peaks_To_Fit_Dialog(); }, Later_Case::Box},
        {"Generic_Graphics_Mode", [](bool&, std::string&) { Generic_Graphics_Mode(-1); }, Later_Case::Box},
        {"Model3D_Main", [](bool&, std::string&) { Model3D_Main(); }, Later_Case::Box},
        {"Enter_2D_Detector_Mode", [](bool&, std::string&) { Enter_2D_Detector_Mode(); }, Later_Case::Box},
    };
    LTMD_Messages::Headless_Screen_Unit = 0;
    for (const auto& c : cases) {
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Move_Mode = Move_Mode_Scale_X;
        bool status = false;
        std::string message;
        c.call(status, message);
        const std::string missing = c.name + ": not available in this build";
        EXPECT_EQ(Later_Calls, std::vector<std::string>{c.name});
        switch (c.answer) {
            case Later_Case::Status:
                EXPECT_TRUE(status) << c.name;
                EXPECT_EQ(message, missing);
                EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty()) << c.name;
                break;
            case Later_Case::Box:
                ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u) << c.name;
                EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, missing);
                break;
            case Later_Case::Silent:
                EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty()) << c.name;
                break;
        }
    }
    LTMD_Messages::Headless_Screen_Unit = 6;
}

TEST(PlotterLaterCalls, ToolsOfChosenProfilesReturnTheMouseToTheCursor) {
    std::vector<bool> selection{true, false};
    for (auto* tool : {&MouseMovement_OffsetAlign, &MouseMovement_ScaleX, &MouseMovement_ScaleY}) {
        Reset_Plotter_State();
        Move_Mode = Move_Mode_Offset_Align;
        tool(selection);
        EXPECT_EQ(Move_Mode, Move_Mode_Cursor);
    }
}

}  // namespace
