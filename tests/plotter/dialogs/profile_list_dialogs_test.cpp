// The profile-list dialogs driven by the scripted person: deleting, sorting, offsetting and
// scaling the loaded profiles.
#include "plotter/dialogs/profile_dialogs.hpp"

#include "dialog_test_support.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "platform/gui/kit_dialogs.hpp"

namespace {

using namespace Plotter;
using namespace Dialog_Test;

// The dialog numbers under short names, for queued presses and for checking that the dialogs were
// closed.
constexpr int Delete = Delete_Profiles_Dialog_Number;
constexpr int Sort = Sort_Profiles_Dialog_Number;

// Gives these tests their own suite name; the behaviour is that of the shared fixture.
class ProfileListDialogs : public Dialog_Fixture {};

// Removing p1 and p3 moves p2, p4 and p5 down to the first three positions. The files and the data
// are kept in two parallel arrays, and both must be moved and cleared alike.
TEST_F(ProfileListDialogs, DeletingKeepsTheOthersInOrderAndClearsTheFreedSlots) {
    Put_Profiles(5);
    // The first answer ticks rows 1 and 3 and accepts the dialog; the second says Yes to the
    // question that follows.
    Gui::Install_Script({}, {Answer(1, {Tick(1220, 1, 2), Tick(1220, 3, 2)}), Answer(1)});
    Delete_Profiles_Dialog();
    EXPECT_EQ(Names(), (std::vector<std::string>{"p2", "p4", "p5"}));
    EXPECT_EQ(Shared_State().Profile_Data[0].Title, "Title of p2");  // both records moved together
    // With two of five profiles gone, indices 3 and 4 are free. If they were not cleared they
    // would still hold the old p4 and p5.
    for (const std::size_t freed : {3u, 4u}) {
        EXPECT_EQ(Shared_State().Profile_Files[freed].File_Name, "");
        EXPECT_TRUE(Shared_State().Profile_Data[freed].X.empty());
    }
    // Checked with ASSERT because the next lines index the first box.
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Warning");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "The following profiles will be delete:\r\rp1\rp3\r\rAre you sure?");
    EXPECT_FALSE(Gui::Dialog_Loaded(Delete));
}

// Button 2 of the question means No. The dialog then stays open, and the queued press of its own
// button 2 closes it.
TEST_F(ProfileListDialogs, AnsweringNoKeepsEverythingAndNothingTickedAsksNothing) {
    Put_Profiles(3);
    Gui::Install_Script({Button(Delete, 2)}, {Answer(1, {Tick(1220, 2, 2)}), Answer(2)});
    Delete_Profiles_Dialog();
    EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(Gui::Recorded().boxes.size(), 1u);

    // Accepted with no row ticked. Installing a script also starts a new record, so the box of the
    // first half is not counted below.
    Gui::Install_Script({}, {Answer(1)});
    Delete_Profiles_Dialog();
    EXPECT_EQ(Shared_State().nperfiles, 3);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

// Button 1409 ticks the rows, the queued button 1 accepts, and the second answer confirms. With no
// profile left the plot mode must fall back to "none", since there is nothing to plot.
TEST_F(ProfileListDialogs, DeletingEveryProfileEmptiesTheStore) {
    Put_Profiles(2);
    Shared_State().Plot_Mode = "multi";
    Gui::Install_Script({Button(Delete, 1)}, {Answer(1409), Answer(1)});
    Delete_Profiles_Dialog();
    EXPECT_EQ(Shared_State().nperfiles, 0);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "");
    EXPECT_EQ(Shared_State().Plot_Mode, "none");
}

// Sorting: each Apply reorders at once; the custom column comes back as 1, 2, 3 so that a second
// Apply on it keeps the order.
TEST_F(ProfileListDialogs, SortingByCustomKeysAndByTemperatureKeepsEqualKeysInOrder) {
    Put_Profiles(3);
    // The typed keys are p1 = 3, p2 = 1, p3 = 2, which gives p2, p3, p1. The queued second Apply
    // must then meet the keys 1, 2, 3. If the rows still held 3, 1, 2, it would move the profiles
    // again, to p3, p1, p2. Button 1 closes the dialog.
    Gui::Install_Script({Button(Sort, 1320), Button(Sort, 1)},
                        {Answer(1320, {{1022, "4"}, {1290, "1,4,3"}, {1290, "2,4,1"}, {1290, "3,4,2"}})});
    Sort_Profiles_Dialog();
    EXPECT_EQ(Names(), (std::vector<std::string>{"p2", "p3", "p1"}));
    EXPECT_FALSE(Gui::Dialog_Loaded(Sort));

    Put_Profiles(4);
    // The order found is 300, 300, 20, 10. p1 and p3 share 300 and keep their order, so the sort
    // must be stable in this direction as well; reversing an ascending stable sort would give p3
    // before p1.
    const std::array<float, 4> temperatures{300.0f, 10.0f, 300.0f, 20.0f};
    for (std::size_t i = 0; i < 4; ++i) Shared_State().Profile_Data[i].Sample_Temperature = temperatures[i];
    Gui::Install_Script({Button(Sort, 1)}, {Answer(1320, {{1229, "2"}})});
    Sort_Profiles_Dialog();
    EXPECT_EQ(Names(), (std::vector<std::string>{"p1", "p3", "p4", "p2"}));
}

// One row of the table for the three dialogs that pick profiles, all with the same signature.
struct Selection_Case {
    const char* what;
    void (*dialog)(bool&, std::vector<bool>&, bool&, std::string&);
    int grid;
    Gui::Scripted_Answer answer;
    // Presses that follow the opening answer, for a dialog that is not finished by it.
    std::vector<Gui::Message> then;
    bool status, manual;
    // One entry for each loaded profile, or empty when the dialog was cancelled.
    std::vector<bool> selection;
    const char* message;
};

// The dialogs do not move a profile here: in manual mode they hand back which rows were ticked,
// and a true status tells the caller to stop.
TEST_F(ProfileListDialogs, SelectionDialogsHandTheTickedRowsBackOrRefuse) {
    // Three profiles are loaded, the third a PRF. Button 1332 selects the first two and leaves the
    // PRF out. In the scale Y case the tick on row 3 does not take, so it ends as if nothing had
    // been ticked. A cancel returns no selection at all, even though row 1 was ticked.
    const std::vector<Selection_Case> cases = {
        {"offset, manual", Offset_Align_Dialog, 1340, Answer(1, {Tick(1340, 2, 3)}), {}, false, true,
         {false, true, false}, ""},
        {"scale X, select all skips PRF", Scale_X_Dialog, 1416, Answer(1332), {Button(Scale_X_Dialog_Number, 1)},
         false, true, {true, true, false}, ""},
        {"scale Y, a PRF row cannot be ticked", Scale_Y_Dialog, 1412, Answer(1, {Tick(1412, 3, 3)}), {}, true, true,
         {false, false, false}, "No files have been selected for scaling Y. Operation cancelled"},
        {"offset, nothing ticked", Offset_Align_Dialog, 1340, Answer(1), {}, true, true, {false, false, false},
         "No files have been selected for offset/align. Operation cancelled"},
        {"scale X, nothing ticked", Scale_X_Dialog, 1416, Answer(1), {}, true, true, {false, false, false},
         "No files have been selected for scaling X. Operation cancelled"},
        {"scale X, cancel", Scale_X_Dialog, 1416, Answer(2, {Tick(1416, 1, 3)}), {}, true, true, {}, "Cancelled"},
    };
    for (const Selection_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put_Profiles(3);
        Shared_State().Profile_Files[2].Kind = "PRF";
        Gui::Install_Script({c.then.begin(), c.then.end()}, {c.answer});
        // Status starts as the opposite of what is expected and the message as "old", so a dialog
        // that leaves either of them unset fails the case. On success the message must come back
        // empty.
        bool manual = false, status = !c.status;
        std::vector<bool> selection;
        std::string message = "old";
        c.dialog(manual, selection, status, message);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(manual, c.manual);
        EXPECT_EQ(selection, c.selection);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Shared_State().Profile_Data[0].X, (std::vector<float>{1, 2, 3}));  // the mouse does the work
        Gui::Remove_Script();
        // Clears presses that the case did not use, so that they cannot act on the next dialog.
        Gui_Test::Drain_Messages();
    }
}

