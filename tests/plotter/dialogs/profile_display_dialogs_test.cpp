// The profile display dialogs driven by the scripted person: the stagger, the normalisation,
// the plotted zone, the shown curves, the film of the profiles and the spectral-line
// wavelengths.
#include "plotter/dialogs/profile_dialogs.hpp"

#include "dialog_test_support.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/dialogs/dialogs_part.hpp"
#include "plotter/io/pattern_files.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/support/files.hpp"

#include <cmath>
#include <tuple>

namespace {

using namespace Plotter;
using namespace Dialog_Test;

// The dialog numbers under short names, used to address queued button presses and to ask whether a
// dialog was closed at the end.
constexpr int Play = Play_Profiles_Dialog_Number;
constexpr int Show = Show_Profiles_Dialog_Number;
constexpr int Lambda = Change_Wavelength_Dialog_Number;

// Adds nothing to the shared fixture; the derived class gives these tests a suite name of their
// own.
class ProfileDisplayDialogs : public Dialog_Fixture {};

// Plays one accepted shift dialog, with the x step in field 1334 and the y step in 1335. In these
// dialogs a false status means success, so status starts true and the check fails if the dialog
// never writes it.
void Shift(const std::string& x, const std::string& y) {
    Gui::Install_Script({}, {Answer(1, {{1334, x}, {1335, y}})});
    bool status = true;
    std::string message;
    Shift_Profiles_Dialog(status, message);
    EXPECT_FALSE(status);
    Gui::Remove_Script();
}

// Profile i is moved by (i - 1) times the step, measured from its unshifted position and not from
// where the last shift left it. With steps 0.5 and 100 the third profile moves by 1.0 and 200.
TEST_F(ProfileDisplayDialogs, TheStaggerMovesProfileIByIMinusOneStepsAndZeroUndoesIt) {
    Put_Profiles(3);
    // The region is put on the third profile because it moves by two steps, which tells a factor
    // of i - 1 from a plain single step.
    Shared_State().Profile_Files[2].Excluded_Count = 1;
    Shared_State().Profile_Files[2].Excluded_Low[0] = 1.5f;
    Shared_State().Profile_Files[2].Excluded_High[0] = 2.5f;
    Shift("0.5", "100");
    // The first profile has i - 1 = 0 and stays put whatever the steps are.
    EXPECT_EQ(Shared_State().Profile_Data[0].X, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Shared_State().Profile_Data[1].X, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(Shared_State().Profile_Data[2].Y, (std::vector<float>{210, 220, 230}));
    // Excluded regions are in x and must travel with the points: 1.5 + 2 * 0.5 = 2.5.
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[2].Excluded_Low[0], 2.5f);
    // The stored ranges move with the points too: 1 + 1 = 2 in x, 30 + 200 = 230 in y.
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].X_Min, 2.0f);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].Y_Max, 230.0f);
    EXPECT_FLOAT_EQ(Shared_State().Stagger_Y_Step, 100.0f);
    Shift("0.5", "100");  // the same steps again move nothing
    EXPECT_EQ(Shared_State().Profile_Data[2].Y, (std::vector<float>{210, 220, 230}));
    // Zero steps bring the third profile back from 210, 220, 230 to 10, 20, 30. The vectors can be
    // compared exactly because these steps and sums have exact single-precision values.
    Shift("0", "0");
    EXPECT_EQ(Shared_State().Profile_Data[2].X, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Shared_State().Profile_Data[2].Y, (std::vector<float>{10, 20, 30}));
    // The region's upper limit went from 2.5 to 3.5 and has to come back with the points.
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[2].Excluded_High[0], 2.5f);
}

