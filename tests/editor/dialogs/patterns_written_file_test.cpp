// Every general and pattern dialog confirmed without an edit: the control file the
// refinement's writer gives afterwards is the one it gave before, line for line.
#include "editor/dialogs/section_dialogs.hpp"

#include "patterns_dialog_support.hpp"

#include "refinement/output/later_services.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

#include <filesystem>
#include <fstream>

namespace {

using namespace Pattern_Dialog_Test;
namespace fs = std::filesystem;

class Written_File : public Dialog_Fixture {};

// The format reader's error code is looked at only after the read itself has reported success, and
// a nonzero code there fails the read as well.
bool Read_Control_File(const std::string& code) {
    if (!Editor_Test::Read_Control_File_Into_Model(code)) return false;
    return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
}

// Writes the model as it now stands and returns the lines of the file. The file is looked for in
// the current directory under the given code, so the code must match the name the writer uses. Rcf
// and Sequential_Mode keep the values set here.
std::vector<std::string> Write(const std::string& code) {
    Job.Rcf = 1;
    Refinement_Setup::Sequential_Mode = 0;
    Refinement_Output::Write_RCF_Control_File(Refinement_Model::Process_Job);
    return test_support::Read_Lines(fs::current_path() / (code + ".rcf"));
}

TEST_F(Written_File, EveryDialogConfirmedWithoutEditsWritesTheSameFile) {
    for (const char* file : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "profile_matching.rcf"}) {
        SCOPED_TRACE(file);
        const std::string code = fs::path(file).stem().string();
        test_support::Scratch_Directory dir("editor_written_" + code, true);
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / file, dir.path() / file);
        std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << rcf_harness::Small_Dimensions;
        for (const auto& c : rcf_harness::Fixture(file).companions)
            fs::copy_file(fs::path(REFINORA_RCF_DATA) / c, dir.path() / c);
        ASSERT_TRUE(Read_Control_File(code));
        Editor::Shell_Part().File_State.Job_Code = code;
        // The reference is the writer's own output, not the fixture, so a difference in layout
        // between the two does not count as a change.
        const std::vector<std::string> before = Write(code);

        // General, then per pattern: data file, geometry, background, excluded regions,
        // scattering sets and Next; then OK.
        std::deque<Gui::Message> presses;
        // The first answer is for the General dialog, and 1022 opens the data file dialog of
        // pattern 1. Each pattern then takes five OKs, one for each dialog opened on it, so two
        // patterns give 2 + 2 * 5 = 12 answers.
        std::deque<Gui::Scripted_Answer> answers = {Answer(1), Answer(1022)};
        for (int p = 1; p <= Job.NPATT; ++p) {
            // Pattern 1 gets its 1022 press from the answer list, so only the later patterns need
            // it queued.
            if (p > 1) presses.push_back(Button(107, 1022));
            for (const int b : {1039, 1133, 1134, 1129, 1140}) presses.push_back(Button(107, b));
            for (int k = 0; k < 5; ++k) answers.push_back(Answer(1));
        }
        presses.push_back(Button(107, 1));
        Gui::Install_Script({}, {Answer(1)});
        Editor::Edit_General_Information();
        // The General dialog has just run on a script of its own. With its answer still in front,
        // the Patterns dialog would take that OK and close before opening any other dialog.
        answers.pop_front();
        Gui::Install_Script(presses, answers);
        Editor::Edit_Patterns_Information();
        EXPECT_TRUE(Box_Texts().empty());
        EXPECT_EQ(Write(code), before);
    }
}

TEST_F(Written_File, OneEditChangesOneLine) {
    const std::string code = "xray_neutron_two_phases";
    test_support::Scratch_Directory dir("editor_written_edit", true);
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / (code + ".rcf"), dir.path() / (code + ".rcf"));
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << rcf_harness::Small_Dimensions;
    for (const auto& c : rcf_harness::Fixture(code + ".rcf").companions)
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / c, dir.path() / c);
    ASSERT_TRUE(Read_Control_File(code));
    const std::vector<std::string> before = Write(code);
    // The origin of pattern 2's background polynomial, 50 in the file.
    Gui::Install_Script({}, {Answer(1, {{1180, "52.25"}})});
    Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 2);
    const std::vector<std::string> after = Write(code);
    // The loop below pairs lines by index, which means something only while no line has been added
    // or dropped.
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::pair<std::string, std::string>> changed;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) changed.emplace_back(before[i], after[i]);
    ASSERT_EQ(changed.size(), 1u);
    // The old and the new value must both stand in the one changed line, which ties the change to
    // the edited origin.
    EXPECT_NE(changed[0].first.find("50.000"), std::string::npos) << changed[0].first;
    EXPECT_NE(changed[0].second.find("52.250"), std::string::npos) << changed[0].second;
}

}  // namespace
