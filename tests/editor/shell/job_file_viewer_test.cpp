// The job-file viewer: the view entries by the job's files, a file shown in the outside editor
// or the built-in viewer, the preview of the unsaved model, and printing to PostScript.
#include "editor/shell/job_file_viewer.hpp"

#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "library/maths/text_findfmt.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/process_job_names.hpp"

#include "editor_test_folder.hpp"

#include <algorithm>

namespace {

using namespace Editor;
using Editor_Test::Editor_Folder;
namespace fs = std::filesystem;

// Drives the viewer through its public calls and judges it by what the kit recorded: launches,
// message boxes, menu states and files. Tests that need a real model load one with Read_Fixture,
// which runs the refinement's own reader on a copied control file. Written_By_The_Writer then
// gives the reference text that a preview is compared with. The model is global and is not reset
// by the fixture, so a test that depends on it has to load it first.
class JobFileViewer : public Editor_Folder {
protected:
    // The base has to run first: it starts the kit headless, which opening the window needs.
    void SetUp() override {
        Editor_Folder::SetUp();
        Open_Editor_Main_Window();
    }
    void TearDown() override {
        // This switch belongs to the kit and would otherwise stay on for the tests that follow.
        Gui::Set_Run_Launches_While_Scripted(false);
        Editor_Folder::TearDown();
    }
    // A fixture control file read into the model by the refinement's reader.
    static bool Read_Fixture(const std::string& name) {
        using namespace Refinement_Model;
        // The copy goes into the current folder, which is the test's own, so the fixture data stay
        // untouched.
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / (name + ".rcf"), name + ".rcf");
        Job.Control_File_Code = name;
        Job.Command_Line_Data_File = false;
        Job.Multi_Pattern_Mode = false;
        // Clears the data file names and flags that a job read earlier in this process may have
        // left in the pattern records.
        for (Pattern_Record& p : Per_Pattern_Block) {
            p.Data_File_Name.clear();
            p.Data_File_Extension.clear();
            p.Pattern_Flag = 1;
        }
        Job_Error = false;
        // Questions asked during the reading get an empty line as their answer, so the test does
        // not wait for input.
        Answer_Line_Source = [] { return std::string(); };
        LTMD_Text_Utilities::Reset_FindFMT_State();
        // Frees the unit in case an earlier reading left it open.
        runtime::Close(RCF_Reader::Control_File_Unit);
        if (!runtime::Open(RCF_Reader::Control_File_Unit, name + ".rcf").ok()) return false;
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        return !RCF_Reader::RCF_Failed();
    }
    // The model as the refinement's writer writes it, under another code, without the line
    // that names the file.
    static std::vector<std::string> Written_By_The_Writer(const std::string& code) {
        using namespace Refinement_Model;
        // The code decides the name of the file written. It and Rcf are put back afterwards, so
        // that writing the reference does not itself change what the tests compare.
        const std::string kept = Job.Control_File_Code;
        const int kept_rcf = Job.Rcf;
        Job.Control_File_Code = code;
        Job.Rcf = 1;
        Refinement_Output::Write_RCF_Control_File(Process_Job);
        Job.Control_File_Code = kept;
        Job.Rcf = kept_rcf;
        return Without_File_Line(Lines(code + ".rcf"));
    }
    // The line with "RCF-file:" differs between two files of the same model, so it has to go
    // before they are compared.
    static std::vector<std::string> Without_File_Line(std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& line) { return line.find("RCF-file:") != std::string::npos; });
        return lines;
    }
};

