// The scale X, scale Y and offset/align tools driven by the scripted person: the factor or the
// shift of the dragged arrow applied to the chosen profiles only, the confirmation box, the
// refusals (an unsteady reference, a factor of 0) and the cancel.
#include "mouse_tools_test_support.hpp"

#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "platform/gui/kit_menus.hpp"

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

using namespace Mouse_Tool_Test;

// Everything of a profile the tools may change.
struct Profile_Values {
    std::vector<float> x, y;
    float x_min, x_max, y_min, y_max;
    std::vector<float> low, high;
    // The comparison is exact, with no tolerance for rounding, so a profile that was scaled and
    // then scaled back could already count as changed.
    bool operator==(const Profile_Values&) const = default;
};
// Profiles are numbered from 1 while the shared arrays start at 0, hence the p - 1. The result
// holds copies, so a snapshot taken before a tool runs keeps its numbers when the tool rewrites
// the shared profile.
Profile_Values Values(int p) {
    const Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    const Profile_File_Record& f = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    Profile_Values v{d.X, d.Y, d.X_Min, d.X_Max, d.Y_Min, d.Y_Max, {}, {}};
    // Only the first Excluded_Count slots are in use; whatever lies in the slots beyond them is
    // left out, so it can't make two snapshots differ.
    for (int j = 0; j < f.Excluded_Count; ++j) {
        v.low.push_back(f.Excluded_Low[static_cast<std::size_t>(j)]);
        v.high.push_back(f.Excluded_High[static_cast<std::size_t>(j)]);
    }
    return v;
}

// Each value of the profile as expected, to a relative tolerance.
void Expect_Values(const Profile_Values& got, const Profile_Values& want) {
    // The margin is 1e-4 near zero and grows with the wanted value: for 100 it is 0.0101. A size
    // mismatch leaves only this lambda, before an index could run past the shorter vector, and the
    // calls for the other vectors still go ahead.
    auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4 * (1.0 + std::fabs(b[i]))) << i;
    };
    near(got.x, want.x);
    near(got.y, want.y);
    near(got.low, want.low);
    near(got.high, want.high);
    near({got.x_min, got.x_max, got.y_min, got.y_max}, {want.x_min, want.x_max, want.y_min, want.y_max});
}

// The vector is taken by value, so the caller's own copy stays as it was. Each product is formed
// in double and rounded to float once.
std::vector<float> Times(std::vector<float> v, double f) {
    for (float& e : v) e = static_cast<float>(e * f);
    return v;
}
std::vector<float> Plus(std::vector<float> v, double d) {
    for (float& e : v) e = static_cast<float>(e + d);
    return v;
}

// Appends the parts in the order given, which lets a test mix the three messages of a Click with
// single moves and presses in one script.
std::vector<Gui::Message> Join(std::vector<std::vector<Gui::Message>> parts) {
    std::vector<Gui::Message> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Profiles 1 and 3 are chosen and profile 2 is the control that no tool may touch. Each profile
// starts at its own x: profile 1 runs from 11 to 41 in x and from 100 to 700 in y, profile 3 from
// 13 to 43 in x with the same y.
class ProfileTools : public Mouse_Tool_Fixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: it resets the shared state and selects the "single"
        // plot mode, which would undo the profiles and the "multi" mode set below.
        Mouse_Tool_Fixture::SetUp();
        Gui::Set_Status_Parts({200, 100, 150, 150, 100});
        for (int part = 0; part < 5; ++part) Gui::Set_Status_Text(part, "");
        for (int p = 1; p <= 3; ++p) Put_Profile(p, 10.0f + static_cast<float>(p));
        Shared_State().Plot_Mode = "multi";
        Shared_State().Profile_Selection = {true, false, true};
        // Taken last, once the profiles are in place; profile p is kept at index p - 1.
        for (int p = 1; p <= 3; ++p) before[p - 1] = Values(p);
    }
    std::array<Profile_Values, 3> before;

    // Compares with the snapshots of SetUp, not with the state at the start of a loop pass, so a
    // test that loops over several tools also notices a change left by an earlier pass.
    void Expect_Unchanged(std::initializer_list<int> profiles) {
        for (const int p : profiles) EXPECT_EQ(Values(p), before[static_cast<std::size_t>(p - 1)]) << "profile " << p;
    }
    // Collects the boxes recorded by the kit. The tools' error messages are recorded in another
    // list, read by Error_Boxes, so a test can tell a question from a refusal.
    static std::vector<std::string> Confirmations() {
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes) {
            EXPECT_EQ(box.title, "Confirmation");
            texts.push_back(box.text);
        }
        return texts;
    }
};

