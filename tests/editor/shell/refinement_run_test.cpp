// The refinement run from the editor: the edits on screen are saved first, the refinement
// program is started by argument vector in the control file's folder, the real console
// program refines the saved file, and the control file it rewrote is read again on Yes. A
// program that cannot be started is reported, and so is the reason of a run that failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/shell/control_files.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using Refinement_Model::Job;
using Refinement_Model::Per_Pattern_Block;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Gui::Scripted_Answer Answer(int button, const std::string& file = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.file = file;
    return a;
}

class editor_refinement_run : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        fs::current_path(fs::temp_directory_path());
        dir_ = std::make_unique<test_support::Scratch_Directory>(
            std::string("editor_run_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.rcf", Dir() / "pbso4.rcf");
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", Dir() / "pbso4.dat");
        Editor::Install_Editor_Message_Boxes();
        Editor::Shell_Part().File_State = Editor::Editor_File_State{};
        Editor::Shell_Part().Settings.Refinora = REFX_PROGRAM;
        Gui::Install_Script({}, {Answer(1, (Dir() / "pbso4.rcf").string())});
        Editor::Open_Control_File();
        ASSERT_TRUE(Gui::Recorded().boxes.empty());
    }
    void TearDown() override {
        Gui::Set_Run_Launches_While_Scripted(false);
        Gui::Remove_Script();
        fs::current_path(fs::temp_directory_path());
        dir_.reset();
    }
    const fs::path& Dir() const { return dir_->path(); }
    std::unique_ptr<test_support::Scratch_Directory> dir_;
};

TEST_F(editor_refinement_run, TheEditedJobIsSavedRefinedAndReadAgain) {
    // Three cycles typed in the editor, and the refined values to be written back (Rcf 1: the
    // example's file says 0, which a save keeps), not yet saved.
    Job.NCY = 3;
    Job.Rcf = 1;
    Editor::Shell_Part().File_State.Modified = true;
    const float zero = Per_Pattern_Block[0].Pattern_Value[0];

    Gui::Set_Run_Launches_While_Scripted(true);
    Gui::Install_Script({}, {Answer(1)});  // Yes: read the refined file again
    Editor::Run_Refinement_Program();

    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{REFX_PROGRAM, "pbso4"}));
    EXPECT_EQ(Gui::Recorded().launch_folders[0], Dir().string());
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u) << Gui::Recorded().boxes[0].text;
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Re-load RCF File?");
    EXPECT_TRUE(fs::exists(Dir() / "pbso4.out"));
    // The saved file was refined: three cycles ran and the program wrote its results back.
    const std::string out = Read(Dir() / "pbso4.out");
    int cycles = 0;
    for (std::size_t at = 0; (at = out.find(" => CYCLE No.: ", at)) != std::string::npos; ++at) ++cycles;
    EXPECT_GE(cycles, 1);
    EXPECT_LE(cycles, 3);
    EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
    EXPECT_EQ(Job.NCY, 3);
    EXPECT_NE(Per_Pattern_Block[0].Pattern_Value[0], zero);  // the refined zero shift read back
    EXPECT_EQ(Editor::Shell_Part().File_State.File_Stamp, Editor::File_Stamp_Of((Dir() / "pbso4.rcf").string()));
}

TEST_F(editor_refinement_run, AProgramThatCannotStartIsReported) {
    Editor::Shell_Part().Settings.Refinora = (Dir() / "no_such_refx").string();
    Gui::Set_Run_Launches_While_Scripted(true);
    Gui::Install_Script({});
    Editor::Run_Refinement_Program();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("could not be run"), std::string::npos);

    Editor::Shell_Part().Settings.Refinora.clear();
    Gui::Install_Script({});
    Editor::Run_Refinement_Program();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_TRUE(Gui::Recorded().launches.empty());
}