TEST_F(JobFileViewer, ViewEntriesFollowTheJobsFilesAndShowTheFirst) {
    Shell_Part().File_State.Job_Code = "lamno3";
    // "-" sorts before ".": the job's own lamno3.out and lamno3.RCF are still the ones shown.
    for (const char* name : {"lamno3.out", "lamno31.out", "lamno3-2.out", "lamno3_1.sub", "lamno3.RCF", "lamno3-old.rcf",
                             "other.bac", "lamno3bac"})
        Write(root_ / name, "x\n");
    fs::create_directory(root_ / "lamno3.hkl");  // a folder is no file
    Update_View_Menu_By_Files();
    // "hkl" stays off because its only match is a folder, and "bac" because other.bac belongs to
    // another job and lamno3bac has no dot. "rcf" is also found as "RCF".
    for (const View_Entry& entry : View_Entries) {
        const bool expected = std::string(entry.extension) == "out" || std::string(entry.extension) == "sub" ||
                              std::string(entry.extension) == "rcf";
        EXPECT_EQ(Gui::Menu_Enabled(entry.command), expected) << entry.extension;
    }

    // The setting may hold options. It is split at the spaces, and the file name follows as the
    // last argument.
    Shell_Part().Settings.Editor = "gedit --new-window";
    View_Job_File("sub");
    View_Job_File("out");
    View_Job_File("rcf");
    // For "sub" the only match is lamno3_1.sub, so a name that merely starts with the job code is
    // shown when there is no exact one.
    const std::vector<std::vector<std::string>> expected = {{"gedit", "--new-window", "lamno3_1.sub"},
                                                            {"gedit", "--new-window", "lamno3.out"},
                                                            {"gedit", "--new-window", "lamno3.RCF"}};
    EXPECT_EQ(Gui::Recorded().launches, expected);

    // No file: a message, and nothing is started.
    View_Job_File("bac");
    // Still the three launches from above.
    EXPECT_EQ(Gui::Recorded().launches.size(), 3u);
    EXPECT_TRUE(Box_Shown("Error Message", "No file lamno3*.bac was found"));

    // A job code with its folder finds the files there.
    fs::create_directory(root_ / "jobs");
    Write(root_ / "jobs" / "pbso4.irf", "x\n");
    Shell_Part().File_State.Job_Code = (root_ / "jobs" / "pbso4").string();
    // The result keeps the folder in front, so the file can be opened from any current folder.
    EXPECT_EQ(Job_Files("irf"), std::vector<std::string>{(root_ / "jobs" / "pbso4.irf").string()});
}

TEST_F(JobFileViewer, AMissingOutsideEditorIsReported) {
    Shell_Part().File_State.Job_Code = "lamno3";
    Write(root_ / "lamno3.out", "x\n");
    // The launch is really tried here, so that the missing program produces its error.
    Gui::Set_Run_Launches_While_Scripted(true);
    Shell_Part().Settings.Editor = "no-such-text-editor-here";
    View_Job_File("out");
    EXPECT_TRUE(Box_Shown("Error Message", "The text editor could not show lamno3.out: Program not installed"));
}

TEST_F(JobFileViewer, BuiltInViewerHoldsTheFileUntilItsWindowIsClosed) {
    Write(root_ / "lamno3.out", "first line\nsecond line\n");
    // Learns the handle the viewer will get: the pane opened after this one has the next number.
    // Opening another window in between would break the script below.
    const int probe = Gui::Create_Text_Pane("probe");
    Gui::Close_Child_Window(probe);
    Gui::Message other, close;
    other.kind = Gui::Message_Kind::Command;
    other.value = Command::New;  // taken and dropped while the viewer is open
    close.kind = Gui::Message_Kind::Close_Request;
    close.window = probe + 1;
    // Both messages must be waiting before the call, because View_Job_File returns only once its
    // window is closed.
    Gui::Install_Script({other, close});
    Shell_Part().File_State.Job_Code = "lamno3";
    View_Job_File("out");
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    // The command was dropped: what is left is the client area's resize as the form came back.
    while (Gui::Peek_Message().kind == Gui::Message_Kind::Resize) Gui::Get_Message();
    // An empty queue shows that the New command was taken out and not left for the main window to
    // carry out later.
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
    // The viewer's window is gone: its handle is unknown now.
    EXPECT_EQ(Gui::Pane_Text(probe + 1), "");
}

