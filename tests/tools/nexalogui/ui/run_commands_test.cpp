// Running the bond-valence program through the window against a stand-in on PATH: the job
// written, the argument vector, a closed standard input, the results shown; failed checks,
// missing programs, failed runs and stale results; the result commands, the text window's
// loop and VESTA's argument vectors.
#include <gtest/gtest.h>

#include <algorithm>

#include "nexalogui_test_folder.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_mouse_keys.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/gui/kit_menus.hpp"
#include "tools/nexalogui/job/input_file.hpp"

namespace {

using namespace Nexalogui;
namespace fs = std::filesystem;
using Nexalogui_Test::Lithium_Iron_Phosphate;

class NexaloRun : public Nexalogui_Test::Window_Folder {
protected:
    void SetUp() override {
        Window_Folder::SetUp();
        Window_Part().Text_Window_Shown = [this](int window) {
            shown_texts_.push_back(Gui::Pane_Text(window));
            shown_titles_.push_back(Gui::Child_Title(window));
        };
    }
    // The stand-in first on the search path, and launches really run.
    void Use_Stand_In() {
        const char* path = std::getenv("PATH");
        setenv("PATH", (std::string(NEXALOGUI_STAND_INS) + ":" + (path ? path : "")).c_str(), 1);
        Gui::Set_Run_Launches_While_Scripted(true);
    }
    // The job opened from its file, as a person starts.
    void Open_Job(const std::string& text) {
        test_support::Write_File(root_ / "lfp.lmk", text);
        Script({}, {Gui_Test::File_Answer((root_ / "lfp.lmk").string())});
        Run_Command(Commands::Open);
        Script();
    }
    std::vector<std::string> shown_texts_, shown_titles_;
};

TEST_F(NexaloRun, ARunWritesTheJobRunsTheProgramAndShowsItsResults) {
    Use_Stand_In();
    Open_Job(Lithium_Iron_Phosphate);
    Type(Form::Title, "LiFePO4 after the edit");
    Gui::Put_Option(Form_Dialog, Form::Map_Kind, Map_Bond_Valence);
    Type(Form::Map_Parameters, "50 50 70 Li+1 8.0 0.2");
    Run_Command(Commands::Run);

    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{"nexalo", "lfp"}));
    EXPECT_EQ(Gui::Recorded().launch_folders[0], root_.string());
    const std::vector<int>& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), Running_Dialog), shown.end());
    EXPECT_FALSE(Gui::Dialog_Loaded(Running_Dialog));
    EXPECT_EQ(Gui::Status_Text(0), "");
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    // The program got the code alone and a closed standard input, and read the job written.
    EXPECT_EQ(test_support::Read_Lines(root_ / "lfp.args"), (std::vector<std::string>{"lfp", "stdin closed"}));
    const std::vector<std::string> job = test_support::Read_Lines(root_ / "lfp.lmk");
    EXPECT_EQ(job.front(), "Title LiFePO4 after the edit");
    EXPECT_NE(std::find(job.begin(), job.end(), "MAP 50 50 70 Li+1 8.0 0.2"), job.end());
    EXPECT_NE(std::find(job.begin(), job.end(), "SOFTBVS"), job.end());

    // What the program wrote is what the text window showed.
    ASSERT_EQ(shown_texts_.size(), 1u);
    EXPECT_EQ(shown_texts_[0], test_support::Read_File(root_ / "lfp.bvs"));
    EXPECT_NE(shown_texts_[0].find("  Atom: Fe1 Fe+2 0.2822 0.25 0.9747 0.5 1.0"), std::string::npos);
    EXPECT_EQ(shown_titles_[0], "Nexalo Text Editor");
    // The form shows the job as read back from the file.
    EXPECT_EQ(Field(Form::Title), "LiFePO4 after the edit");
    EXPECT_TRUE(Gui::Get_Check(Form_Dialog, Form::Soft).value);
    EXPECT_FALSE(Form_Modified());
}

TEST_F(NexaloRun, AFailedCheckRunsNothingAndKeepsTheEdits) {
    Use_Stand_In();
    Open_Job(Lithium_Iron_Phosphate);
    Type(Form::Title, "typed, not saved");
    Gui::Put_Integer(Form_Dialog, Form::Parameter_Count, 12);
    Run_Command(Commands::Run);
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), std::vector<std::string>{"Maybe some cells of the BVS parameters grids are not defined"});
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_EQ(test_support::Read_File(root_ / "lfp.lmk"), Lithium_Iron_Phosphate);
    EXPECT_EQ(Field(Form::Title), "typed, not saved");
    EXPECT_TRUE(shown_texts_.empty());
}

