// The profile parameters dialog (200) on a control file read by the refinement's reader: OK
// without edits keeps every field it owns, a typed value changes exactly that field, Cancel
// stores nothing, a bad cell refuses OK with its group's message.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr int Dialog = 200;

// Everything of phase 1 in pattern 1 that the dialog may write.
struct Owned {
    std::vector<float> values, codes;
    std::array<float, 6> cell{};
    std::array<Real3, Preferred_Orientation_Axes> axes{};
    int naxes = 0, steps = 0, lambda2 = 0;
    bool operator==(const Owned&) const = default;
};

Owned Snapshot() {
    const Pattern_Record& p = Per_Pattern_Block[0];
    const Phase_Pattern_Record& pp = p.Phase[0];
    return {{pp.Profile_Value.begin(), pp.Profile_Value.end()},
            {pp.Profile_Code.begin(), pp.Profile_Code.end()},
            pp.Direct_Cell,
            pp.PO_Axis_Direction,
            pp.naxes,
            pp.N_Int_steps,
            p.Lambda2_UVW};
}

Phase_Pattern_Record& Slots() { return Per_Pattern_Block[0].Phase[0]; }

using Editor_Test::Box_Texts;

using Editor_Test::Answer;

class ProfileParameters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Editor_Test::Start_Dialog_Tests();
    }
    void SetUp() override {
        Gui_Test::Drain_Messages();
        test_support::Scratch_Directory dir("editor_profile", true);
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf", dir.path() / "xray_one_phase.rcf");
        ASSERT_TRUE(Editor_Test::Read_Control_File_Into_Model("xray_one_phase"));
        ASSERT_FALSE(Job_Error) << Job_Error_Message;
        ASSERT_EQ(Job.NPATT, 1);
    }
    void TearDown() override { Gui::Remove_Script(); }
    static void Run(const Gui::Scripted_Answer& answer, int phase = 1, int pattern = 1) {
        Gui::Install_Script({}, {answer});
        Editor::Profile_Parameters_Dialog(Process_Job, phase, pattern);
    }
};

TEST_F(ProfileParameters, OkWithoutEditsKeepsEveryField) {
    // digits that the display formats would round: (f12.6) for U, (g12.5) for the scale
    Slots().Profile_Value[2] = 0.0041331234f;
    Slots().Profile_Value[0] = 0.123456789f;
    Slots().Direct_Cell[0] = 8.4801234f;
    const Owned before = Snapshot();
    Run(Answer(1));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Box_Texts().empty());
}