// Each case gives one reason to refuse and keeps the other conditions good, so the message can
// come from that reason alone. A true status means that nothing was done.
TEST_F(ProfileDisplayDialogs, StaggerAndNormalisationRefuseBeforeAnyDialog) {
    // The two flags go to the shared state and the monitor to the second profile. The function
    // pointer lets one loop serve both dialogs, which share a signature.
    struct Case {
        const char* what;
        bool prf, uniform;
        float monitor;
        void (*dialog)(bool&, std::string&);
        const char* message;
    };
    // The last case matters because a NaN compares false with everything: a bare test for "below
    // 1" would let it through, and the factor M / monitor would then turn the counts into NaN.
    const std::vector<Case> cases = {
        {"shift with a PRF", true, true, 1000, Shift_Profiles_Dialog, "Profile PRF in memory. Operation not permitted"},
        {"normalise with a PRF", true, true, 1000, Normalize_Profiles_Dialog,
         "Profile PRF in memory. Operation not permitted"},
        {"not one series", false, false, 1000, Normalize_Profiles_Dialog,
         "Normalization impossible: non-uniform profiles"},
        {"monitor below 1", false, true, 0.5f, Normalize_Profiles_Dialog,
         "Normalization impossible: some profile has no valid monitor"},
        {"monitor not a number", false, true, std::nanf(""), Normalize_Profiles_Dialog,
         "Normalization impossible: some profile has no valid monitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put_Profiles(2);
        // The first monitor stays valid, so a check that looked at the first profile alone would
        // miss the bad one.
        Shared_State().Profile_Data[0].Monitor = 1000;
        Shared_State().Profile_Data[1].Monitor = c.monitor;
        Shared_State().Prf_Loaded = c.prf;
        Shared_State().Uniform_Series = c.uniform;
        Gui::Install_Script({}, {});
        // Status starts at the value that a refusal must change.
        bool status = false;
        std::string message;
        c.dialog(status, message);
        EXPECT_TRUE(status);
        EXPECT_EQ(message, c.message);
        // The refusal has to come before the dialog is put up, not after the person has filled it
        // in.
        EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
        EXPECT_EQ(Shared_State().Profile_Data[0].Y, (std::vector<float>{10, 20, 30}));
        Gui::Remove_Script();
    }
}

// The factor for a profile is the common monitor over its own. For the proposed 2000 these are
// 2000 / 1000 = 2 and 2000 / 3000 = 2/3; for 3000 they are 3 and 1. Cancelling leaves both at 1.
TEST_F(ProfileDisplayDialogs, NormalisationBringsEveryProfileToOneMonitor) {
    // factor1 and factor2 are the multipliers expected on the counts of the first and the second
    // profile.
    struct Case {
        const char* what;
        Gui::Scripted_Answer answer;
        float factor1, factor2;
    };
    // Monitors 1000 and 3000: the mean 2000 is proposed; a typed monitor below 1 takes it too.
    const std::vector<Case> cases = {
        {"the proposed monitor", Answer(1), 2.0f, 2.0f / 3.0f},
        {"typed below 1", Answer(1, {{1346, "0.5"}}), 2.0f, 2.0f / 3.0f},
        {"typed 3000", Answer(1, {{1346, "3000"}}), 3.0f, 1.0f},
        {"cancel", Answer(2), 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put_Profiles(2);
        Shared_State().Uniform_Series = true;
        Shared_State().Profile_Data[0].Monitor = 1000;
        Shared_State().Profile_Data[1].Monitor = 3000;
        Gui::Install_Script({}, {c.answer});
        bool status = false;
        std::string message;
        Normalize_Profiles_Dialog(status, message);
        // Button 2 is the cancel of this dialog and the one answer in the table that reports a
        // true status.
        EXPECT_EQ(status, c.answer.exit_button == 2);
        for (int i = 0; i < 3; ++i) {
            // Point i holds 10 * (i + 1) counts before the dialog. For the second profile at the
            // proposed monitor, the point with i = 1 goes from 20 to 13.33.
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Y[i], 10.0f * (i + 1) * c.factor1);
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Y[i], 10.0f * (i + 1) * c.factor2);
        }
        if (!status) {
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Y_Max, 30.0f * c.factor2);
        }
        // The measured monitor is not replaced by the common one; a later normalisation needs it
        // to work out its factor from the raw counts.
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Monitor, 3000.0f);
        Gui::Remove_Script();
    }
}

