// The hkl shifts dialog: each shift model round-trips, typed values change only themselves,
// and refusals keep the dialog open with nothing stored.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Refinement_Model;

using Editor_Test::Answer;

// These helpers return references into the global model, so the tests set up and inspect the very
// records that the dialog works on.
Phase_Record& F() { return Phase[0]; }
Phase_Pattern_Record& FP() { return Per_Pattern_Block[0].Phase[0]; }
// Slots are numbered from 1: Slot(38) is Profile_Value[37].
float& Slot(int s) { return FP().Profile_Value[std::size_t(s - 1)]; }
float& Slot_Code(int s) { return FP().Profile_Code[std::size_t(s - 1)]; }

class Shifts : public ::testing::Test {
protected:
    // Both records are replaced by fresh ones, so nothing from an earlier test remains. The model
    // test also calls this directly, once per case.
    void SetUp() override {
        Editor_Test::Start_Dialog_Tests();
        Job.NPATT = 1, Job.Nph = 1;
        F() = Phase_Record{};
        FP() = Phase_Pattern_Record{};
        F().Sol = 2;
        Slot(38) = 0.0012345f, Slot(39) = -0.25f, Slot(40) = 1.5f;
        Slot_Code(39) = 81.0f;
        // Fills slots 64 to 84 with values that all differ, from 0.000123 to 0.002583, so a shift
        // stored in the wrong slot shows up.
        for (int i = 1; i <= 21; ++i) Slot(63 + i) = 0.000123f * i;
    }
    void TearDown() override { Gui::Remove_Script(); }
    // The script stays installed until TearDown, and a later call replaces it. Tests that call
    // this several times count on First_Box reporting the latest run.
    static void Run(std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script({}, std::move(answers));
        Editor::Hkl_Shifts_Dialog(Process_Job, 1, 1);
    }
    static std::string First_Box() { return Gui::Recorded().boxes.empty() ? "" : Gui::Recorded().boxes[0].text; }
    // Everything the dialog may store, from the phase and from the pair, compared exactly. Refusal
    // and cancel tests take a snapshot just before the run and expect an equal one after it.
    struct Owned {
        int sol, mods;
        std::array<float, 4> axis;
        std::array<std::array<int, 5>, Max_Shift_Conditions> rules;
        std::array<float, Profile_Slots> values, codes;
        bool operator==(const Owned&) const = default;
    };
    static Owned Snapshot() { return {F().Sol, F().ModS, F().Shift_Axis, F().Shift_Conditions, FP().Profile_Value, FP().Profile_Code}; }
};

TEST_F(Shifts, EveryModelRoundTripsOnOk) {
    struct Case {
        const char* name;
        int mods;
    };
    for (const Case c : {Case{"cosine axis", 1}, Case{"sine axis", -1}, Case{"three rules", -3},
                         Case{"monoclinic c", -102}, Case{"cubic", 113}, Case{"triclinic", 101}}) {
        // Needed for each case, since the framework calls it only once per test and the records
        // would otherwise carry over from the case before.
        SetUp();
        F().ModS = c.mods;
        F().Shift_Axis = {0.123456f, 0.5f, 1.0f, 0.0f};
        F().Shift_Conditions[0] = {1, 0, 0, 2, 1};
        F().Shift_Conditions[1] = {0, 1, 0, 2, 1};
        F().Shift_Conditions[2] = {1, 1, 1, 3, 0};
        // A code with a parameter number of its own must come back as 91, not merely as some
        // nonzero code.
        Slot_Code(65) = 91.0f;
        const Owned before = Snapshot();
        Run({Answer(1)});
        EXPECT_TRUE(Snapshot() == before) << c.name;
        EXPECT_EQ(First_Box(), "") << c.name;
    }
}

TEST_F(Shifts, RulesEndAtTheFirstIncompleteRow) {
    F().ModS = -2;
    F().Shift_Conditions[0] = {1, 0, 0, 2, 1};
    F().Shift_Conditions[1] = {0, 1, 0, 2, 1};
    Run({Answer(1, {{1277, "3,1,1"}, {1277, "3,2,1"}, {1277, "3,3,0"}, {1277, "3,4,2"}, {1277, "3,5,0"}, {1277, "3,6,0.75"}})});
    // ModS holds the number of rules with a minus sign, so the third complete row turns -2 into
    // -3. The shift of rule r is in slot 63 + r, which puts the typed 0.75 in slot 66.
    EXPECT_EQ(F().ModS, -3);
    EXPECT_EQ(F().Shift_Conditions[2], (std::array<int, 5>{1, 1, 0, 2, 0}));
    EXPECT_FLOAT_EQ(Slot(66), 0.75f);
    // One complete row: refused, nothing stored.
    const Owned before = Snapshot();
    // The empty text after the second comma clears the shift of row 2. Counting stops there, so
    // the still complete row 3 does not help and one rule is left, too few for OK.
    Run({Answer(1, {{1277, "2,6,"}})});
    EXPECT_EQ(First_Box(), "Insufficient number of relations");
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(Shifts, ClassChosenInTheMenuReadsItsPositions) {
    F().ModS = 103;  // mmm
    // m3: D2_200, D4_400, D4_220 in columns 1, 3, 5 -> positions 1, 7, 8.
    Run({Answer(1, {{1284, "14"}, {1412, "1,1,0.5"}, {1412, "1,3,0.25"}, {1412, "1,5,0.125"}})});
    // Position n is stored in slot 63 + n, so positions 1, 7 and 8 are slots 64, 70 and 71. Slot
    // 65 would be position 2, which this class does not use, and it keeps the value from SetUp.
    EXPECT_EQ(F().ModS, 113);
    EXPECT_FLOAT_EQ(Slot(64), 0.5f);
    EXPECT_FLOAT_EQ(Slot(70), 0.25f);
    EXPECT_FLOAT_EQ(Slot(71), 0.125f);
    EXPECT_FLOAT_EQ(Slot(65), 0.000123f * 2);  // not a parameter of the class: as it was
}

TEST_F(Shifts, NotInUseAndRefusals) {
    F().ModS = -1;
    // Switching the shifts off clears Sol only; the model number stays as it was.
    Run({Answer(1, {{1386, "0"}})});
    EXPECT_EQ(F().Sol, 0);
    EXPECT_EQ(F().ModS, -1);
    // Switched on again with the shift grid emptied: refused.
    F().Sol = 1;
    // Taken after Sol is set by hand, so that the comparison sees only what the dialog does.
    const Owned before = Snapshot();
    Run({Answer(1, {{1259, "1,1,"}})});
    EXPECT_EQ(First_Box(), "Some cells are undefined");
    EXPECT_TRUE(Snapshot() == before);
    // A model outside the table: the axis grid is disabled and empty, so OK is refused.
    F().ModS = 55;
    Run({Answer(1)});
    EXPECT_EQ(First_Box(), "Some cells are undefined in axis vector");
    EXPECT_EQ(F().ModS, 55);
    // Cancel stores nothing.
    F().ModS = -1;
    const Owned kept = Snapshot();
    // The typed 9 and the switch to not in use are both dropped, because button 2 closes the
    // dialog without storing.
    Run({Answer(2, {{1259, "1,1,9"}, {1386, "0"}})});
    EXPECT_TRUE(Snapshot() == kept);
}

}  // namespace
