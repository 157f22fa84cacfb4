// The Refinement Information dialog on a real control file: OK without edits keeps the
// model, a typed value changes exactly that value, Cancel stores nothing, a bad entry is
// refused with the dialog kept open, and the pages follow the model.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Refinement_Model;

using Editor_Test::Answer;

struct Owned {
    int ncy, dum, ias, ste, iwg;
    float eps, r_at, r_an, r_pr, r_gl;
    bool operator==(const Owned&) const = default;
};
Owned Snapshot() {
    const Pattern_Record& p = Per_Pattern_Block[0];
    return {Job.NCY, Job.Dum, Job.Ias, p.Ste, p.Iwg, Job.Eps, Job.R_at, Job.R_an, Job.R_pr, Job.R_gl};
}

class Hub : public ::testing::Test {
protected:
    void SetUp() override {
        Editor_Test::Start_Dialog_Tests();
        const auto reading = rcf_harness::Read_Fixture("xray_one_phase.rcf");
        ASSERT_EQ(reading.code, 0) << reading.Message_Text();
        Job.R_at = 0.123456f;  // more digits than the field's "(f5.2)" shows
    }
    void TearDown() override { Gui::Remove_Script(); }
    void Run(std::deque<Gui::Scripted_Answer> answers, std::deque<Gui::Message> messages = {}) {
        Gui::Install_Script(std::move(messages), std::move(answers));
        Editor::Refinement_Information_Dialog();
    }
};

TEST_F(Hub, OkWithoutEditsKeepsEveryValue) {
    const Owned before = Snapshot();
    Run({Answer(1)});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(Hub, TypedValuesChangeOnlyThemselves) {
    Owned expected = Snapshot();
    Run({Answer(1, {{1045, "17"}, {1094, "3"}, {1055, "0.5"}})});
    expected.ncy = 17, expected.ste = 3, expected.r_gl = 0.5f;
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(Hub, CancelStoresNothing) {
    const Owned before = Snapshot();
    Run({Answer(2, {{1045, "17"}, {1094, "3"}})});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Hub, BadEntryIsRefusedAndTheDialogStaysOpen) {
    const Owned before = Snapshot();
    // The refused OK leaves the dialog open; the script then closes it (Cancel).
    Run({Answer(1, {{1049, "abc"}, {1045, "17"}})});
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Hub, BraggRFactorOptionAndUnknownValuesSurviveOk) {
    Job.Dum = 3;
    Job.Ias = 7;                   // no button of the ordering group
    Per_Pattern_Block[0].Iwg = 5;  // no weighting button
    Run({Answer(1)});
    EXPECT_EQ(Job.Dum, 3);
    EXPECT_EQ(Job.Ias, 7);
    EXPECT_EQ(Per_Pattern_Block[0].Iwg, 5);
    // Unticking the option stores the combo box entry.
    Run({Answer(1, {{1059, "0"}})});
    EXPECT_EQ(Job.Dum, 0);  // the combo box's entry, "None"
}

TEST_F(Hub, ValuesOutsideTheSpinRangesSurviveOk) {
    Per_Pattern_Block[0].Ste = 5000;
    Job.NCY = 250000;
    Job.Eps = 1234.5f;  // too wide for "(f5.2)"
    Run({Answer(1)});
    EXPECT_EQ(Per_Pattern_Block[0].Ste, 5000);
    EXPECT_EQ(Job.NCY, 250000);
    EXPECT_EQ(Job.Eps, 1234.5f);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    Run({Answer(1, {{1094, "4"}})});
    EXPECT_EQ(Per_Pattern_Block[0].Ste, 4);
}

TEST_F(Hub, OnePatternOnePhaseContributes) {
    Per_Pattern_Block[0].Phase[0].Contribution = 0;
    Run({Answer(2)});
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Contribution, 1);
}

TEST_F(Hub, PageButtonsFollowTheModel) {
    // The first contributing pattern gives integrated intensities: "Profile" opens dialog 194.
    Per_Pattern_Block[0].Phase[0].Irf = 4;
    Run({Answer(1271), Answer(2)}, {{Gui::Message_Kind::Button, 0, 104, 2}});
    const auto& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), 194), shown.end());
    // Nba -2 disables Background; Cry not 0 disables the pattern buttons; Jbt 3 disables Atoms.
    Per_Pattern_Block[0].Nba = 2, Per_Pattern_Block[0].Nba_Sign = -1;
    Run({Answer(1125)}, {{Gui::Message_Kind::Button, 0, 104, 2}});
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{104});
    Per_Pattern_Block[0].Nba = 4, Per_Pattern_Block[0].Nba_Sign = 1;
    Job.Cry = 1;
    Run({Answer(1125)}, {{Gui::Message_Kind::Button, 0, 104, 2}});
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{104});
    Job.Cry = 0;
    Run({Answer(1125), Answer(2)}, {{Gui::Message_Kind::Button, 0, 104, 2}});
    EXPECT_EQ(Gui::Recorded().dialogs_shown, (std::vector<int>{104, 127}));
}