// Monitors 1000 and 3000, counts 10, 20, 30 with the variances of counting statistics (given
// for the first profile, none for the second). Each normalisation starts from the raw counts:
// y = counts * M / monitor, variance = counts * (M / monitor)^2, whatever ran before, so the
// second run at the proposed 2000 changes nothing and a third at 3000 gives what one run at 3000
// gives. The XY file written after the second run carries sigma = 10 * 2 / sqrt(10) per count 10.
TEST_F(ProfileDisplayDialogs, NormalisingAgainStartsFromTheRawCountsAndScalesTheVariances) {
    Put_Profiles(2);
    Shared_State().Uniform_Series = true;
    Shared_State().Profile_Data[0].Monitor = 1000;
    Shared_State().Profile_Data[1].Monitor = 3000;
    // For counting statistics the variance equals the count. Only the first profile gets variances
    // here, so the dialog has to supply those of the second itself.
    Shared_State().Profile_Data[0].Variance = {10, 20, 30};
    Shared_State().Profile_Data[0].Variance_Allocated = true;
    const float monitors[2] = {1000, 3000};
    // One accepted run of the dialog. Status starts true so that an untouched flag shows as a
    // failure, and the message is printed with it.
    const auto normalise = [](Gui::Scripted_Answer answer) {
        Gui::Install_Script({}, {std::move(answer)});
        bool status = true;
        std::string message;
        Normalize_Profiles_Dialog(status, message);
        EXPECT_FALSE(status) << message;
        Gui::Remove_Script();
    };
    // Works out the expected values from the raw counts each time, never from the profile's
    // present state. At 2000 the third point of the second profile is 30 * 2/3 = 20 with variance
    // 30 * 4/9 = 13.33. The tolerance is relative, one part in ten thousand, because the stored
    // values are in single precision.
    const auto expect_at = [&](double common) {
        for (int p = 0; p < 2; ++p) {
            const Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p)];
            const double factor = common / monitors[p];
            for (int i = 0; i < 3; ++i) {
                const double counts = 10.0 * (i + 1);
                EXPECT_NEAR(d.Y[i], counts * factor, 1e-4 * counts * factor) << "profile " << p + 1 << " point " << i;
                // Checked before indexing, since an empty variance vector would be read out of
                // bounds. A failed ASSERT leaves this lambda, not the whole test.
                ASSERT_EQ(d.Variance.size(), 3u);
                EXPECT_NEAR(d.Variance[i], counts * factor * factor, 1e-4 * counts * factor * factor)
                    << "profile " << p + 1 << " point " << i;
            }
            EXPECT_FLOAT_EQ(d.Monitor, monitors[p]);
        }
    };
    normalise(Answer(1));
    expect_at(2000);
    // Had this run started from the normalised values with the measured monitor, the factor 2
    // would apply twice and 10 counts would end at 40 instead of 20.
    normalise(Answer(1));
    expect_at(2000);
    // The stored maximum follows the second profile's largest count: 30 * 2000 / 3000 = 20.
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Y_Max, 20.0f);

    test_support::Scratch_Directory dir("normalised_xys");
    Shared_State().Profile_Shown[0] = true;
    // The first answer fills the range 1.0 to 3.0 and the second answers the file chooser. The
    // name is given without an extension; the file is read back as p1.xys.
    Gui::Install_Script({}, {Answer(1, {{1674, "1.0"}, {1681, "3.0"}}), Gui_Test::File_Answer((dir.path() / "p1").string())});
    Save_Xys_File();
    Gui::Remove_Script();
    const std::vector<std::string> lines = test_support::Read_Lines(dir.path() / "p1.xys");
    // Six lines come before the three points, which puts the point at x = 1 at index 6.
    ASSERT_EQ(lines.size(), 9u);
    // The last column is the square root of the scaled variance: 10 * 2 * 2 = 40 gives 6.3246,
    // while the intensity is 10 * 2 = 20.
    EXPECT_EQ(lines[6], "        1.0000           20.0000          6.3246");

    // At 3000 the first profile has factor 3, so 10 counts become 30 with variance 90, and the
    // second is back at its raw counts.
    normalise(Answer(1, {{1346, "3000"}}));
    expect_at(3000);
}