TEST_F(NexaloRun, NoProgramAFailedRunOrNoNewResultsShowNoOldResults) {
    struct Case {
        const char* name;
        const char* title;
        bool stand_in;
        const char* message;
    };
    // A program that cannot be run is said before anything is written: the job's file stays as
    // it was and the form keeps the edits.
    const Case cases[] = {
        {"not installed", "x", false, "The program nexalo could not be run: Program not installed: nexalo"},
        {"failure status", "#fake exit 3", true, "The program nexalo ended with status 3"},
        {"nothing written", "#fake no-output", true, "The program nexalo wrote no new file lfp.bvs"},
    };
    const std::string kept_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c : cases) {
        setenv("PATH", (root_ / "empty").c_str(), 1);
        fs::create_directories(root_ / "empty");
        Gui::Set_Run_Launches_While_Scripted(true);
        if (c.stand_in) Use_Stand_In();
        test_support::Write_File(root_ / "lfp.bvs", "results of an older run\n");
        Open_Job(Lithium_Iron_Phosphate);
        Type(Form::Title, c.title);
        Run_Command(Commands::Run);
        EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(shown_texts_.empty()) << c.name;
        EXPECT_EQ(test_support::Read_File(root_ / "lfp.bvs"), "results of an older run\n") << c.name;
        if (!c.stand_in) {
            EXPECT_TRUE(Gui::Recorded().launches.empty());
            EXPECT_EQ(test_support::Read_File(root_ / "lfp.lmk"), Lithium_Iron_Phosphate);
            EXPECT_EQ(Field(Form::Title), "x");
        } else {
            EXPECT_EQ(test_support::Read_Lines(root_ / "lfp.lmk").front(), std::string("Title ") + c.title) << c.name;
        }
        setenv("PATH", kept_path.c_str(), 1);
    }
    // A run that leaves no results at all gets the missing-file message.
    Use_Stand_In();
    fs::remove(root_ / "lfp.bvs");
    Open_Job(Lithium_Iron_Phosphate);
    Type(Form::Title, "#fake no-output");
    Run_Command(Commands::Run);
    EXPECT_EQ(Gui_Test::Box_Texts("Information Message"), std::vector<std::string>{"The file lfp.bvs does not exist!"});
}

// The shipped calculator job of alpha-quartz opened, edited and run: the rewrite of quartz.lmk
// keeps every line the form does not hold (the calculator's keywords and the comments) in its
// order, and a second run writes the same file again.
TEST_F(NexaloRun, TheShippedQuartzJobKeepsTheCalculatorsLines) {
    Use_Stand_In();
    const fs::path shipped = fs::path(REFINORA_SOURCE_DIR) / "examples" / "vernadin" / "quartz.lmk";
    const std::vector<std::string> before = test_support::Read_Lines(shipped);
    fs::copy_file(shipped, root_ / "quartz.lmk");
    Script({}, {Gui_Test::File_Answer((root_ / "quartz.lmk").string())});
    Run_Command(Commands::Open);
    Script();
    EXPECT_EQ(Field(Form::Title), "alpha-quartz");
    Type(Form::Title, "alpha-quartz, edited");
    Run_Command(Commands::Run);
    EXPECT_TRUE(Gui::Recorded().boxes.empty()) << Gui_Test::Box_Texts("Error Message").size();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{"nexalo", "quartz"}));

    const std::vector<std::string> after = test_support::Read_Lines(root_ / "quartz.lmk");
    // The two comment lines stay first, the form's lines follow with the new title.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], "Title alpha-quartz, edited");
    // Every line the form does not hold, in its order, after the form's.
    const auto others = [](const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            if (!Is_Form_Line(line) || line == "DIST Si1 O1") kept.push_back(line);
        return kept;
    };
    const std::vector<std::string> kept = {before[0], before[1], "WAVE 1.5406", "ZUNIT 3", "CHEM Si O2", "DIST Si1 O1",
                                           "MU", "GEN_HKL 2THETA_MIN=20 2THETA_MAX=60 OUT", "END"};
    EXPECT_EQ(others(after), kept);
    EXPECT_EQ(after.back(), "END");
    EXPECT_NE(std::find(after.begin(), after.end(), "Atom Si1 Si 0.4697 0.0000 0.66667 0.45"), after.end());
    // Read back after the run: the form shows the job; another run keeps the same lines again,
    // once each.
    EXPECT_EQ(Field(Form::Title), "alpha-quartz, edited");
    Script();
    Run_Command(Commands::Run);
    const std::vector<std::string> again = test_support::Read_Lines(root_ / "quartz.lmk");
    EXPECT_EQ(others(again), kept);
    EXPECT_EQ(again.size(), after.size());
    EXPECT_EQ(again[2], "Title alpha-quartz, edited");
}

TEST_F(NexaloRun, TheArgumentIsTheStemWithoutCodeAndNeverAnOption) {
    Job_Part().Nexalo_Input.code = "";
    Job_Part().Nexalo_Input.file_stem = "runs/lfp";
    EXPECT_TRUE(Run_Nexalo("nexalo"));
    Job_Part().Nexalo_Input.code = "-lfp";
    EXPECT_TRUE(Run_Nexalo("nexalo"));
    EXPECT_EQ(Gui::Recorded().launches,
              (std::vector<std::vector<std::string>>{{"nexalo", "runs/lfp"}, {"nexalo", "./-lfp"}}));
}