// The factor is the end of the arrow over its start, both measured from zero: 30 / 20 = 1.5. The
// reference at 15 doesn't enter it; measured from there the factor would be (30 - 15) / (20 - 15)
// = 3.
TEST_F(ProfileTools, ScaleXFromTwentyToThirtyMultipliesEveryXAndRegionOfTheChosenProfilesByOneAndAHalf) {
    Shared_State().Move_Mode = Move_Mode_Scale_X;
    // The script runs out with the button still down, so Run returns in the middle of the drag and
    // the state can be looked at. The tool keeps that state between messages, and the next Run
    // carries on the same drag.
    Run(Join({person.Click(15, 500),  // the reference
              {person.Move(20, 500), person.Press(20, 500), person.Move(25, 700)}}));
    // Stage 2: the reference chosen, the arrow kept horizontal while the mouse wanders.
    EXPECT_TRUE(Interaction_Part().Scale_X_State.Scale_Ref_Chosen);
    EXPECT_FLOAT_EQ(Interaction_Part().Scale_X_State.Scale_End.y, Interaction_Part().Scale_X_State.Scale_Start.y);
    // Data x 25 is the middle of the 0..50 view, so the expected position is 1200 * (0.15 + 0.7 *
    // 0.5) = 600 graphics units.
    EXPECT_NEAR(Interaction_Part().Scale_X_State.Scale_End.x, Graphics_X(view, 25), 1e-3);
    EXPECT_EQ(Tool_Kept_Mark_Count(), 2);  // the reference mark and the start line
    EXPECT_EQ(Tool_Rubber_Count(), 2);     // the arrow and the moving line
    EXPECT_EQ(Gui::Status_Text(0), "Select multiply factor to scaling X.");

    Run({person.Move(30, 500), person.Release(30, 500)}, {Box_Answer(1)});
    EXPECT_EQ(Interaction_Part().Scale_X_State.Equation, "X' =       1.5000X      0.0000");
    // Comparing the whole list also proves that exactly one box was shown. The names at the end
    // are those of the chosen profiles, so p2 must be absent.
    EXPECT_EQ(Confirmations(), std::vector<std::string>{"The following profiles will be scaling at X according\r"
                                                        "to following equation: X' =       1.5000X      0.0000\r"
                                                        "p1\rp3\r"});
    for (const int p : {1, 3}) {
        SCOPED_TRACE(p);
        // Starts from the snapshot and changes only what the tool should change, so the fields
        // left alone are checked as well. For profile 1 the x range 11..41 becomes 16.5..61.5 and
        // the first region 11..12 becomes 16.5..18.
        Profile_Values want = before[static_cast<std::size_t>(p - 1)];
        want.x = Times(want.x, 1.5);
        want.low = Times(want.low, 1.5);
        want.high = Times(want.high, 1.5);
        want.x_min *= 1.5f;
        want.x_max *= 1.5f;
        Expect_Values(Values(p), want);
        EXPECT_EQ(Values(p).y, want.y);  // intensities untouched
    }
    Expect_Unchanged({2});
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    EXPECT_FALSE(Interaction_Part().Scale_X_State.Scale_Ref_Chosen);
    EXPECT_EQ(Gui::Status_Text(0), " ");
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
    EXPECT_EQ(Tool_Rubber_Count() + Tool_Kept_Mark_Count(), 0);
    // Releases are off again, as the fixture had them before the tool was used.
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
}