// A profile whose file gives the monitor its intensities were normalised to (the instrument
// layout's Norm-Monitor) is taken from there: counts 10 at monitor 1000 stored as 20 at 2000
// stay 20 when brought to 2000, and become 30 at 3000.
TEST_F(ProfileDisplayDialogs, NormalisationStartsFromTheMonitorAFileWasNormalisedTo) {
    Put_Profiles(1);
    Shared_State().Uniform_Series = true;
    // A reference into the store, so the checks below see what the dialog changed.
    Diffraction_Pattern& d = Shared_State().Profile_Data[0];
    d.Monitor = 1000;
    d.Norm_Monitor = 2000;
    d.Y = {20, 40, 60};
    // Consistent with the stored intensities: 10 raw counts times (2000 / 1000) squared is 40.
    d.Variance = {40, 80, 120};
    d.Variance_Allocated = true;
    // The factor must be typed / 2000, not typed / 1000. Typing 2000 gives 1, and 3000 gives 1.5,
    // so 20 becomes 30 and the variance 40 becomes 40 * 2.25 = 90. The second turn works on the
    // profile that the first one left.
    for (const auto& [typed, y, variance] : {std::tuple{"2000", 20.0f, 40.0f}, std::tuple{"3000", 30.0f, 90.0f}}) {
        SCOPED_TRACE(typed);
        Gui::Install_Script({}, {Answer(1, {{1346, typed}})});
        bool status = true;
        std::string message;
        Normalize_Profiles_Dialog(status, message);
        Gui::Remove_Script();
        EXPECT_FALSE(status) << message;
        EXPECT_FLOAT_EQ(d.Y[0], y);
        EXPECT_FLOAT_EQ(d.Variance[0], variance);
    }
}

// A monitor that would take a variance beyond single precision changes no profile.
TEST_F(ProfileDisplayDialogs, NormalisationBeyondSinglePrecisionChangesNothing) {
    // With monitor 1 and 1e25 typed, an intensity of 10 becomes 1e26, which a float still holds,
    // but its variance would be 10 * 1e50. So the check has to cover the variances and not the
    // intensities alone.
    Put_Profiles(2);
    Shared_State().Uniform_Series = true;
    Shared_State().Profile_Data[0].Monitor = 1;
    Shared_State().Profile_Data[1].Monitor = 1;
    Gui::Install_Script({}, {Answer(1, {{1346, "1e25"}})});
    bool status = false;
    std::string message;
    Normalize_Profiles_Dialog(status, message);
    Gui::Remove_Script();
    EXPECT_TRUE(status);
    EXPECT_EQ(message, "Normalization impossible: the monitor would take the values of profile p1 beyond single precision");
    // Both profiles are looked at, since a refusal must not leave some of them scaled and others
    // not.
    for (int p = 0; p < 2; ++p) EXPECT_EQ(Shared_State().Profile_Data[static_cast<std::size_t>(p)].Y, (std::vector<float>{10, 20, 30}));
}

// Field 1716 is the lower x limit, 1717 the upper one and 1715 the upper y limit.
TEST_F(ProfileDisplayDialogs, FocusTakesTheLimitsAsTypedAndCancelKeepsThem) {
    // Four different limits, so that a field read into the wrong one shows up.
    Shared_State().Plot_Xmin = 1, Shared_State().Plot_Xmax = 2, Shared_State().Plot_Ymin = 3, Shared_State().Plot_Ymax = 4;
    bool status = false;
    std::string message;
    // A value is typed before the cancel, to show that it does not reach the shared state.
    Gui::Install_Script({}, {Answer(2, {{1716, "9"}})});
    Focus_Plot_Zone_Dialog(status, message);
    EXPECT_TRUE(status);
    EXPECT_EQ(message, "Cancelled");
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, 1.0f);
    Gui::Install_Script({}, {Answer(1, {{1716, "50"}, {1717, "10"}, {1715, "7.5"}})});
    Focus_Plot_Zone_Dialog(status, message);
    EXPECT_FALSE(status);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, 50.0f);  // no check of the order
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, 10.0f);
    // The lower y limit was not typed and keeps its value, so an untouched field must not be read
    // as zero.
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymin, 3.0f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, 7.5f);
}

