// The pan and excluded-region tools driven by the scripted person: the limits after a drag,
// the region that lands in the profile's record, the refusals and the band over the picture.
#include "mouse_tools_test_support.hpp"

#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include <utility>

namespace {

using namespace Mouse_Tool_Test;

// The commands the tools give back: the normal cursor, the pan and the excluded region.
void Load_Tool_Commands() {
    // The numbers are the handles the tests use later: 40105 and 40110 must be enabled again when
    // their tool ends, and 40113 disabled. Without this menu there would be no entries whose state
    // could be checked.
    Gui::Set_Menu({Gui::Menu_Sub("&Options", {Gui::Menu_Command(40113, "Cursor"), Gui::Menu_Command(40105, "Drag"),
                                              Gui::Menu_Command(40110, "Select excluded regions")})});
}

// The pan tool is on from the start, with profile 1 in place. The fixture's view spans 0..50 in x
// and 0..1000 in y, which is where the literal limits in the tests come from.
class Pan : public Mouse_Tool_Fixture {
protected:
    void SetUp() override {
        Mouse_Tool_Fixture::SetUp();
        Put_Profile(1);
        Load_Tool_Commands();
        Shared_State().Move_Mode = Move_Mode_Drag;
    }
    static Limits Now() { return {Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax}; }
};

// Where a graphics point falls in data units of a frame drawn with the limits.
std::pair<double, double> Data_At(const Limits& l, double gx, double gy) {
    // The drawing is 1200 by 800 and the frame takes 0.15 to 0.85 of each side, hence the division
    // by 0.7. With limits 0..50, gx 180 gives 0, gx 600 gives 25 and gx 1020 gives 50. A point
    // outside the frame is extrapolated, not clamped.
    return {l.x_min + (gx / 1200.0 - 0.15) / 0.7 * (l.x_max - l.x_min),
            l.y_min + (gy / 800.0 - 0.15) / 0.7 * (l.y_max - l.y_min)};
}

// The expected limits are rebuilt here step by step, because the same graphics point means another
// data value once the limits have moved.
TEST_F(Pan, EachMoveShiftsTheLimitsByHalfTheMovedDistanceReadInTheLimitsOfTheLastDrawing) {
    // Graphics positions of a press and two moves; the zone is redrawn after each move.
    const double g[3][2] = {{Graphics_X(view, 20), Graphics_Y(view, 500)},
                            {Graphics_X(view, 30), Graphics_Y(view, 600)},
                            {Graphics_X(view, 36), Graphics_Y(view, 300)}};
    // The positions are fixed in graphics units before anything moves, so the second move stays at
    // the same place in the window although the limits have changed under it.
    Run({Mouse(Gui::Message_Kind::Mouse_Down, Mouse_Left, g[0][0], g[0][1]),
         Mouse(Gui::Message_Kind::Mouse_Move, 0, g[1][0], g[1][1]),
         Mouse(Gui::Message_Kind::Mouse_Move, 0, g[2][0], g[2][1])});
    Limits expected = view;
    auto previous = Data_At(view, g[0][0], g[0][1]);
    // First step: from (20, 500) to (30, 600) gives dx -5 and dy -50, so the limits become -5..45
    // and -50..950. Second step: the point that was (36, 300) now reads (31, 250), so dx is 0.5 *
    // (30 - 31) = -0.5 and dy is 0.5 * (600 - 250) = 175, ending at -5.5..44.5 and 125..1125.
    for (int k = 1; k < 3; ++k) {
        const auto now = Data_At(expected, g[k][0], g[k][1]);
        const double dx = 0.5 * (previous.first - now.first), dy = 0.5 * (previous.second - now.second);
        // Rounded to float at each step, so that the rounding is carried into the next reading.
        expected = {float(expected.x_min + dx), float(expected.x_max + dx), float(expected.y_min + dy),
                    float(expected.y_max + dy)};
        // Kept as it was read in the limits before this shift. Converting it again with the new
        // limits would give another distance for the next step.
        previous = now;
    }
    // The first move alone pans by -5 in x and -50 in y.
    EXPECT_NEAR(Shared_State().Plot_Xmin, expected.x_min, 1e-3);
    EXPECT_NEAR(Shared_State().Plot_Xmax, expected.x_max, 1e-3);
    EXPECT_NEAR(Shared_State().Plot_Ymin, expected.y_min, 1e-2);
    EXPECT_NEAR(Shared_State().Plot_Ymax, expected.y_max, 1e-2);
    // One redraw for each move; the press by itself draws nothing.
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 2);
    EXPECT_FLOAT_EQ(Shared_State().Drawn_Xmin, Shared_State().Plot_Xmin);
    // No release was sent, so the drag is still under way and releases must still be let through
    // to end it.
    EXPECT_TRUE(Interaction_Part().Drag_Pan_Active);
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Drag);
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
}