TEST_F(JobFileViewer, PreviewShowsTheModelAsSaveWritesItAndLeavesModelAndFilesAlone) {
    ASSERT_TRUE(Read_Fixture("xray_one_phase"));
    const std::vector<std::string> before = Written_By_The_Writer("direct_before");
    // Guards against an empty comparison: two files with no lines would also be equal.
    ASSERT_GT(before.size(), 20u);
    const std::vector<std::string> control_file = Lines("xray_one_phase.rcf");
    std::vector<int> nba;
    // Nba is noted for each pattern so that a change made while previewing would show.
    for (int p = 0; p < Refinement_Model::Job.NPATT; ++p) nba.push_back(Refinement_Model::Per_Pattern_Block[std::size_t(p)].Nba);
    Shell_Part().File_State.Job_Code = "xray_one_phase";

    // The outside editor copies what it is shown into a folder of the test.
    fs::create_directory(root_ / "shown");
    // With -t the target folder comes first, so the file name added at the end becomes the file to
    // copy.
    Shell_Part().Settings.Editor = "cp -t " + (root_ / "shown").string();
    Gui::Set_Run_Launches_While_Scripted(true);
    Preview_Unsaved_Control_File();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    // The last argument is the file that was shown.
    const std::string shown_file = Gui::Recorded().launches[0].back();
    EXPECT_EQ(fs::path(shown_file).filename(), "Unsaved.rcf");
    EXPECT_FALSE(fs::exists(shown_file));                 // deleted after it was shown
    EXPECT_FALSE(fs::exists(root_ / "Unsaved.rcf"));      // nothing in the user's folder
    // The copy exists although the original is gone, so the file was deleted only after the editor
    // had finished with it.
    EXPECT_EQ(Without_File_Line(Lines(root_ / "shown" / "Unsaved.rcf")), before);

    // The model, the control file and the job's state are as they were.
    EXPECT_EQ(Written_By_The_Writer("direct_after"), before);
    EXPECT_EQ(Lines("xray_one_phase.rcf"), control_file);
    EXPECT_EQ(Refinement_Model::Job.Control_File_Code, "xray_one_phase");
    for (int p = 0; p < Refinement_Model::Job.NPATT; ++p)
        EXPECT_EQ(Refinement_Model::Per_Pattern_Block[std::size_t(p)].Nba, nba[std::size_t(p)]);
    // A preview does not count as a save: the saved mark and the file stamp stay as they were.
    EXPECT_FALSE(Shell_Part().File_State.Written_By_Save);
    EXPECT_EQ(Shell_Part().File_State.File_Stamp[0], 0);
}

TEST_F(JobFileViewer, PreviewKeepsANegativeNbaAsTheEditorHoldsIt) {
    ASSERT_TRUE(Read_Fixture("xray_one_phase"));
    Refinement_Model::Pattern_Record& first = Refinement_Model::Per_Pattern_Block[0];
    first.Nba_Sign = -1;
    // Makes the value negative whatever the fixture holds: 0 becomes -2, and 5 would become -5.
    first.Nba = -std::abs(first.Nba == 0 ? 2 : first.Nba);
    const int held = first.Nba;
    fs::create_directory(root_ / "shown");
    Shell_Part().Settings.Editor = "cp -t " + (root_ / "shown").string();
    Gui::Set_Run_Launches_While_Scripted(true);
    Preview_Unsaved_Control_File();
    // The preview must hand back the negative value itself, not its absolute value.
    EXPECT_EQ(first.Nba, held);
    EXPECT_TRUE(fs::exists(root_ / "shown" / "Unsaved.rcf"));
}

TEST_F(JobFileViewer, PrintWritesPostScriptPagesOrNothingWhenCancelled) {
    std::string text;
    // A hundred lines need two pages, and the brackets and backslash in each line are characters
    // that PostScript treats specially within a string.
    for (int k = 1; k <= 100; ++k) text += "line " + std::to_string(k) + " (with \\ and parentheses)\n";
    Write(root_ / "lamno3.out", text);

    Gui::Scripted_Answer cancelled;
    // An empty file name stands for a cancelled file dialog.
    cancelled.file.clear();
    Gui::Install_Script({}, {cancelled});
    Print_Job_File();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    Gui::Scripted_Answer chosen, output;
    chosen.file = (root_ / "lamno3.out").string();
    output.file = (root_ / "lamno3.ps").string();
    // The answers are used in order: first the file to print, then the file to write.
    Gui::Install_Script({}, {chosen, output});
    Print_Job_File();
    const std::vector<std::string> ps = Lines(root_ / "lamno3.ps");
    ASSERT_FALSE(ps.empty());
    EXPECT_EQ(ps.front(), "%!PS-Adobe-3.0");
    // One "showpage" for each page, matching the page count in the header.
    EXPECT_EQ(std::count(ps.begin(), ps.end(), "showpage"), 2);
    EXPECT_NE(std::find(ps.begin(), ps.end(), "%%Pages: 2"), ps.end());
    const auto shown = std::count_if(ps.begin(), ps.end(), [](const std::string& l) {
        return l.find("(line 1 \\(with \\\\ and parentheses\\)) show") != std::string::npos;
    });
    EXPECT_EQ(shown, 1);
    // The message names the file that was printed, not the PostScript file.
    EXPECT_TRUE(Box_Shown("Information Message", "The file " + chosen.file + " was written for printing"));
}

}  // namespace