// Runs the dialog twice on the same state: once through Apply, which redraws, and once through
// button 1408, which changes the shown profiles without a redraw.
TEST_F(ProfileDisplayDialogs, ShowDialogAppliesTheBoxesAndSelectAllActsWithoutRedrawing) {
    Put_Profiles(3);
    Shared_State().Prf_Loaded = true;
    Shared_State().ProfilePRFactive = 2;
    // The counter is compared with its value at the start, so the test does not depend on what was
    // drawn before.
    const int redraws = Shared_State().Plot_Redraw_Count;
    // Row 2 cleared and "Y calc." cleared, then Apply; the dialog stays until Return.
    Gui::Install_Script({Button(Show, 2)}, {Answer(1, {{1033, "2,3,0"}, {1040, "0"}})});
    ShowProfile_Config();
    EXPECT_TRUE(Shared_State().Profile_Shown[0]);
    EXPECT_FALSE(Shared_State().Profile_Shown[1]);
    EXPECT_FALSE(Shared_State().Show_Ycalc);
    // The difference curve was not touched in the dialog and stays shown.
    EXPECT_TRUE(Shared_State().Show_Ydiff);
    // Exactly one redraw: Apply makes it, and closing with Return adds none.
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, redraws + 1);

    // Button 1408 is pressed and the dialog then left with Return, without Apply. The three loaded
    // profiles are hidden all the same.
    Gui::Install_Script({Button(Show, 2)}, {Answer(1408)});
    ShowProfile_Config();
    EXPECT_FALSE(Shared_State().Profile_Shown[0] || Shared_State().Profile_Shown[1] || Shared_State().Profile_Shown[2]);
    EXPECT_TRUE(Shared_State().Profile_Shown[3]);  // positions above the loaded profiles are not touched
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, redraws + 1);
}

// No profiles are put in and no script is installed, so the call must come back by itself and
// leave one entry in the fault log.
TEST_F(ProfileDisplayDialogs, ShowDialogWithoutProfilesIsAFault) {
    ShowProfile_Config();
    ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
    EXPECT_NE(Shared_State().Fault_Log[0].find("/plotter_dialogs/ShowProfile_Config/17"), std::string::npos);
}

// One tick of the film's timer. The tests queue ticks instead of waiting, so the number queued
// sets how many steps the film can take.
Gui::Message Timer() { return Gui::Message{Gui::Message_Kind::Timer, 0, 0, 1}; }

// The film is checked by the profile it shows when the script ends.
struct Film_Case {
    const char* what;
    Gui::Scripted_Answer answer;
    // Delivered after the opening answer, in this order.
    std::vector<Gui::Message> then;
    // The profile number counted from 1, as Play_Current_Profile holds it.
    int shown;
};

TEST_F(ProfileDisplayDialogs, TheFilmAdvancesRepeatsReversesAndRestoresTheDisplay) {
    Put_Profiles(3);
    // Besides a loaded profile, a position far above the three loaded ones is hidden. Restoring
    // the loaded profiles alone, or showing everything again at the end, would be caught.
    Shared_State().Profile_Shown[1] = false;
    Shared_State().Profile_Shown[1500] = false;
    Shared_State().Plot_Preferences.Profile_Style[4].Line_Style = 3;
    // Copies, not references, so they keep the state from before the first film for all the cases.
    const auto shown_before = Shared_State().Profile_Shown;
    const auto styles_before = Shared_State().Plot_Preferences.Profile_Style;
    // Each film starts at profile 1. Three ticks with repeat go 2, 3, 1; without repeat the film
    // stays on 3. In reverse one step wraps from 1 to 3 and a second reaches 2. Button 1348 plays,
    // 1349 pauses, 1354 steps once and 1350 goes back to the first. Field 1353 is the repeat box
    // and 1355 the reverse box.
    const std::vector<Film_Case> cases = {
        {"forward with repeat", Answer(1348), {Timer(), Timer(), Timer()}, 1},
        {"forward without repeat stops on the last", Answer(1348, {{1353, "0"}}), {Timer(), Timer(), Timer(), Timer()}, 3},
        {"reverse with repeat", Answer(1348, {{1355, "1"}}), {Timer()}, 3},
        {"reverse, two steps", Answer(1354, {{1355, "1"}}), {Button(Play, 1354)}, 2},
        {"pause stops the timer", Answer(1348), {Timer(), Button(Play, 1349), Timer()}, 2},
        {"back to the first", Answer(1354), {Button(Play, 1350)}, 1},
    };
    for (const Film_Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<Gui::Message> messages(c.then.begin(), c.then.end());
        Gui::Install_Script(messages, {c.answer});
        Play_Profiles_Dialog();
        // The whole array is compared, so positions that hold no profile count as well.
        EXPECT_EQ(Shared_State().Profile_Shown, shown_before);
        EXPECT_EQ(Shared_State().Plot_Preferences.Profile_Style[4].Line_Style, styles_before[4].Line_Style);
        EXPECT_EQ(Dialogs_Part().Play_Current_Profile, c.shown);
        EXPECT_FALSE(Gui::Dialog_Loaded(Play));
        Gui::Remove_Script();
        // Ticks or presses left in the queue would otherwise reach the film of the next case.
        Gui_Test::Drain_Messages();
    }
}

