// The instrumental parameters of a pattern, by the pattern's kind.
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

// Runs the instrumental parameters dialog on scripted answers and checks what it leaves in the
// first pattern's record. The test fills that global record, queues the answers, opens the dialog
// for pattern 1, then compares the record with an earlier copy or with the typed number. Answers
// must be queued before the dialog opens, and teardown removes the script.
Pattern_Record& P() { return Per_Pattern_Block[0]; }

class Instrumental : public ::testing::Test {
protected:
    void SetUp() override {
        Editor_Test::Start_Dialog_Tests();
        Job.NPATT = 1, Job.Nph = 1;
        P() = Pattern_Record{};
    }
    void TearDown() override { Gui::Remove_Script(); }
    static void Script(std::deque<Gui::Scripted_Answer> answers) { Gui::Install_Script({}, std::move(answers)); }
    static std::string First_Box() { return Gui::Recorded().boxes.empty() ? "" : Gui::Recorded().boxes[0].text; }
};

TEST_F(Instrumental, ByKind) {
    P().Uni = 0;
    P().Pattern_Value[0] = 0.0123456f, P().Pattern_Value[8] = 1.5405981f;
    P().Pattern_Code[0] = 71.0f;
    // A copy, not a reference, because P() hands out the live record that the dialog works on.
    const Pattern_Record before = P();
    Script({Answer(1)});
    Editor::Instrumental_Parameters_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    EXPECT_EQ(P().Pattern_Code, before.Pattern_Code);
    // Cells are given as row, column, text, with values in odd columns and codes in even ones:
    // column 5 is (5 - 1) / 2 = 2, so Pattern_Value[2], and column 2 is Pattern_Code[0].
    Script({Answer(1, {{1415, "1,5,0.5"}, {1415, "1,2,0"}})});
    Editor::Instrumental_Parameters_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(P().Pattern_Value[2], 0.5f);
    EXPECT_EQ(P().Pattern_Code[0], 0.0f);
    // Time of flight with the thermal conversion: the bank angle and places 4 to 8.
    P() = Pattern_Record{};
    P().Uni = 1, P().Npr = 10, P().Detector_2Theta = 145.123456f;
    P().Pattern_Value[7] = 0.0034567f;
    Script({Answer(1, {{1416, "1,1,7.5"}})});
    Editor::Instrumental_Parameters_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(P().Pattern_Value[3], 7.5f);
    EXPECT_EQ(P().Detector_2Theta, 145.123456f);
    EXPECT_EQ(P().Pattern_Value[7], 0.0034567f);
    // An emptied cell: refused, nothing stored.
    const Pattern_Record tof = P();
    // The 9 in column 1 is readable, yet it must not be stored either: one empty cell refuses the
    // whole answer.
    Script({Answer(1, {{1415, "1,3,"}, {1415, "1,1,9"}})});
    Editor::Instrumental_Parameters_Dialog(Process_Job, 1);
    EXPECT_EQ(First_Box(), "Some fields are undefined");
    EXPECT_EQ(P().Pattern_Value, tof.Pattern_Value);
}

}  // namespace