// The arguments are the reference, the present value and the new one. The mapping is v' =
// reference + s * (v - reference), with s = (new - reference) / (present - reference).
TEST_F(ProfileListDialogs, ScalingKeepsTheReferenceAndMovesThePresentValueToTheNewOne) {
    Put_Profile(1, "a", "DATA", {10.0f, 20.0f, 40.0f});
    Shared_State().Profile_Data[0].X_Min = 10.0f;
    Shared_State().Profile_Data[0].X_Max = 40.0f;
    Shared_State().Profile_Files[0].Excluded_Count = 1;
    Shared_State().Profile_Files[0].Excluded_Low[0] = 20.0f;
    Shared_State().Profile_Files[0].Excluded_High[0] = 40.0f;
    // Here s = (30 - 10) / (20 - 10) = 2, so 10 stays, 20 becomes 30 and 40 becomes 10 + 2 * 30 =
    // 70. The x range and the excluded region go through the same mapping.
    ASSERT_TRUE(Scale_Profile_X(10, 20, 30, Shared_State().Profile_Data[0], Shared_State().Profile_Files[0]));
    EXPECT_EQ(Shared_State().Profile_Data[0].X, (std::vector<float>{10.0f, 30.0f, 70.0f}));
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X_Max, 70.0f);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[0].Excluded_Low[0], 30.0f);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[0].Excluded_High[0], 70.0f);

    // y = 100, 200, 400 scaled about 100, 200 -> 300; x and the region stay.
    ASSERT_TRUE(Scale_Profile_Y(100, 200, 300, Shared_State().Profile_Data[0]));
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, (std::vector<float>{100.0f, 300.0f, 700.0f}));
    EXPECT_EQ(Shared_State().Profile_Data[0].X, (std::vector<float>{10.0f, 30.0f, 70.0f}));
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[0].Excluded_High[0], 70.0f);

    // An offset adds to both axes, 0.5 in x and -100 in y. The region moves with x, from 30 to
    // 30.5.
    Offset_Profile(0.5f, -100.0f, Shared_State().Profile_Data[0], Shared_State().Profile_Files[0]);
    EXPECT_EQ(Shared_State().Profile_Data[0].X, (std::vector<float>{10.5f, 30.5f, 70.5f}));
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, (std::vector<float>{0.0f, 200.0f, 600.0f}));
    EXPECT_FLOAT_EQ(Shared_State().Profile_Files[0].Excluded_Low[0], 30.5f);
}