// The same first step as above, checked against plain numbers instead of the limits computed with
// Data_At.
TEST_F(Pan, OneMoveOfTenUnitsPansByFive) {
    Run({person.Press(20, 500), person.Move(30, 600)});
    EXPECT_NEAR(Shared_State().Plot_Xmin, -5.0f, 1e-3);
    EXPECT_NEAR(Shared_State().Plot_Xmax, 45.0f, 1e-3);
    EXPECT_NEAR(Shared_State().Plot_Ymin, -50.0f, 1e-2);
    EXPECT_NEAR(Shared_State().Plot_Ymax, 950.0f, 1e-2);
}

// The position outside has to be remembered. Were it ignored, the last move would be measured from
// the press at 20 and give 0.5 * (20 - 40) = -10, that is -10..40 instead of 10..60.
TEST_F(Pan, AMoveOutsideTheLimitsOnlyTakesThePositionAndTheNextMovePansFromThere) {
    Run({person.Press(20, 500), person.Move(60, 500), person.Move(40, 500)});
    // Only the move back inside pans: from x 60 to 40, 20 units, half of them.
    EXPECT_NEAR(Shared_State().Plot_Xmin, 10.0f, 1e-3);
    EXPECT_NEAR(Shared_State().Plot_Xmax, 60.0f, 1e-3);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymin, 0.0f);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
}

TEST_F(Pan, NothingPansWithoutAPressInsideTheLimitsOrAfterTheRelease) {
    struct Case {
        const char* what;
        std::vector<Gui::Message> messages;
    };
    // The limits themselves do not count as inside: a press at exactly x 0 starts no drag. In the
    // release case the press does start one, and the release must undo it completely.
    const std::vector<Case> cases{
        {"moves only", {person.Move(20, 500), person.Move(30, 600)}},
        {"press outside the limits", {person.Press(55, 500), person.Move(40, 500), person.Move(30, 500)}},
        {"press on the lower limit", {person.Press(0, 500), person.Move(30, 500)}},
        {"moves after the release", {person.Press(20, 500), person.Release(20, 500), person.Move(30, 600)}},
        {"middle button", {person.Press(20, 500, Mouse_Middle), person.Move(30, 600)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test body, so a drag or shifted limits left by one case would decide
        // the result of the next.
        Reset_Mouse_Tools();
        Set_View(view);
        Shared_State().Plot_Redraw_Count = 0;
        // Off beforehand, so that finding it off at the end means the messages of this case did
        // not leave it on.
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
        Run(c.messages);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, view.x_min);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, view.x_max);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, view.y_max);
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
        EXPECT_FALSE(Interaction_Part().Drag_Pan_Active);
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    }
}