// The factor is 500 / 200 = 2.5. The pointer also drifts from 20 to 35 in x, which must have no
// effect, and the reference at 300 takes no part in the ratio.
TEST_F(ProfileTools, ScaleYFromTwoHundredToFiveHundredMultipliesTheIntensitiesOnly) {
    // Profile 3 has standard deviations of its own, profile 1 none (counting statistics).
    Shared_State().Profile_Data[2].Variance.assign(61, 4.0f);
    // The flag goes with the 61 variances of 4 just assigned, as Put_Profile sets the matching
    // flags for X and Y. A variance of 4 is a deviation of 2.
    Shared_State().Profile_Data[2].Variance_Allocated = true;
    Shared_State().Move_Mode = Move_Mode_Scale_Y;
    Run(Join({person.Click(20, 300), {person.Move(20, 200), person.Press(20, 200), person.Move(35, 500),
                                      person.Release(35, 500)}}),
        {Box_Answer(1)});
    EXPECT_EQ(Interaction_Part().Scale_Y_State.Equation, "Y' =       2.5000Y      0.0000");
    ASSERT_EQ(Confirmations().size(), 1u);
    // Tests only how the text begins: rfind with position 0 can match nowhere but at the start.
    // The equation itself is checked above through the tool's state.
    EXPECT_EQ(Confirmations()[0].rfind("The following profiles will be scaling at Y according\rto following equation: ", 0), 0u);
    for (const int p : {1, 3}) {
        Profile_Values want = before[static_cast<std::size_t>(p - 1)];
        want.y = Times(want.y, 2.5);
        want.y_min *= 2.5f;
        want.y_max *= 2.5f;
        Expect_Values(Values(p), want);
        EXPECT_EQ(Values(p).x, want.x);
        EXPECT_EQ(Values(p).low, want.low);
        // The deviations are stretched with the intensities: 2 -> 5 for profile 3, sqrt(y) ->
        // 2.5 sqrt(y) for profile 1.
        const Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
        // Profile 1 began without variances, so the tool must have created one for each point. The
        // size is asserted before the loop indexes the vector.
        ASSERT_EQ(d.Variance.size(), 61u);
        for (std::size_t i = 0; i < 61; ++i) {
            // For profile 1 the deviation comes from the intensity before scaling: at the first
            // point y is 100, sigma 10, and the result 25. Taking the root of the scaled 250 would
            // give about 15.8 instead.
            const double sigma = p == 3 ? 2.0 : std::sqrt(100.0 + 10.0 * double(i));
            EXPECT_NEAR(std::sqrt(d.Variance[i]), 2.5 * sigma, 1e-4 * sigma) << "profile " << p << " point " << i;
        }
    }
    Expect_Unchanged({2});
    // Variances are not part of Profile_Values, so Expect_Unchanged can't see them and profile 2
    // needs this check of its own.
    EXPECT_TRUE(Shared_State().Profile_Data[1].Variance.empty());
}

TEST_F(ProfileTools, DecliningTheBoxChangesNoProfileButEndsTheToolWithARedraw) {
    for (const int mode : {Move_Mode_Scale_X, Move_Mode_Scale_Y, Move_Mode_Offset_Align}) {
        SCOPED_TRACE(mode);
        // Each pass expects exactly one box, so boxes recorded in an earlier pass must not be
        // counted again.
        Gui::Remove_Script();
        Shared_State().Move_Mode = mode;
        Shared_State().Plot_Redraw_Count = 0;
        std::vector<Gui::Message> script;
        // The offset tool has no reference stage; a click given to it would already be a complete
        // drag of zero length.
        if (mode != Move_Mode_Offset_Align) script = person.Click(15, 300);
        script = Join({script, {person.Move(20, 200), person.Press(20, 200), person.Move(30, 400),
                                person.Release(30, 400)}});
        // Answer 2 declines the box, where answer 1 accepts it.
        Run(script, {Box_Answer(2)});
        EXPECT_EQ(Confirmations().size(), 1u);
        Expect_Unchanged({1, 2, 3});
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
    }
}

