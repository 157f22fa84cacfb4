// Files the editor saves after edits in its dialogs, read back by the refinement program's own
// control-file reader (its build, as refx reads them).
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/shell/control_files.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_findfmt.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

Gui::Message Button(int dialog, int control) { return Gui::Message{Gui::Message_Kind::Button, 0, dialog, control}; }

// <dir>/<code>.rcf read as refx reads it; the reader's message, empty when it read the file.
std::string Read_As_The_Refinement(const fs::path& dir, const std::string& code) {
    Model_Build_Kind = Model_Build::Refinement;
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    std::string error = "not opened";
    if (runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) {
        RCF_Reader::Read_RCF_Control_File(Process_Job);
        runtime::Close(RCF_Reader::Control_File_Unit);
        const auto& state = LTMD_Text_Utilities::FindFMT_State;
        error.clear();
        if (state.FindFMT_Error_Code != 0 || Job_Error) {
            error = Job_Error_Message;
            for (int i = 0; i < state.FindFMT_Message_Count; ++i) error += "\n" + state.FindFMT_Message_Lines[std::size_t(i)];
        }
    }
    Answer_Line_Source = nullptr;
    fs::current_path(here);
    Model_Build_Kind = Model_Build::Editor;
    return error;
}

// The fixture and its data files copied into `dir` and opened in the editor as the person
// does (the file dialog answered).
void Open_In_The_Editor(const test_support::Scratch_Directory& dir, std::initializer_list<const char*> files) {
    for (const char* f : files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
    Gui::Scripted_Answer choice;
    choice.file = (dir.path() / *files.begin()).string();
    Gui::Install_Script({}, {choice});
    Editor::Shell_Part().File_State = Editor::Editor_File_State{};
    Editor::Open_Control_File();
}

struct editor_edited_file_reading : ::testing::Test {
    void SetUp() override {
        Editor_Test::Start_Dialog_Tests();
        fs::current_path(fs::temp_directory_path());
        Model_Build_Kind = Model_Build::Editor;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Model_Build_Kind = Model_Build::Refinement;
    }
};

// The one-pattern layout has no contribution flags: its reader gives every phase to the
// pattern and reads a profile block for each. Phases added in the Phases dialog (which makes
// only phase 1 of a one-phase job contribute) were written without that block, and the file
// no longer read ("invalid character in a numeric field" at the next phase's name).
TEST_F(editor_edited_file_reading, PhasesAddedToAOnePatternFileReadBackUpToTheLast) {
    test_support::Scratch_Directory dir("editor_added_phases_read", true);
    Open_In_The_Editor(dir, {"xray_one_phase.rcf", "xray_one_phase.dat"});
    ASSERT_TRUE(Editor_Test::Box_Texts().empty());
    ASSERT_TRUE(Job.Single_Pattern_Layout);

    // Add up to the sixteenth phase, then OK.
    std::deque<Gui::Message> presses(14, Button(101, 1138));
    presses.push_back(Button(101, 1));
    Gui::Install_Script(presses, {Editor_Test::Answer(1138)});
    Editor::Edit_Phases_Information();
    ASSERT_EQ(Job.Nph, 16);
    // What the symmetry and profile dialogs would give each added phase: a name, a group, the
    // cell and the profile of phase 1.
    const Phase_Pattern_Record& first = Per_Pattern_Block[0].Phase[0];
    for (int n = 2; n <= 16; ++n) {
        Phase[std::size_t(n - 1)].Phase_Name = "added " + std::to_string(n);
        Phase[std::size_t(n - 1)].Space_Group_Symbol = "P 1";
        Phase_Pattern_Record& added = Per_Pattern_Block[0].Phase[std::size_t(n - 1)];
        added.Profile_Value = first.Profile_Value;
        added.Direct_Cell = first.Direct_Cell;
    }
    Gui::Install_Script({}, {});
    Editor::Save_Control_File();
    EXPECT_TRUE(Editor_Test::Box_Texts().empty());

    EXPECT_EQ(Read_As_The_Refinement(dir.path(), "xray_one_phase"), "");
    EXPECT_EQ(Job.NPATT, 1);
    ASSERT_EQ(Job.Nph, 16);
    EXPECT_EQ(Phase[15].Phase_Name, "added 16");
    EXPECT_EQ(Phase[0].Nat, 3);
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(Per_Pattern_Block[0].Phase[std::size_t(n - 1)].Contribution, 1) << n;
}

// The plot request ("Pattern to plot") names a pattern by its number. Deleting a pattern left
// it naming pattern 2 of a job of one pattern, which refx refuses ("Plot request for pattern
// 2: the job has 1 pattern(s)"). It follows its pattern, or names the one in the deleted
// pattern's place.
TEST_F(editor_edited_file_reading, DeletingAPatternKeepsThePlotRequestWithinThePatterns) {
    struct Case {
        const char* what;
        std::deque<Gui::Message> presses;
        Gui::Scripted_Answer first;
        int kept;  // the pattern of the file that stays
    };
    const std::vector<Case> cases = {
        {"the first deleted", {Button(107, 1)}, Editor_Test::Answer(1139), 2},
        {"the last (plotted) deleted", {Button(107, 1139), Button(107, 1)}, Editor_Test::Answer(1141), 1},
    };
    for (const Case& c : cases) {
        test_support::Scratch_Directory dir("editor_deleted_pattern_read", true);
        Open_In_The_Editor(dir, {"xray_neutron_two_phases.rcf", "xray_neutron_x.dat", "xray_neutron_n.dat"});
        ASSERT_TRUE(Editor_Test::Box_Texts().empty());
        ASSERT_EQ(Job.NPATT, 2);
        ASSERT_EQ(Job.Plot_Pattern, 2);
        const Pattern_Record kept = Per_Pattern_Block[std::size_t(c.kept - 1)];

        Gui::Install_Script(c.presses, {c.first});
        Editor::Edit_Patterns_Information();
        ASSERT_EQ(Job.NPATT, 1) << c.what;
        Gui::Install_Script({}, {});
        Editor::Save_Control_File();
        // The headings of the deleted pattern are gone from the file: the file as it was is
        // kept beside it, and that is the only box.
        const std::vector<std::string> boxes = Editor_Test::Box_Texts();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_TRUE(boxes[0].ends_with("is kept as " + (dir.path() / "xray_neutron_two_phases.rcf.bak").string()))
            << c.what << boxes[0];

        EXPECT_EQ(Read_As_The_Refinement(dir.path(), "xray_neutron_two_phases"), "") << c.what;
        EXPECT_EQ(Job.NPATT, 1) << c.what;
        EXPECT_EQ(Job.Plot_Pattern, 1) << c.what;
        EXPECT_EQ(Per_Pattern_Block[0].Data_File_Name, kept.Data_File_Name) << c.what;
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Plot_Range_Low, kept.Plot_Range_Low) << c.what;
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Plot_Range_High, kept.Plot_Range_High) << c.what;
    }
}

}  // namespace