TEST_F(Pan, TheOtherButtonEndsTheToolAndGivesTheCommandsBack) {
    // The menu and the cursor are put in the state of a running pan, so that each check below sees
    // a real change and not a default.
    Gui::Set_Menu_Enabled(40105, false);
    Gui::Set_Menu_Enabled(40113, true);
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Move);
    // The last move comes after the right button and must find no drag to continue.
    Run({person.Press(20, 500), person.Press(20, 500, Mouse_Right), person.Move(30, 600)});
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    EXPECT_TRUE(Gui::Menu_Enabled(40105));
    EXPECT_FALSE(Gui::Menu_Enabled(40113));
    EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Arrow);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, view.x_min);
    EXPECT_FALSE(Interaction_Part().Drag_Pan_Active);
}

TEST_F(Pan, OutsideTheTwoDimensionalModesAPanIsAFaultAndChangesNothing) {
    // The press is sent while the mode still allows panning. The drag is therefore active when the
    // mode changes, and it is the move that meets the fault.
    Run({person.Press(20, 500)});
    Shared_State().Plot_Mode = "graph3d";
    Run({person.Move(30, 600)});
    ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
    // Compared as a whole, so the spelling of the message is part of what is kept.
    EXPECT_EQ(Shared_State().Fault_Log[0], "Fault: /mouse_tools/MouseMovement_DragPlot/26 operation not permited");
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, view.x_min);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
    EXPECT_FALSE(Interaction_Part().Drag_Pan_Active);
}

// The excluded-region tool is on, profile 1 has no regions yet, and command 40110 is off as it
// would be while the tool runs.
class ExcludedRegion : public Mouse_Tool_Fixture {
protected:
    void SetUp() override {
        Mouse_Tool_Fixture::SetUp();
        Put_Profile(1);
        Shared_State().Profile_Files[0].Excluded_Count = 0;
        Load_Tool_Commands();
        Shared_State().Move_Mode = Move_Mode_Excluded_Region;
        Gui::Set_Menu_Enabled(40110, false);
    }
    // Profiles are counted from 1 and the records from 0. With no region the answer is -1, -1,
    // which matches none of the expected bands.
    static std::pair<float, float> Last_Region(int p) {
        const Profile_File_Record& f = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
        if (f.Excluded_Count < 1) return {-1.0f, -1.0f};
        return {f.Excluded_Low[static_cast<std::size_t>(f.Excluded_Count - 1)],
                f.Excluded_High[static_cast<std::size_t>(f.Excluded_Count - 1)]};
    }
};

TEST_F(ExcludedRegion, TheDraggedBandLandsInTheProfilesRecordWithItsLimitsInOrder) {
    struct Case {
        const char* what;
        Limits view;
        double from, to;      // x of the press and of the release
        float low, high;      // the region stored
    };
    // The stored ends are sorted, then bounded by the frame and by zero: 58 in a frame ending at
    // 50 is stored as 50, 5 in a frame starting at 10 as 10, and -5 as 0 although that frame
    // starts at -10.
    const std::vector<Case> cases{
        {"left to right", {0, 50, 0, 1000}, 20, 30, 20, 30},
        {"right to left", {0, 50, 0, 1000}, 30, 20, 20, 30},
        {"a press at negative x starts at 0", {-10, 50, 0, 1000}, -5, 20, 0, 20},
        {"beyond the frame's right side", {0, 50, 0, 1000}, 40, 58, 40, 50},
        {"left of the frame, x still positive", {10, 50, 0, 1000}, 5, 30, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A finished drag switches the tool off and leaves a region behind, so the count, the mode
        // and the command are set again for each case.
        Shared_State().Profile_Files[0].Excluded_Count = 0;
        Shared_State().Move_Mode = Move_Mode_Excluded_Region;
        Gui::Set_Menu_Enabled(40110, false);
        Set_View(c.view);
        // The person must aim with the limits of this case, otherwise the x values would land
        // elsewhere in the frame.
        const Person p{c.view};
        Shared_State().Plot_Redraw_Count = 0;
        // The height changes from 500 to 400 on the way, which must not affect the region.
        Run({p.Press(c.from, 500), p.Move((c.from + c.to) / 2, 500), p.Move(c.to, 400), p.Release(c.to, 400)});
        EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_Count, 1);
        EXPECT_NEAR(Last_Region(1).first, c.low, 1e-3);
        EXPECT_NEAR(Last_Region(1).second, c.high, 1e-3);
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
        EXPECT_TRUE(Gui::Menu_Enabled(40110));
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
        EXPECT_EQ(Tool_Rubber_Count(), 0);
        EXPECT_TRUE(Error_Boxes().empty());
    }
}

