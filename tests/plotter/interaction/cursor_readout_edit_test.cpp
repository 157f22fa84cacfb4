// The clicks of the calculation mode on their own: the peak list and the background points
// (insert into an empty list, order, limits, deletion within the tolerances), the peaks to fit
// (range ends, widths, deletion by a second click, limits), the reflections' look-up boxes and
// the wavelength conversion of the spectral lines.
#include "plotter/interaction/cursor_readout.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_menus.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

class CursorEdit : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        Reset_Cursor_State();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Gui::Set_Status_Parts({200, 200, 200, 200, 200});
        Shared_State().Plot_Xmin = 10.0f, Shared_State().Plot_Xmax = 50.0f, Shared_State().Plot_Ymin = 0.0f, Shared_State().Plot_Ymax = 1000.0f;
        Shared_State().Fault_Log.clear();
    }
    void TearDown() override {
        Reset_Plotter_State();
        Reset_Cursor_State();
        LTMD_Messages::Reset_Headless_Messages();
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(CursorEdit, PeaksInsertedKeepTheListInOrderWithTheNeighboursBackground) {
    // The first peak of an empty list stands on the zero level.
    Edit_Peak_Point(30.0f, 500.0f, true, false);
    ASSERT_EQ(Shared_State().Peak_Count, 1);
    EXPECT_EQ(Shared_State().Peak_List[0].Background, 0.0f);
    Shared_State().Peak_List[0].Background = 40.0f;
    Edit_Peak_Point(20.0f, 300.0f, true, false);  // before the first: the last peak's background
    ASSERT_EQ(Shared_State().Peak_Count, 2);
    EXPECT_EQ(Shared_State().Peak_List[0].Position, 20.0f);
    EXPECT_EQ(Shared_State().Peak_List[0].Background, 40.0f);
    EXPECT_EQ(Shared_State().Peak_List[1].Position, 30.0f);
    Shared_State().Peak_List[0].Background = 10.0f;
    Edit_Peak_Point(25.0f, 700.0f, true, false);  // between: the mean of its neighbours'
    ASSERT_EQ(Shared_State().Peak_Count, 3);
    EXPECT_EQ(Shared_State().Peak_List[1].Position, 25.0f);
    EXPECT_EQ(Shared_State().Peak_List[1].Intensity, 700.0f);
    EXPECT_FLOAT_EQ(Shared_State().Peak_List[1].Background, 25.0f);
    Edit_Peak_Point(45.0f, 100.0f, true, false);  // after the last: the last one's
    EXPECT_EQ(Shared_State().Peak_List[3].Background, 40.0f);
    // Both switches or none: nothing.
    Edit_Peak_Point(35.0f, 100.0f, true, true);
    Edit_Peak_Point(35.0f, 100.0f, false, false);
    EXPECT_EQ(Shared_State().Peak_Count, 4);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CursorEdit, PeaksAreDeletedWithinOnePercentOfTheRange) {
    for (const float x : {20.0f, 30.0f, 30.3f}) Edit_Peak_Point(x, 100.0f, true, false);
    // Tolerance 0.4 (strict): the first peak in list order within it goes.
    Edit_Peak_Point(30.35f, 0.0f, false, true);
    ASSERT_EQ(Shared_State().Peak_Count, 2);
    EXPECT_EQ(Shared_State().Peak_List[0].Position, 20.0f);
    EXPECT_EQ(Shared_State().Peak_List[1].Position, 30.3f);
    EXPECT_EQ(Shared_State().Peak_List[2].Position, 0.0f);
    Edit_Peak_Point(20.5f, 0.0f, false, true);
    EXPECT_EQ(Shared_State().Peak_Count, 2);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"No peaks found in this position for removing"});
}

TEST_F(CursorEdit, TheListsLimitsAreRefusedAndKept) {
    for (int k = 0; k < Max_Peaks; ++k) Edit_Peak_Point(10.0f + 0.1f * k, 1.0f, true, false);
    ASSERT_EQ(Shared_State().Peak_Count, Max_Peaks);
    Edit_Peak_Point(5.0f, 1.0f, true, false);
    EXPECT_EQ(Shared_State().Peak_Count, Max_Peaks);
    EXPECT_EQ(Shared_State().Peak_List[0].Position, 10.0f);
    for (int k = 0; k < Max_Background_Points; ++k) Edit_Background_Point(50.0f - 0.1f * k, 1.0f, true, false);
    ASSERT_EQ(Shared_State().Background_Point_Count, Max_Background_Points);
    Edit_Background_Point(5.0f, 1.0f, true, false);
    EXPECT_EQ(Shared_State().Background_Point_Count, Max_Background_Points);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"The limit number of peaks has been attained!",
                                                 "The limit number of background points has been attained!"}));
    // Inserted from the right, kept in increasing x.
    for (int k = 1; k < Max_Background_Points; ++k) ASSERT_LT(Shared_State().Background_Points[k - 1].X, Shared_State().Background_Points[k].X);
}