TEST_F(ProfileTools, ScaleXFromAPositiveStartStopsAtZeroAndAFactorOfZeroIsRefused) {
    const Limits wide{-10.0f, 50.0f, 0.0f, 1000.0f};
    Set_View(wide);
    // The fixture's person maps data points with the 0..50 view. This one uses the wide limits, so
    // its messages land where the frame now shows -10..50.
    const Person p{wide};
    Shared_State().Move_Mode = Move_Mode_Scale_X;
    // The pointer at -5 is still inside the frame, so it is the zero limit and not the edge that
    // holds the arrow. Its end stays at data x 0, which is 320 graphics units, and the factor
    // becomes 0 / 20 = 0.
    Run(Join({p.Click(15, 500), {p.Move(20, 500), p.Press(20, 500), p.Move(-5, 500)}}));
    EXPECT_EQ(Gui::Status_Text(0), "Warning, X final value can't be lower that X ref selected.");
    EXPECT_NEAR(Interaction_Part().Scale_X_State.Scale_End.x, Graphics_X(wide, 0), 1e-3);
    // An accepting answer is ready although no box should appear: had the tool asked, the profiles
    // would have been changed and the checks below would fail.
    Run({p.Release(-5, 500)}, {Box_Answer(1)});
    EXPECT_TRUE(Confirmations().empty());
    ASSERT_EQ(Error_Boxes().size(), 1u);
    EXPECT_EQ(Error_Boxes()[0], "The scaling factor of X would be 0 or undefined: no profile has been scaled.");
    Expect_Unchanged({1, 2, 3});
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);

    // From a negative start the end cannot pass zero upwards.
    Shared_State().Move_Mode = Move_Mode_Scale_X;
    Run(Join({p.Click(15, 500), {p.Move(-8, 500), p.Press(-8, 500), p.Move(10, 500)}}));
    EXPECT_EQ(Gui::Status_Text(0), "Warning, X final value can't be upper that X ref selected.");
    EXPECT_NEAR(Interaction_Part().Scale_X_State.Scale_End.x, Graphics_X(wide, 0), 1e-3);
}

TEST_F(ProfileTools, AReferenceClickThatMovesAcrossTheAxisIsRefusedAndKeepsStageOne) {
    struct Case {
        int mode;
        double dx, dy;  // movement between press and release, data units
        bool chosen;
        const char* error;
    };
    // Scaling Y tolerates movement along y and refuses it along x; scaling X does the reverse. In
    // graphics units the refused moves are small, 0.1 in x being 1.68 and 5 in y being 2.8, while
    // the accepted ones along the axis are 50.4 and 22.4. The 0.01 in the second case, 0.168
    // units, shows that a tiny movement across is still accepted.
    const std::vector<Case> cases{
        {Move_Mode_Scale_Y, 0.1, 0.0, false, "Error selecting Y ref. Try again!"},
        {Move_Mode_Scale_Y, 0.01, 40.0, true, ""},
        {Move_Mode_Scale_X, 0.0, 5.0, false, "Error selecting X ref. Try again!"},
        {Move_Mode_Scale_X, 3.0, 0.0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.dx << " " << c.dy);
        // Each case needs a tool without a reference and an empty list of errors, since both are
        // compared in full below.
        Reset_Mouse_Tools();
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().Move_Mode = c.mode;
        Run({person.Move(20, 500), person.Press(20, 500), person.Move(20 + c.dx, 500 + c.dy),
             person.Release(20 + c.dx, 500 + c.dy)});
        const Scale_Tool_State& s = c.mode == Move_Mode_Scale_X ? Interaction_Part().Scale_X_State : Interaction_Part().Scale_Y_State;
        EXPECT_EQ(s.Scale_Ref_Chosen, c.chosen);
        EXPECT_EQ(Error_Boxes(), c.chosen ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        // The tool stays armed either way: for the next try after a refusal, or for the arrow
        // after a good reference.
        EXPECT_EQ(Shared_State().Move_Mode, c.mode);
        EXPECT_EQ(Tool_Kept_Mark_Count(), c.chosen ? 1 : 0);
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    }
}

TEST_F(ProfileTools, TheReadoutAndPromptFollowTheFrameAndAReleaseOutsideItIsIgnored) {
    Shared_State().Move_Mode = Move_Mode_Scale_X;
    Run({person.Move(20, 500)});
    EXPECT_EQ(Gui::Status_Text(2), " X=      20.0000");
    EXPECT_EQ(Gui::Status_Text(3), " Y=        500.0");
    EXPECT_EQ(Gui::Status_Text(0), "Select pivot reference point to scaling X.");
    Run({person.Move(55, 500)});
    EXPECT_EQ(Gui::Status_Text(0), "Warning, out of plotting zone.");
    EXPECT_EQ(Gui::Status_Text(2), " ");
    EXPECT_EQ(Gui::Status_Text(3), " ");

    // Stage 2: the arrow's end held at the limit outside; the release there does nothing.
    Run(Join({person.Click(15, 500), {person.Move(20, 500), person.Press(20, 500), person.Move(60, 500),
                                      person.Release(60, 500)}}));
    EXPECT_NEAR(Interaction_Part().Scale_X_State.Scale_End.x, Graphics_X(view, 50), 1e-3);
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Scale_X);
    EXPECT_TRUE(Confirmations().empty());
    // No new press is sent: the release outside left the drag going, so moving back in and
    // releasing at 30 finishes it with 30 / 20 = 1.5.
    Run({person.Move(30, 500), person.Release(30, 500)}, {Box_Answer(1)});
    EXPECT_EQ(Interaction_Part().Scale_X_State.Equation, "X' =       1.5000X      0.0000");
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
}