TEST_F(NexaloRun, ResultCommandsShowTheirFilesOrSayTheyAreMissing) {
    Job_Part().Nexalo_Input.code = "lfp";
    struct Case {
        int command;
        const char* file;
    };
    const Case cases[] = {
        {Commands::Bvs_Files, "lfp.bvs"},
        {Commands::View_Calculations, "lfp.bvs"},
        {Commands::Trcf_Files, "LTMD_Restraints.trcf"},
        {Commands::Summary_File, "lfp_sum.bvs"},
        {Commands::Edit_Input_File, "lfp.lmk"},
    };
    for (const Case& c : cases) {
        Script();
        shown_texts_.clear();
        fs::remove(root_ / c.file);
        Run_Command(c.command);
        EXPECT_EQ(Gui_Test::Box_Texts("Information Message"), std::vector<std::string>{std::string("The file ") + c.file + " does not exist!"});
        test_support::Write_File(root_ / c.file, std::string("text of ") + c.file + "\r\nsecond line\n");
        Run_Command(c.command);
        EXPECT_EQ(shown_texts_, std::vector<std::string>{std::string("text of ") + c.file + "\nsecond line\n"}) << c.file;
    }
}

TEST_F(NexaloRun, TheTextWindowHoldsTheLoopUntilItIsClosed) {
    Job_Part().Nexalo_Input.code = "lfp";
    test_support::Write_File(root_ / "lfp.bvs", "results\n");
    const int probe = Gui::Create_Text_Pane("probe");
    Gui::Close_Child_Window(probe);
    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    close.window = probe + 1;
    // A command while the window is open is dropped; its close request ends it.
    Script({Gui_Test::Command_Message(Commands::New), close});
    Show_Text_File("bvs");
    // The command was dropped: what is left is the client area's resize as the form came back.
    while (Gui::Peek_Message().kind == Gui::Message_Kind::Resize) Gui::Get_Message();
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
    EXPECT_EQ(Gui::Pane_Text(probe + 1), "");
    // A close request of the main window closes it too and is left for the main loop.
    Script({Gui_Test::Close_Message()});
    Show_Text_File("bvs");
    const Gui::Message left = Gui::Get_Message();
    EXPECT_EQ(left.kind, Gui::Message_Kind::Close_Request);
    EXPECT_EQ(left.window, 0);
    EXPECT_EQ(shown_texts_.size(), 2u);
}

TEST_F(NexaloRun, VestaStartsByArgumentVectorOnTheStructureFile) {
    Job_Part().Nexalo_Input.code = "lfp";
    test_support::Write_File(root_ / "lfp_str.vesta", "#VESTA_FORMAT_VERSION 3.5.0\n");
    struct Case {
        const char* path;
        std::vector<std::string> launch;
    };
    const Case cases[] = {
        {"/opt/VESTA dir/VESTA", {"/opt/VESTA dir/VESTA", "lfp_str.vesta"}},
        {"\"/opt/VESTA dir/VESTA\" -nogui", {"/opt/VESTA dir/VESTA", "-nogui", "lfp_str.vesta"}},
        {"  vesta  ", {"vesta", "lfp_str.vesta"}},
    };
    for (const Case& c : cases) {
        Script();
        Window_Part().Program_State.vesta_path = c.path;
        Run_Command(Commands::Run_Vesta);
        EXPECT_EQ(Gui::Recorded().launches, std::vector<std::vector<std::string>>{c.launch}) << c.path;
        EXPECT_EQ(Gui::Recorded().launch_folders, std::vector<std::string>{root_.string()});
    }
    // No structure file: a box and no start; no VESTA path: nothing at all.
    Script();
    fs::remove(root_ / "lfp_str.vesta");
    Run_Command(Commands::Run_Vesta);
    EXPECT_EQ(Gui_Test::Box_Texts("Info_Message"), std::vector<std::string>{"The file: lfp_str.vesta does not exist!"});
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    Script();
    Window_Part().Program_State.vesta_path = "";
    Run_Command(Commands::Run_Vesta);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    // A VESTA that is not there is said so.
    test_support::Write_File(root_ / "lfp_str.vesta", "#VESTA_FORMAT_VERSION 3.5.0\n");
    Gui::Set_Run_Launches_While_Scripted(true);
    Window_Part().Program_State.vesta_path = (root_ / "no-such-vesta").string();
    Run_Command(Commands::Run_Vesta);
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"),
              std::vector<std::string>{"VESTA could not be started: Program not installed: " + (root_ / "no-such-vesta").string()});
}

}  // namespace