TEST_F(CursorEdit, BackgroundPointsAreDeletedOnlyWithinBothTolerances) {
    Edit_Background_Point(30.0f, 100.0f, true, false);
    Edit_Background_Point(20.0f, 200.0f, true, false);
    ASSERT_EQ(Shared_State().Background_Point_Count, 2);
    EXPECT_EQ(Shared_State().Background_Points[0].X, 20.0f);
    // Tolerances 0.4 in x and 10 in y.
    Edit_Background_Point(30.2f, 115.0f, false, true);
    EXPECT_EQ(Shared_State().Background_Point_Count, 2);
    Edit_Background_Point(30.2f, 105.0f, false, true);
    ASSERT_EQ(Shared_State().Background_Point_Count, 1);
    EXPECT_EQ(Shared_State().Background_Points[0].X, 20.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"No background point found in this position for removing"});
}

// A Gaussian of height 1000 and sigma 0.1 at 30 on a background of 100 (0.005 steps).
void Load_Peak() {
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    p = Diffraction_Pattern{};
    p.Point_Count = 4001;
    for (int i = 0; i < p.Point_Count; ++i) {
        const float x = 20.0f + 0.005f * i;
        const double d = (x - 30.0) / 0.1;
        p.X.push_back(x);
        p.Y.push_back(static_cast<float>(100.0 + 1000.0 * std::exp(-0.5 * d * d)));
    }
    p.X_Min = 20.0f, p.X_Max = 40.0f;
    Shared_State().nperfiles = 1;
}

TEST_F(CursorEdit, PeaksToFitTakeTheRangeThenAddAndDeletePeaks) {
    Load_Peak();
    Pick_Peak_To_Fit(28.0f, 100.0f, false);
    EXPECT_TRUE(Shared_State().Fit_Range_Low.Set);
    EXPECT_EQ(Gui::Status_Text(0), "Select now the upper limit on background points");
    // An upper end not above the lower one is refused and must be chosen again.
    Pick_Peak_To_Fit(27.0f, 100.0f, false);
    EXPECT_FALSE(Shared_State().Fit_Range_High.Set);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value");
    EXPECT_EQ(Boxes()[0].size(), 74u);
    Pick_Peak_To_Fit(32.0f, 100.0f, false);
    EXPECT_TRUE(Shared_State().Fit_Range_High.Set);
    EXPECT_EQ(Gui::Status_Text(0), "From now, you only need add/delete peaks into the range define previously");

    // The peak's top: its width is the Gaussian's full width at half maximum, 2 sqrt(2 ln 2)
    // sigma, and the half level lies halfway between the top and the background line.
    Pick_Peak_To_Fit(30.0f, 1100.0f, false);
    ASSERT_EQ(Shared_State().Fit_Peak_Count, 1);
    const Fit_Peak_Row& row = Shared_State().Fit_Peaks[0];
    const double fwhm = 2.0 * std::sqrt(2.0 * std::log(2.0)) * 0.1;
    EXPECT_EQ(row.Position, 30.0f);
    EXPECT_EQ(row.Intensity, 1100.0f);
    EXPECT_TRUE(row.Refine);
    EXPECT_NEAR(row.Full_Width, fwhm, 0.005);
    EXPECT_NEAR(row.Left_Half_Width_X, 30.0 - fwhm / 2.0, 0.003);
    EXPECT_FLOAT_EQ(row.Half_Maximum, 600.0f);
    EXPECT_TRUE(row.Half_Width_Flag);
    EXPECT_EQ(Gui::Status_Text(0), "A peak was added");

    // Outside the range: nothing; within 0.1 % of the range's width of a row: that row goes.
    Pick_Peak_To_Fit(33.0f, 500.0f, false);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 1);
    Pick_Peak_To_Fit(30.003f, 1090.0f, false);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 0);
    EXPECT_EQ(Gui::Status_Text(0), "A peak was deleted");
}