TEST_F(ProfileParameters, TypedValueChangesExactlyThatField) {
    struct Case {
        const char* what;
        int grid;
        std::string cell;
        std::function<void(Owned&)> expect;
    } cases[] = {
        {"U", 1381, "1,1,0.0123", [](Owned& o) { o.values[2] = 0.0123f; }},
        {"scale", 1266, "1,1,2.5", [](Owned& o) { o.values[0] = 2.5f; }},
        {"cell b", 1378, "1,3,5.3999", [](Owned& o) { o.cell[1] = 5.3999f; }},
        {"W code ticked", 1381, "1,6,1", [](Owned& o) { o.codes[4] = o.codes[4] != 0.0f ? o.codes[4] : 1.0f; }},
        {"Pref1", 1068, "1,1,0.9", [](Owned& o) { o.values[11] = 0.9f; }},
        {"Pr2 of the axis", 1069, "1,2,1.0", [](Owned& o) { o.axes[0][1] = 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Owned expected = Snapshot();
        c.expect(expected);
        Run(Answer(1, {{c.grid, c.cell}}));
        EXPECT_EQ(Snapshot(), expected);
        EXPECT_TRUE(Box_Texts().empty());
        Gui::Remove_Script();
    }
}

TEST_F(ProfileParameters, CancelStoresNothing) {
    const Owned before = Snapshot();
    Run(Answer(2, {{1381, "1,1,0.5"}, {1266, "1,3,9.0"}, {1104, "1"}}));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProfileParameters, BadCellRefusesWithItsGroupsMessage) {
    struct Case {
        int grid;
        std::string cell, message;
    } cases[] = {
        {1266, "1,1,abc", "Undefine Scale or Overall Displacement parameters"},
        {1378, "1,1,", "Undefine Cell parameters"},
        {1381, "1,3,x1", "Some fields are undefined (1)"},
        {1382, "1,1,?", "Some fields are undefined (2)"},
        {1068, "1,3,--", "Some fields are undefined (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        const float scale = Slots().Profile_Value[0];
        Run(Answer(1, {{c.grid, c.cell}}));  // refused, then the script's end closes it
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
        if (c.grid == 1266) {
            EXPECT_EQ(Slots().Profile_Value[0], scale);
        }
        Gui::Remove_Script();
    }
}

TEST_F(ProfileParameters, SecondWavelengthBoxSetsTheFlag) {
    Per_Pattern_Block[0].Lambda2_UVW = 0;
    Owned expected = Snapshot();
    expected.lambda2 = 1;
    expected.values[42] = 0.01f;
    expected.values[43] = -0.02f;
    expected.values[44] = 0.03f;
    // the box first: typing it enables the grid it guards before the cells are typed? No: the
    // grid stays as it was shown until the change is handled, so the cells go in a second run.
    Run(Answer(1, {{1104, "1"}}));
    EXPECT_EQ(Per_Pattern_Block[0].Lambda2_UVW, 1);
    Gui::Remove_Script();
    Run(Answer(1, {{1222, "1,1,0.01"}, {1222, "1,3,-0.02"}, {1222, "1,5,0.03"}}));
    EXPECT_EQ(Snapshot(), expected);
    Gui::Remove_Script();
    Run(Answer(1, {{1104, "0"}}));  // unticked: the flag clears, the widths stay
    expected.lambda2 = 0;
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(ProfileParameters, TimeOfFlightShapeAndAsymmetryShareElements) {
    Per_Pattern_Block[0].Uni = 1;
    Slots().Npr = 12;
    Owned expected = Snapshot();
    expected.values[40] = 0.7f;  // grid 1383 is read last
    Run(Answer(1, {{1380, "1,3,0.5"}, {1383, "1,1,0.7"}}));
    EXPECT_EQ(Snapshot(), expected);
    // An edit in one grid alone, value or box, is not undone by the other grid's unedited cell.
    Gui::Remove_Script();
    const bool ticked = expected.codes[41] != 0.0f;
    expected.values[40] = 0.5f;
    expected.codes[41] = ticked ? 0.0f : 1.0f;
    Run(Answer(1, {{1380, "1,3,0.5"}, {1383, std::string("1,4,") + (ticked ? "0" : "1")}}));
    EXPECT_EQ(Snapshot(), expected);
    Gui::Remove_Script();
    expected.codes[40] = expected.codes[40] != 0.0f ? 0.0f : 1.0f;
    Run(Answer(1, {{1380, std::string("1,4,") + (expected.codes[40] != 0.0f ? "1" : "0")}}));
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(ProfileParameters, RefineAllTicksShownCodesAndKeepsValues) {
    Slots().Profile_Value[2] = 0.0041331234f;  // (f10.3) would make it 0.004
    Slots().Profile_Value[15] = -0.000123456f;
    Owned expected = Snapshot();
    for (int element : {1, 2, 6, 7, 8, 9, 10, 11, 3, 4, 5, 34}) {
        float& c = expected.codes[std::size_t(element - 1)];
        if (c == 0.0f) c = 1.0f;
    }
    std::deque<Gui::Message> messages = {Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1342},
                                         Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1}};
    Gui::Install_Script(messages, {Answer(0)});
    Editor::Profile_Parameters_Dialog(Process_Job, 1, 1);
    // the shape elements of Npr 7 (X, Y, SZ) are on the same page
    for (int element : {15, 16, 51}) {
        float& c = expected.codes[std::size_t(element - 1)];
        if (c == 0.0f) c = 1.0f;
    }
    EXPECT_EQ(Snapshot(), expected);
}

}  // namespace