// A new value on the other side of the reference turns the axis round: the stored ranges and
// the excluded regions must still run from their lower to their upper value, or the plot's
// y range comes out negative and an inverted region excludes no point.
TEST_F(ProfileListDialogs, ANegativeScalingKeepsRangesAndRegionsInOrder) {
    Put_Profile(1, "a", "DATA", {10.0f, 20.0f, 40.0f});
    // References into the store, so the checks after each call read the scaled records.
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    Profile_File_Record& f = Shared_State().Profile_Files[0];
    p.X_Min = 10.0f;
    p.X_Max = 40.0f;
    p.Y = {100.0f, 200.0f, 400.0f};
    p.Y_Min = 100.0f;
    p.Y_Max = 400.0f;
    f.Excluded_Count = 1;
    f.Excluded_Low[0] = 20.0f;
    f.Excluded_High[0] = 40.0f;
    // About 0, 10 taken to -10: s = -1, t = 0.
    ASSERT_TRUE(Scale_Profile_X(0, 10, -10, p, f));
    EXPECT_EQ(p.X, (std::vector<float>{-10.0f, -20.0f, -40.0f}));
    // The old minimum 10 maps to -10 and the old maximum 40 to -40, so the two have to change
    // places.
    EXPECT_FLOAT_EQ(p.X_Min, -40.0f);
    EXPECT_FLOAT_EQ(p.X_Max, -10.0f);
    // The region 20 to 40 maps to -20 and -40 and is swapped in the same way.
    EXPECT_FLOAT_EQ(f.Excluded_Low[0], -40.0f);
    EXPECT_FLOAT_EQ(f.Excluded_High[0], -20.0f);
    // About 100, 200 taken to 0: s = -1, t = 200.
    ASSERT_TRUE(Scale_Profile_Y(100, 200, 0, p));
    // With y' = 200 - y, 100 stays, 200 becomes 0 and 400 becomes -200, which is the new minimum.
    EXPECT_EQ(p.Y, (std::vector<float>{100.0f, 0.0f, -200.0f}));
    EXPECT_FLOAT_EQ(p.Y_Min, -200.0f);
    EXPECT_FLOAT_EQ(p.Y_Max, 100.0f);
}

