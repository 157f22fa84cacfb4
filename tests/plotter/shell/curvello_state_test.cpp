// The program's record: a scope installs every part of it for the routines of all groups, a new
// record starts from the start values, and the scope's end puts back the parts before it.
#include "plotter/shell/curvello_state.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using namespace Plotter;

// Where each accessor leads: a part left out of the scope would be found at the address of the
// record installed before.
std::array<const void*, 16> Installed() {
    return {&Shared_State(),    &Detector_Part(),     &Dialogs_Part(),   &Exports_Part(),
            &Fit_Part(),        &Generic_Part(),      &Graphics_Part(),  &Interaction_Part(),
            &Io_Part(),         &Markers_Part(),      &Preferences_Part(), &Quickview_Part(),
            &Shell_Part(),      &Peak_Search::Search_Part(), &Treatment_Part(), &View3d_Part()};
}
std::array<const void*, 16> Of(const Curvello_State& s) {
    return {&s.Shared, &s.Detector, &s.Dialogs,     &s.Exports,
            &s.Fit,    &s.Generic,  &s.Graphics,    &s.Interaction,
            &s.Io,     &s.Markers,  &s.Preferences, &s.Quickview,
            &s.Shell,  &s.Search,   &s.Treatment,   &s.View3d};
}

// Marks a field of several parts, each away from its start value.
void Change_Parts() {
    Shared_State().Peak_Count = 4;
    Detector_Part().Detector_Redraw_Count = 5;
    Interaction_Part().Drag_Pan_Active = true;
    Io_Part().Reading_Mode = 9;
    Markers_Part().Hkl_Gen_Slider_Divisors[2] = 50.0f;
    Shell_Part().Program_Ending = true;
    Peak_Search::Search_Part().Iterations = 1;
    Treatment_Part().Accumulated_Y_Multiplier[0] = 2.5f;
    View3d_Part().Main_Mouse_Up = false;
    Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 3;
    Generic_Part().Seq_Tables.Seq_Curve_Count = 6;
    Fit_Part().Resolution_File.Wave_Given = 1;
}

TEST(CurvelloState, AScopeInstallsEveryPartOfANewRecordAndPutsBackTheOldOnes) {
    const auto outer = std::make_unique<Curvello_State>();
    const Curvello_State_Scope outer_scope(*outer);
    ASSERT_EQ(Installed(), Of(*outer));
    Change_Parts();
    {
        const auto inner = std::make_unique<Curvello_State>();
        const Curvello_State_Scope inner_scope(*inner);
        EXPECT_EQ(Installed(), Of(*inner));
        // A reset is a new record: every part is back at its start values.
        EXPECT_EQ(Shared_State().Peak_Count, 0);
        EXPECT_EQ(Detector_Part().Detector_Redraw_Count, 0);
        EXPECT_FALSE(Interaction_Part().Drag_Pan_Active);
        EXPECT_TRUE(Interaction_Part().Grid_View_Calls.Draw_Contour_Plot);
        EXPECT_EQ(Io_Part().Reading_Mode, 1);
        EXPECT_EQ(Markers_Part().Hkl_Gen_Slider_Divisors[2], 200.0f);
        EXPECT_FALSE(Shell_Part().Program_Ending);
        EXPECT_EQ(Peak_Search::Search_Part().Iterations, 3);
        EXPECT_EQ(Treatment_Part().Accumulated_Y_Multiplier[0], 1.0f);
        EXPECT_TRUE(View3d_Part().Main_Mouse_Up);
        EXPECT_EQ(Generic_Part().Generic_Background.red, 255);
        EXPECT_EQ(Generic_Part().Generic_Target, nullptr);
        EXPECT_EQ(Generic_Part().Generic_Graphics_Data.Generic_Curve_Count, 0);
        EXPECT_EQ(Generic_Part().Generic_Graphics_Data.Generic_Plot_Type, "polyl");
        EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Curve_Count, 0);
        EXPECT_EQ(Fit_Part().Resolution_File.Wave_Given, 0);
    }
    EXPECT_EQ(Installed(), Of(*outer));
    EXPECT_EQ(outer->Shared.Peak_Count, 4);
    EXPECT_EQ(outer->Detector.Detector_Redraw_Count, 5);
    EXPECT_EQ(outer->Io.Reading_Mode, 9);
    EXPECT_EQ(outer->Search.Iterations, 1);
    EXPECT_EQ(outer->Treatment.Accumulated_Y_Multiplier[0], 2.5f);
    EXPECT_FALSE(outer->View3d.Main_Mouse_Up);
    EXPECT_EQ(outer->Generic.Generic_Graphics_Data.Generic_Curve_Count, 3);
    EXPECT_EQ(outer->Generic.Seq_Tables.Seq_Curve_Count, 6);
    EXPECT_EQ(outer->Fit.Resolution_File.Wave_Given, 1);
}

}  // namespace