// The shift is the end minus the start: 20.1 - 20 = 0.1 and 450 - 500 = -50. The stop at (20.05,
// 470) must not add to it; summing the distances from the start at each move would give 0.15 and
// -80.
TEST_F(ProfileTools, OffsetShiftsTheChosenProfilesTheirRangesAndRegionsByTheArrow) {
    Shared_State().Move_Mode = Move_Mode_Offset_Align;
    Run({person.Move(20, 500), person.Press(20, 500), person.Move(20.05, 470), person.Move(20.1, 450),
         person.Release(20.1, 450)},
        {Box_Answer(1)});
    EXPECT_EQ(Interaction_Part().Offset_State.Shift_X_Text, "   0.100");
    EXPECT_EQ(Interaction_Part().Offset_State.Shift_Y_Text, "   -50.0");
    EXPECT_EQ(Confirmations(), std::vector<std::string>{"The following profiles will be shift to\r"
                                                        "the relative position:    0.100 ,    -50.0\rp1\rp3\r"});
    for (const int p : {1, 3}) {
        SCOPED_TRACE(p);
        Profile_Values want = before[static_cast<std::size_t>(p - 1)];
        want.x = Plus(want.x, 0.1);
        want.y = Plus(want.y, -50.0);
        want.low = Plus(want.low, 0.1);
        want.high = Plus(want.high, 0.1);
        want.x_min += 0.1f;
        want.x_max += 0.1f;
        want.y_min -= 50.0f;
        want.y_max -= 50.0f;
        Expect_Values(Values(p), want);
    }
    Expect_Unchanged({2});
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
}

TEST_F(ProfileTools, AnOffsetArrowDraggedOutOfTheFrameEndsAtTheLimits) {
    Shared_State().Move_Mode = Move_Mode_Offset_Align;
    // The pointer leaves the frame on both axes, so the end is held at (50, 1000) and the shift is
    // 30 and 500, not the 50 and 800 of the pointer.
    Run({person.Move(20, 500), person.Press(20, 500), person.Move(70, 1300)});
    EXPECT_NEAR(Interaction_Part().Offset_State.Offset_End.x, Graphics_X(view, 50), 1e-3);
    EXPECT_NEAR(Interaction_Part().Offset_State.Offset_End.y, Graphics_Y(view, 1000), 1e-3);
    EXPECT_EQ(Tool_Rubber_Count(), 1);
    // Unlike the scaling of X, this tool accepts a release outside the frame and uses the held
    // end. The first point of profile 1 goes from (11, 100) to (41, 600).
    Run({person.Release(70, 1300)}, {Box_Answer(1)});
    Profile_Values want = before[0];
    want.x = Plus(want.x, 30.0);
    want.y = Plus(want.y, 500.0);
    EXPECT_NEAR(Values(1).x[0], want.x[0], 1e-3);
    EXPECT_NEAR(Values(1).y[0], want.y[0], 1e-2);
}