// "Scaling Y" through its dialog, 100 kept and 200 taken to 2000 (y' = 19 y - 1800): the
// standard deviations are 19 times theirs, those given by the file (188.56 -> 3582.64) and,
// for a profile without them, those of counting statistics (sqrt(400) = 20 -> 380).
TEST_F(ProfileListDialogs, ScalingYStretchesTheDeviationsWithTheIntensities) {
    Put_Profile(1, "given", "DATA", {10.0f, 20.0f});
    Put_Profile(2, "counted", "DATA", {10.0f, 20.0f});
    for (const int p : {0, 1}) {
        Shared_State().Profile_Data[p].Y = {35555.0f, 400.0f};
        Shared_State().Profile_Data[p].Y_Min = 400.0f;
        Shared_State().Profile_Data[p].Y_Max = 35555.0f;
    }
    // Variances are stored, not deviations, hence the square. The second value, 4, is a deviation
    // of 2 and must come out as 38. That differs from the counting value for 400, so it shows that
    // the file's own numbers are used.
    Shared_State().Profile_Data[0].Variance = {188.56f * 188.56f, 4.0f};
    Shared_State().Profile_Data[0].Variance_Allocated = true;
    bool manual = true, status = true;
    std::vector<bool> selection;
    std::string message;
    // The manual box cleared first ("Deselect all" pressed after it), which opens the fields.
    Gui::Install_Script({}, {Answer(1333, {{1411, "0"}}),
                             Answer(1, {Tick(1412, 1, 3), Tick(1412, 2, 3), {1413, "100"}, {1414, "200"}, {1415, "2000"}})});
    // The ticks are in the second answer because "Deselect all" in the first one would clear them.
    // With the manual box off, the dialog does the scaling itself instead of leaving it to the
    // mouse.
    Scale_Y_Dialog(manual, selection, status, message);
    ASSERT_FALSE(status) << message;
    const Diffraction_Pattern& given = Shared_State().Profile_Data[0];
    const Diffraction_Pattern& counted = Shared_State().Profile_Data[1];
    // 35555 * 19 - 1800 = 673745. The constant -1800 shifts the intensity but has no effect on the
    // deviations.
    EXPECT_FLOAT_EQ(given.Y[0], 35555.0f * 19.0f - 1800.0f);
    ASSERT_EQ(given.Variance.size(), 2u);
    EXPECT_NEAR(std::sqrt(given.Variance[0]), 3582.64, 0.01);
    EXPECT_NEAR(std::sqrt(given.Variance[1]), 38.0, 1e-4);
    // This profile came without variances, so the scaling must have created them, one for each
    // point.
    ASSERT_EQ(counted.Variance.size(), 2u);
    EXPECT_NEAR(std::sqrt(counted.Variance[1]), 380.0, 1e-3);
    EXPECT_NEAR(std::sqrt(counted.Variance[0]), 19.0 * std::sqrt(35555.0), 0.01);
}

// The scale is divided by present - reference, which is zero here. Both functions must return
// false before they write anything, also when the new value differs, as in 5, 5, 7.
TEST_F(ProfileListDialogs, AScalingWithThePresentValueAtTheReferenceChangesNothing) {
    Put_Profile(1, "a", "DATA", {10.0f, 20.0f});
    // A copy of the whole record, to compare with after the two refused calls.
    const Diffraction_Pattern before = Shared_State().Profile_Data[0];
    EXPECT_FALSE(Scale_Profile_X(0, 0, 0, Shared_State().Profile_Data[0], Shared_State().Profile_Files[0]));
    EXPECT_FALSE(Scale_Profile_Y(5, 5, 7, Shared_State().Profile_Data[0]));
    EXPECT_EQ(Shared_State().Profile_Data[0].X, before.X);
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, before.Y);
}

}  // namespace