TEST_F(ExcludedRegion, TheHundredAndFirstRegionOfTheOneProfileIsRefusedByName) {
    // A full record: 100 regions, the last at index 99. Its low end is marked with 1 to show that
    // the refused region does not overwrite it.
    Shared_State().Profile_Files[0].Excluded_Count = 100;
    Shared_State().Profile_Files[0].Excluded_Low[99] = 1.0f;
    Run({person.Press(20, 500), person.Move(30, 500), person.Release(30, 500)});
    EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_Count, 100);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[0].Excluded_Low[99], 1.0f);
    EXPECT_EQ(Error_Boxes(), std::vector<std::string>{"Profile No p1has too much number of Excluded Regions"});
    // A refusal ends the tool just as a stored region does.
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
}

TEST_F(ExcludedRegion, WithSeveralProfilesTheDialogChoosesThemAndItsErrorsAreShownButACancelIsNot) {
    Put_Profile(2);
    Put_Profile(3);
    Shared_State().Plot_Mode = "multi";
    for (int p = 1; p <= 3; ++p) Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].Excluded_Count = 0;
    Gui::Scripted_Answer tick_second;
    tick_second.exit_button = 1;
    tick_second.fields = {{1228, "2,3,1"}};
    // Dragged from right to left, so the ordering of the ends is also covered on the way through
    // the dialog.
    Run({person.Press(30, 500), person.Move(20, 500), person.Release(20, 500)}, {tick_second});
    EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_Count, 0);
    EXPECT_EQ(Shared_State().Profile_Files[2].Excluded_Count, 0);
    ASSERT_EQ(Shared_State().Profile_Files[1].Excluded_Count, 1);
    EXPECT_NEAR(Last_Region(2).first, 20.0f, 1e-3);
    EXPECT_NEAR(Last_Region(2).second, 30.0f, 1e-3);
    EXPECT_TRUE(Error_Boxes().empty());

    // Nothing ticked: the dialog's refusal is shown; cancelled: nothing is shown.
    struct Case {
        int button;
        std::vector<std::string> boxes;
    };
    // Button 1 accepts the dialog with nothing ticked, button 2 cancels it. Profile 2 keeps the
    // single region from the first part in both cases.
    for (const Case& c : {Case{1, {"ERROR: No profile selected to add excluded region"}}, Case{2, {}}}) {
        LTMD_Messages::Recorded_Boxes.clear();
        // The previous drag ended the tool, so it has to be chosen again or the messages would not
        // reach it.
        Shared_State().Move_Mode = Move_Mode_Excluded_Region;
        Run({person.Press(30, 500), person.Move(20, 500), person.Release(20, 500)}, {Box_Answer(c.button)});
        EXPECT_EQ(Error_Boxes(), c.boxes);
        EXPECT_EQ(Shared_State().Profile_Files[1].Excluded_Count, 1);
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    }
}

TEST_F(ExcludedRegion, WithIgnoreAtSidesTheLimitsAreRemade) {
    Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded = true;
    // The band 10..14 begins where the data begin, which makes it a region at the side.
    Run({person.Press(10, 500), person.Move(14, 500), person.Release(14, 500)});
    Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded = false;
    // The limits have to be worked out again, so a remake takes the place of the plain redraw.
    EXPECT_EQ(Shared_State().Plot_Remake_Count, 1);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
    // The profile starts at 10; the region at its start moves the remade x range to its end.
    EXPECT_NEAR(Shared_State().Plot_Xmin, 14.0f, 1e-3);
}