TEST_F(CursorEdit, PeaksToFitOfTimeOfFlightHaveNoWidthAndTheTableHasALimit) {
    Load_Peak();
    Shared_State().Fit_Range_Low = {20.0f, 100.0f, false, true};
    Shared_State().Fit_Range_High = {40.0f, 300.0f, false, true};
    Pick_Peak_To_Fit(30.0f, 1100.0f, true);
    ASSERT_EQ(Shared_State().Fit_Peak_Count, 1);
    EXPECT_EQ(Shared_State().Fit_Peaks[0].Full_Width, 0.0f);
    EXPECT_FALSE(Shared_State().Fit_Peaks[0].Half_Width_Flag);
    // Where the width cannot be measured (a pattern of one point), nothing is added.
    Shared_State().Profile_Data[0].Point_Count = 1;
    Pick_Peak_To_Fit(30.0f, 1100.0f, false);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 1);
    Shared_State().Profile_Data[0].Point_Count = 4001;

    Shared_State().Fit_Peak_Count = Max_Fit_Peaks;
    Pick_Peak_To_Fit(25.0f, 200.0f, true);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, Max_Fit_Peaks);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The maximum number of peaks to fit was reached!"});
}

TEST_F(CursorEdit, TheBoxStateDecidesBetweenRedrawAndRepaint) {
    Shared_State().Hkl_Gen_Open = true;
    Shared_State().Reflection_Markers = {{30.0f, 800.0f, " 1 1 0"}, {30.3f, 800.0f, " 2 0 0"}};
    Shared_State().Reflection_Marker_Count = 2;
    struct Step {
        float x;
        bool changed, refresh;
        int count;
    };
    // No box, found: draw. Same set: nothing. A set that lost an entry: draw (the box must not
    // keep the label of the reflection left behind). Nothing found: repaint. Nothing found
    // again: nothing.
    const std::vector<Step> steps{{30.1f, true, false, 2}, {30.15f, false, false, 2}, {29.7f, true, false, 1},
                                  {20.0f, false, true, 0}, {21.0f, false, false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        bool changed = true, refresh = true;
        int count = -1;
        Found_List list{};
        Search_HKLGen_Refl(s.x, 100.0f, changed, refresh, count, list);
        EXPECT_EQ(changed, s.changed);
        EXPECT_EQ(refresh, s.refresh);
        EXPECT_EQ(count, s.count);
    }
}

TEST_F(CursorEdit, APrfLookUpWithoutAValidProfileIsAFaultThatFindsNothing) {
    Shared_State().Prf_Loaded = true;
    Shared_State().nperfiles = 1;
    for (const int position : {0, 2}) {
        Shared_State().ProfilePRFactive = position;
        Shared_State().Fault_Log.clear();
        bool changed = true, refresh = true;
        int count = -1;
        Found_List list{};
        Search_PRF_Refl(30.0f, 0.0f, changed, refresh, count, list);
        EXPECT_EQ(count, 0);
        EXPECT_FALSE(changed);
        EXPECT_EQ(Shared_State().Fault_Log.size(), 1u);
    }
}

TEST_F(CursorEdit, TwoThetaAtAnotherWavelengthFollowsBraggsLaw) {
    const double pi = 3.14159265358979323846;
    struct Case {
        float two_theta, la, lb;
    };
    for (const Case& c : {Case{30.0f, 1.54056f, 1.54439f}, Case{120.0f, 1.54056f, 1.39222f},
                          Case{60.0f, 1.54056f, 1.4763f}, Case{100.0f, 1.39222f, 1.54056f}}) {
        SCOPED_TRACE(c.two_theta);
        const double d = c.la / (2.0 * std::sin(c.two_theta * pi / 360.0));
        const double expected = 360.0 / pi * std::asin(c.lb / (2.0 * d));
        EXPECT_NEAR(Two_Theta_At_Wavelength(c.two_theta, c.la, c.lb), expected, 1e-3);
    }
    // Beyond the arc sine's range the line stands at 180 degrees.
    EXPECT_FLOAT_EQ(Two_Theta_At_Wavelength(170.0f, 1.0f, 2.0f), 180.0f);
    // A profile without wavelengths shows only the K-alpha1 line at the cursor.
    Shared_State().Profile_Data[0].Wavelengths = {};
    Shared_State().Spectral_Line_Shown = {1, 1, 1, 1};
    std::array<float, 4> positions{};
    std::array<bool, 4> shown{};
    Spectral_Line_Positions(40.0f, positions, shown);
    EXPECT_EQ(shown, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(positions[0], 40.0f);
}

}  // namespace