TEST_F(ProfileTools, TheOtherButtonCancelsAnyStageWithoutChangingAProfile) {
    struct Case {
        int mode;
        std::vector<Gui::Message> before_cancel;
    };
    // The first case cancels while the reference button is still down, the next two during the
    // arrow of the second stage, and the last during the only stage of the offset tool.
    const std::vector<Case> cases{
        {Move_Mode_Scale_X, {person.Move(20, 500), person.Press(20, 500)}},
        {Move_Mode_Scale_X, Join({person.Click(15, 500), {person.Move(20, 500), person.Press(20, 500), person.Move(30, 500)}})},
        {Move_Mode_Scale_Y, Join({person.Click(15, 500), {person.Move(20, 500), person.Press(20, 500), person.Move(20, 800)}})},
        {Move_Mode_Offset_Align, {person.Move(20, 500), person.Press(20, 500), person.Move(30, 400)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset_Mouse_Tools();
        Shared_State().Move_Mode = c.mode;
        Shared_State().Plot_Redraw_Count = 0;
        // The release and move after the cancel are there to show that nothing starts again: with
        // the mode back at the cursor, Route hands them to no tool.
        Run(Join({c.before_cancel, {person.Press(30, 500, Mouse_Right), person.Release(30, 500), person.Move(25, 500)}}));
        Expect_Unchanged({1, 2, 3});
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
        EXPECT_TRUE(Confirmations().empty());
        EXPECT_EQ(Tool_Rubber_Count() + Tool_Kept_Mark_Count(), 0);
        EXPECT_EQ(Window_Mark_Count(), 0);
        EXPECT_FALSE(Interaction_Part().Scale_X_State.Scale_Ref_Chosen || Interaction_Part().Scale_Y_State.Scale_Ref_Chosen);
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
        // A cancel asks for no redraw, whereas a declined box ends with one.
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
    }
}

TEST_F(ProfileTools, AReleaseWithoutAPressInTheToolChangesNothing) {
    // Handed over directly, as a release that reaches the tool without its press (the kit
    // itself drops releases while they are off).
    for (const int mode : {Move_Mode_Scale_X, Move_Mode_Scale_Y, Move_Mode_Offset_Align}) {
        SCOPED_TRACE(mode);
        Reset_Mouse_Tools();
        Shared_State().Move_Mode = mode;
        // The script has no messages and only supplies the accepting answer, so a box opened by
        // mistake would be accepted and show up as a changed profile.
        Gui::Install_Script({}, {Box_Answer(1)});
        for (const Gui::Message& m : {person.Move(20, 500), person.Release(30, 500)}) {
            // The tools take no message as an argument; they read it from the shared record, which
            // must be filled before Route is called. Route returning true also shows that the tool
            // is still armed.
            Shared_State().Message_Record = m;
            ASSERT_TRUE(Route());
        }
        EXPECT_TRUE(Confirmations().empty());
        Expect_Unchanged({1, 2, 3});
        EXPECT_EQ(Shared_State().Move_Mode, mode);
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
    }
}

TEST_F(ProfileTools, AChangedPlotModeAtTheEndIsAFaultAndNothingIsDrawn) {
    struct Case {
        int mode;
        const char* fault;
    };
    const std::vector<Case> cases{
        {Move_Mode_Offset_Align, "Fault: /mouse_tools/MouseMovement_OffsetAlign/29 mode invalid for this subroutine"},
        {Move_Mode_Scale_Y, "Fault: /mouse_tools/MouseMovement_ScaleY/30 mode invalid for this subroutine"},
        {Move_Mode_Scale_X, "Fault: /mouse_tools/MouseMovement_ScaleX/31 mode invalid for this subroutine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset_Mouse_Tools();
        Shared_State().Fault_Log.clear();
        // Set again on each pass, because the pass before left the mode at "graph3d".
        Shared_State().Plot_Mode = "multi";
        Shared_State().Move_Mode = c.mode;
        Shared_State().Plot_Redraw_Count = 0;
        std::vector<Gui::Message> script;
        if (c.mode != Move_Mode_Offset_Align) script = person.Click(15, 300);
        Run(Join({script, {person.Move(20, 200), person.Press(20, 200), person.Move(30, 400)}}));
        // The mode changes between the two runs, while the button is held, so the drag is valid up
        // to the release and only the end of the tool meets the wrong mode.
        Shared_State().Plot_Mode = "graph3d";
        // The box is declined, yet the fault is still expected: the mode matters at the end of the
        // tool even when no profile is changed.
        Run({person.Release(30, 400)}, {Box_Answer(2)});
        EXPECT_EQ(Shared_State().Fault_Log, std::vector<std::string>{c.fault});
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    }
}

}  // namespace