TEST_F(ExcludedRegion, TheOtherButtonOrAReleaseWithoutAPressAddsNothing) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "release only");
        Shared_State().Move_Mode = Move_Mode_Excluded_Region;
        Shared_State().Plot_Redraw_Count = 0;
        if (cancel) {
            Run({person.Press(20, 500), person.Move(30, 500), person.Press(30, 500, Mouse_Right)});
        } else {
            // Handed over directly: the kit itself drops releases while they are off.
            Shared_State().Message_Record = person.Release(30, 500);
            MouseMovement_SelExclReg();
        }
        EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_Count, 0);
        // The other button gives the tool up, while a stray release leaves it on, still waiting
        // for a press.
        EXPECT_EQ(Shared_State().Move_Mode, cancel ? Move_Mode_Cursor : Move_Mode_Excluded_Region);
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
        EXPECT_EQ(Tool_Rubber_Count(), 0);
        EXPECT_EQ(Window_Mark_Count(), 0);
    }
}

TEST_F(ExcludedRegion, TheBandIsDrawnOverThePictureBetweenItsEdgesAndTheRedrawRemovesIt) {
    Plot_ReMake();  // the picture in the window, limits from the profile: 10..40
    // The limits come from the drawing itself, and the person aims with them, so that x 20 and 30
    // fall where the picture really shows them.
    const Limits drawn{Shared_State().Drawn_Xmin, Shared_State().Drawn_Xmax, Shared_State().Drawn_Ymin, Shared_State().Drawn_Ymax};
    const Person p{drawn};
    Shared_State().Move_Mode = Move_Mode_Excluded_Region;
    Run({p.Press(20, drawn.y_min + 10), p.Move(25, drawn.y_min + 10), p.Move(30, drawn.y_min + 10)});
    EXPECT_EQ(Tool_Rubber_Count(), 1);  // the older bands erased
    const Gui::Image shown = Gui::Shown_Image(0);
    ASSERT_GT(shown.width, 0);
    // Yellow pixels by column: the band covers 20..30 in x, 0.15..0.85 of the height.
    auto yellow = [&](int column) {
        int count = 0;
        for (int row = 0; row < shown.height; ++row) {
            const Graphics::Colour c = Graphics::From_Argb(shown.pixels[static_cast<std::size_t>(row) * shown.width + column]);
            // Bounds instead of an exact colour: strong red and green with little blue counts as
            // yellow.
            if (c.red > 200 && c.green > 200 && c.blue < 120) ++count;
        }
        return count;
    };
    // From data to a pixel column through the 1200 wide drawing. With limits 10..40, x 22 lies at
    // 0.15 + 0.7 * 12 / 30 = 0.43 of the width, column 430 in an image 1000 pixels wide.
    auto column = [&](double x) { return static_cast<int>(Graphics_X(drawn, x) / 1200.0 * shown.width); };
    EXPECT_GT(yellow(column(22)), 0);
    EXPECT_GT(yellow(column(28)), 0);
    // Columns on both sides of the band, 3 units from its edges, show that the yellow seen inside
    // belongs to the band and not to the plot.
    EXPECT_EQ(yellow(column(17)), 0);
    EXPECT_EQ(yellow(column(33)), 0);
    // The release is sent separately, so that the picture could be taken while the band was still
    // up.
    Run({p.Release(30, drawn.y_min + 10)});
    EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_Count, 1);
    const Gui::Image after = Gui::Shown_Image(0);
    EXPECT_EQ(Window_Mark_Count(), 0);
    int left = 0;
    for (int row = 0; row < after.height; ++row) {
        // Column 25 is the middle of the former band. The column is scaled with the width of the
        // earlier image, so both images must be equally wide.
        const Graphics::Colour c = Graphics::From_Argb(after.pixels[static_cast<std::size_t>(row) * after.width + column(25)]);
        if (c.red > 200 && c.green > 200 && c.blue < 120) ++left;
    }
    EXPECT_EQ(left, 0);
}

}  // namespace