// A one-pattern job without a data file of its own name asks for one; a calculation job does
// not. Nothing is saved when there are no edits; a cancelled save runs nothing.
TEST_F(editor_refinement_run, DataFileOfAOnePatternJobAndTheSaveBeforeTheRun) {
    const std::string rcf = Read(Dir() / "pbso4.rcf");
    std::ofstream(Dir() / "lone.rcf") << rcf;
    fs::create_directory(Dir() / "data");
    fs::copy_file(Dir() / "pbso4.dat", Dir() / "data" / "obs.dat");
    Gui::Install_Script({}, {Answer(1, (Dir() / "lone.rcf").string())});
    Editor::Open_Control_File();
    ASSERT_TRUE(Gui::Recorded().boxes.empty());
    ASSERT_TRUE(Job.Single_Pattern_Layout);
    const auto stamp = fs::last_write_time(Dir() / "lone.rcf");

    // Recorded only: the data dialog answered with a file of another folder, No to the reload.
    Gui::Install_Script({}, {Answer(1, (Dir() / "data" / "obs.dat").string()), Answer(2)});
    Editor::Run_Refinement_Program();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0],
              (std::vector<std::string>{REFX_PROGRAM, "lone", (Dir() / "data" / "obs.dat").string()}));
    EXPECT_EQ(fs::last_write_time(Dir() / "lone.rcf"), stamp);  // nothing to save

    Per_Pattern_Block[0].Job = 2;  // a calculation: no data dialog
    Gui::Install_Script({}, {Answer(2)});
    Editor::Run_Refinement_Program();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{REFX_PROGRAM, "lone"}));

    // Unsaved edits of a job made here: Save asks for a name, cancelled, nothing runs.
    Editor::New_Control_File();
    Editor::Shell_Part().File_State.Modified = true;
    Gui::Install_Script({}, {Answer(1, "")});
    Editor::Run_Refinement_Program();
    EXPECT_TRUE(Gui::Recorded().launches.empty());
}

// The data file chosen runs under its own name and extension (an .xye as .xye), the dialog
// offers the extensions the program reads, and a run that fails shows the program's reason in
// the window.
TEST_F(editor_refinement_run, TheChosenDataFileRunsWithItsExtensionAndAFailureSaysWhy) {
    std::ofstream(Dir() / "lone.rcf") << Read(Dir() / "pbso4.rcf");
    fs::copy_file(Dir() / "pbso4.dat", Dir() / "obs.xye");
    Gui::Install_Script({}, {Answer(1, (Dir() / "lone.rcf").string())});
    Editor::Open_Control_File();
    ASSERT_TRUE(Gui::Recorded().boxes.empty());
    Gui::Set_Run_Launches_While_Scripted(true);

    // A data file that is not there: the run fails, and the box says why.
    Gui::Install_Script({}, {Answer(1, (Dir() / "gone.xye").string()), Answer(2)});
    Editor::Run_Refinement_Program();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{REFX_PROGRAM, "lone", "gone.xye"}));
    ASSERT_EQ(Gui::Recorded().file_dialogs.size(), 1u);
    for (const char* extension : {"*.dat;", "*.xye;", "*.xy;", "*.int;", "*.csv;", "*.xrdml;", "*.udf;"})
        EXPECT_NE(Gui::Recorded().file_dialogs[0].second.find(extension), std::string::npos) << extension;
    ASSERT_EQ(Gui::Recorded().boxes.size(), 2u) << Gui::Recorded().boxes[0].text;
    const std::string& failure = Gui::Recorded().boxes[0].text;
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(failure.rfind("The refinement program " + std::string(REFX_PROGRAM) + " ended with the exit code ", 0), 0u)
        << failure;
    EXPECT_NE(failure.find("gone"), std::string::npos) << failure;
    EXPECT_EQ(Gui::Recorded().boxes[1].text, "Re-load RCF File?");

    // The .xye chosen is read as .xye: the job runs to its end.
    Job.NCY = 1;
    Editor::Shell_Part().File_State.Modified = true;
    Gui::Install_Script({}, {Answer(1, (Dir() / "obs.xye").string()), Answer(2)});
    Editor::Run_Refinement_Program();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{REFX_PROGRAM, "lone", "obs.xye"}));
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u) << Gui::Recorded().boxes[0].text;
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Re-load RCF File?");
    EXPECT_TRUE(fs::exists(Dir() / "lone.sum"));
}

}  // namespace