// A first wavelength close to a known anode brings up that anode's three values, so 1.5406 is
// stored as 1.54059 with its partners. A value near none, such as 1.6 or 0.04, is kept as typed by
// the user.
TEST_F(ProfileDisplayDialogs, TheWavelengthDialogProposesTheAnodeOfTheFirstWavelength) {
    struct Case {
        const char* what;
        float lambda;
        Gui::Scripted_Answer answer;
        std::array<float, 3> stored;  // lambda1, lambda2, K-beta after the dialog
        std::vector<std::string> boxes;
    };
    // A cell of grid 1713 is written as row, column, value: "2,1,1.61" sets lambda2. Field 1712
    // picks the anode, and choosing one replaces the proposal, as in the second case.
    const std::vector<Case> cases = {
        {"near Cu", 1.5406f, Answer(1), {1.54059f, 1.54431f, 1.3922f}, {}},
        {"Mo chosen", 1.5406f, Answer(1, {{1712, "5"}}), {0.70932f, 0.7136f, 0.63225f}, {}},
        {"1.6 is user defined", 1.6f, Answer(1, {{1713, "1,1,1.6"}, {1713, "2,1,1.61"}, {1713, "3,1,1.4"}}),
         {1.6f, 1.61f, 1.4f}, {}},
        // Empty cells are not read, and the kit counts them as undefined.
        {"0.04 is user defined and empty", 0.04f, Answer(1), {0.04f, 0.0f, 0.0f}, {"Some values were undefined"}},
        // The values read before the refusal stay stored.
        {"a zero", 1.5406f, Answer(1, {{1713, "2,1,0"}}), {1.54059f, 0.0f, 1.3922f}, {"One or more values were zeros!"}},
        {"a cell that is no number", 1.6f, Answer(1, {{1713, "1,1,abc"}}), {1.6f, 0.0f, 0.0f},
         {"Some values were undefined"}},
        {"cancel", 1.5406f, Answer(2, {{1712, "5"}}), {1.5406f, 0.0f, 0.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put_Profiles(1);
        // The slots are lambda1, lambda2, their ratio, K-beta and one more. That is why the third
        // expected value is compared with slot 3 and the ratio in slot 2 is checked apart.
        Shared_State().Profile_Data[0].Wavelengths = {c.lambda, 0, 0.5f, 0, 0};
        // The boxes are compared as a whole list, so those of the case before have to go first.
        LTMD_Messages::Recorded_Boxes.clear();
        // The queued press of button 2 closes the dialog where the scripted answer left it open,
        // as after a refusal.
        Gui::Install_Script({Button(Lambda, 2)}, {c.answer});
        Change_Wavelength_Dialog();
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Wavelengths[0], c.stored[0]);
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Wavelengths[1], c.stored[1]);
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Wavelengths[2], 0.5f);  // the ratio is not touched
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Wavelengths[3], c.stored[2]);
        EXPECT_EQ(Error_Boxes(), c.boxes);
        EXPECT_FALSE(Gui::Dialog_Loaded(Lambda));
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
    }
}

}  // namespace