TEST(Hub_Two_Patterns, PagesKeepTheirValuesAndOpenTheirOwnDialogs) {
    Editor_Test::Start_Dialog_Tests();
    const auto reading = rcf_harness::Read_Fixture("xray_neutron_two_phases.rcf");
    ASSERT_EQ(reading.code, 0) << reading.Message_Text();
    ASSERT_GE(Job.NPATT, 2);
    const int ste2 = Per_Pattern_Block[1].Ste;
    const float zero1 = Per_Pattern_Block[0].Pattern_Value[0];
    // Page 1 gets Ste 3, page 2 is shown, its Instrumental button opens the dialog of pattern
    // 2, where Zero is typed; then OK.
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 104, 1}},
                        {Answer(1127, {{1094, "3"}, {1051, "2"}}), Answer(1, {{1415, "1,1,0.375"}})});
    Editor::Refinement_Information_Dialog();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Per_Pattern_Block[0].Ste, 3);
    EXPECT_EQ(Per_Pattern_Block[1].Ste, ste2);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Pattern_Value[0], 0.375f);
    EXPECT_EQ(Per_Pattern_Block[0].Pattern_Value[0], zero1);
    Gui::Remove_Script();
}

TEST_F(Hub, PhasesBeyondTheEighthAreReported) {
    Job.Nph = 10;
    Run({Answer(1)});
    bool said = false;
    for (const auto& b : Gui::Recorded().boxes) said = said || b.text.find("cannot be edited") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(Choosers, BackgroundAndAtomsDialogsByModel) {
    Editor_Test::Start_Dialog_Tests();
    Job.NPATT = 1;
    Per_Pattern_Block[0].Nba = 12;
    Per_Pattern_Block[0].Nba_Sign = 1;
    Gui::Install_Script({}, {Answer(2)});
    Editor::Open_Background_Dialog(Process_Job, 1);
    ASSERT_FALSE(Gui::Recorded().dialogs_shown.empty());
    EXPECT_EQ(Gui::Recorded().dialogs_shown.back(), 127);
    Per_Pattern_Block[0].Nba_Sign = -1, Per_Pattern_Block[0].Nba = 3;
    Gui::Install_Script({}, {Answer(2)});
    Editor::Open_Background_Dialog(Process_Job, 1);
    EXPECT_EQ(Gui::Recorded().dialogs_shown.back(), 128);
    // -5 is the Chebyshev series, a function background; cubic-spline points begin at -6.
    Per_Pattern_Block[0].Nba = 5;
    Gui::Install_Script({}, {Answer(2)});
    Editor::Open_Background_Dialog(Process_Job, 1);
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{128});
    Per_Pattern_Block[0].Nba = 6;
    Gui::Install_Script({}, {Answer(2)});
    Editor::Open_Background_Dialog(Process_Job, 1);
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{127});
    Per_Pattern_Block[0].Nba = 2;  // -2: no dialog
    Gui::Install_Script({}, {Answer(2)});
    Editor::Open_Background_Dialog(Process_Job, 1);
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    Gui::Remove_Script();
}

}  // namespace
