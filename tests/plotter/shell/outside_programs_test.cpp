// The commands that start outside programs, run headless with the scripted person: the
// argument vectors and working folders the launcher records, the file dialogs and questions
// answered from the script, and the profile that a run brings back into the main window.
#include "plotter/shell/outside_programs.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/installed_tree.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;
using Arguments = std::vector<std::string>;

// The installation folder holds a blank: the program path is one argument all the same.
const std::string Install = "/opt/refinora suite";

// Reads in binary, so the text compared is byte for byte what is on disk. A file that cannot be
// opened gives an empty string and no error, so a comparison with non-empty text also proves that
// the file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the next statement runs. The folder must exist already, since
// opening a file does not make it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One scripted reply to a file dialog. An empty name stands for a dialog closed without a choice,
// which the cancel tests rely on.
Gui::Scripted_Answer File_Answer(const std::string& file) {
    Gui::Scripted_Answer answer;
    answer.file = file;
    return answer;
}
// One scripted reply that leaves a dialog or question by a button. In these tests 1 is the button
// that goes ahead (OK, run, yes) and 2 the one that does not (cancel, no).
Gui::Scripted_Answer Button_Answer(int button) {
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    return answer;
}

// Gives each test a fresh plotter record, a folder of its own on disk and known program settings.
// The script, the recorded launches, the message boxes and the current folder belong to the whole
// process, so SetUp and TearDown both put them back for the tests that follow.
class OutsidePrograms : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        // A script or exit code left by an earlier test would otherwise answer or fail the
        // launches of this one.
        Gui::Remove_Script();
        Gui::Set_Scripted_Launch_Exit_Code(0);
        // Has to come before the settings below: the reset puts the plotter's state back to its
        // start values and would wipe them.
        Reset_Plotter_State();
        // Changed for the length of a test; TearDown sets it back to 6.
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        // Kept because confirmed file dialogs change the current folder of the whole process;
        // TearDown returns here.
        start_folder_ = fs::current_path();
        // The process number keeps test programs that run at the same time out of each other's
        // folder. Tests within one process share the name, hence the removal before the folder is
        // made.
        folder_ = fs::temp_directory_path() / ("outside_programs_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        // The blank in "run dir" is deliberate for the launch tests: a path below it must still
        // arrive as one argument. The call also makes the parent folder, which has to exist for
        // the next line.
        fs::create_directories(folder_ / "run dir");
        // Resolves symbolic links in the temporary path. The tests compare this path with
        // fs::current_path(), which reports the resolved form, so without this step they would
        // fail where the temporary folder is a link.
        folder_ = fs::canonical(folder_);
        // The stem "pbso4" matters: the viewers' input names are formed from it, for example
        // pbso41.scn and pbso4.lmk beside the control file.
        control_ = (folder_ / "pbso4.rcf").string();
        Write(control_, "COMM PbSO4\n");

        auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
        environment.Install_Path = Install;
        // With the built-in editor off, the edit commands start the editor program below, so their
        // argument vectors can be examined.
        environment.Use_Internal_Editor = false;
        environment.Refinement_Exe = "wrefx";
        // A setting may hold a program and its options: this one reaches the launcher as two
        // arguments, "gedit" and "--new-window".
        Set_Program_Command(environment.Editor_Program, "gedit --new-window", Program_Text_Width);
        Set_Program_Command(environment.Browser_Program, "firefox", Program_Text_Width);
        Set_Program_Command(environment.Pdf_Reader_Program, "evince", Program_Text_Width);
        // Goes in front of programs that need a terminal, split at the blank: "xterm", "-e", then
        // the program and its own arguments.
        Set_Program_Command(environment.Console_Prefix, "xterm -e", Console_Prefix_Width);
        Set_Program_Command(Shared_State().Terminal_Program, "xterm", Program_Text_Width);
        Set_Program_Command(Shared_State().Explorer_Program, "nautilus .", Program_Text_Width);
        Shared_State().Home_Page_Address = "https://refinora.example.org/plotter";
        Shared_State().Download_Address = "https://refinora.example.org/plotter/download";
        Shared_State().Current_Control_File = control_;
    }
    // Runs after a failed assertion too, so the process-wide switches that a test changed are put
    // back here and not at the end of the test body.
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Scripted_Launch_Exit_Code(0);
        Gui::Set_Run_Launches_While_Scripted(false);
        // Leave the test folder before deleting it. Otherwise the process would stand in a folder
        // that no longer exists, and the next SetUp could not ask for its current path.
        fs::current_path(start_folder_);
        fs::remove_all(folder_);
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    // Texts of the boxes shown through the message library, oldest first. They are kept apart from
    // Gui::Recorded().boxes, which holds the questions, and they pile up until
    // Reset_Headless_Messages, whatever happens to the script.
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // Profile 1 read from a refinement profile file in the scattering variable given.
    static void Load_Profile(const std::string& variable) {
        // No file is read here: the pattern goes straight into the first slot of the store, as a
        // finished run would leave it.
        Diffraction_Pattern& pattern = Shared_State().Profile_Data[0];
        // Assigning an empty pattern first keeps any field of an earlier profile from showing
        // through, since only some fields are set below.
        pattern = Diffraction_Pattern{};
        pattern.Scattering_Variable = variable;
        // Must agree with the three values given to X and to Y.
        pattern.Point_Count = 3;
        pattern.X = {10.0f, 20.0f, 30.0f};
        pattern.Y = {1.0f, 5.0f, 2.0f};
        Shared_State().Profile_Files[0] = Profile_File_Record{};
        Shared_State().Profile_Files[0].File_Name = "pbso4.prf";
        Shared_State().Profile_Files[0].Kind = "PRF";
        // Marks the first slot as the one in use. Tests that need to see the window emptied or
        // left alone set another count afterwards.
        Shared_State().nperfiles = 1;
    }

    fs::path start_folder_, folder_;
    std::string control_;
};

// ---- argument vectors and working folders ----------------------------------------------

struct Launch_Case {
    // The menu command number, as given to Run_Program_Command.
    int command;
    // Replies in the order in which the command asks for them; empty for a command that opens no
    // dialog.
    std::vector<Gui::Scripted_Answer> answers;
    // The whole vector the launcher should record, the program first.
    Arguments arguments;
    std::string folder;  // empty: the plotter's own
};

// Runs a table of commands and compares the complete argument vector and working folder of each.
// Paths with blanks, in the installation folder as well as in the run folder, show that arguments
// are passed as separate strings and not joined into a line for a shell.
TEST_F(OutsidePrograms, EveryCommandStartsItsProgramByArgumentVector) {
    const std::string run = (folder_ / "run dir").string();
    // These two files decide what the viewers receive: the names are derived from pbso4.rcf, and a
    // viewer is handed its file when that file is there.
    Write(folder_ / "pbso41.scn", "scene");
    Write(folder_ / "pbso4.lmk", "lmk");
    // No pbso4.inp: the map viewer starts on nothing.
    for (const char* name : {"cell a.sat", "job.inp", "cell.dic", "cell.ito", "cell.treor"}) Write(fs::path(run) / name, "x");
    // The folder column follows the file dialog: commands that ask for a file run in that file's
    // folder, the others have an empty folder. ITO differs in its argument too: it gets the fixed
    // name ito_inp.dat, relative to the run folder, in place of the chosen path.
    const std::vector<Launch_Case> cases = {
        {40117, {}, {Install + "/tabex", control_}, ""},
        {40108, {}, {Install + "/scenexa", (folder_ / "pbso41.scn").string()}, ""},
        {40129, {}, {Install + "/nexalogui", (folder_ / "pbso4.lmk").string()}, ""},
        {40134, {}, {Install + "/densmap"}, ""},
        {40142, {}, {Install + "/modalis"}, ""},
        {40178, {File_Answer(run + "/cell a.sat")}, {"xterm", "-e", Install + "/kvescan", run + "/cell a.sat"}, run},
        {40197, {File_Answer(run + "/job.inp")}, {"xterm", "-e", Install + "/numfetch", "-fil", run + "/job.inp"}, run},
        {40188, {File_Answer(run + "/cell.dic")}, {Install + "/dicvol06", run + "/cell.dic"}, run},
        {40192, {File_Answer(run + "/cell.ito")}, {Install + "/ito15", "ito_inp.dat"}, run},
        {40193, {File_Answer(run + "/cell.treor")}, {Install + "/treor90", run + "/cell.treor"}, run},
        {40128, {}, {"xterm"}, ""},
        {40132, {}, {"nautilus", "."}, ""},
        {40107, {}, {"gedit", "--new-window"}, ""},
        {40104, {}, {"gedit", "--new-window", control_}, ""},
    };
    for (const Launch_Case& c : cases) {
        SCOPED_TRACE(c.command);
        // An earlier case with a file dialog has moved the process to the run folder. Without this
        // return, a later case with no dialog would fail the check of the current folder below.
        fs::current_path(folder_);
        // Installing a script starts an empty record, which is why the launch looked at below is
        // number 0 in every round.
        Gui::Install_Script({}, {c.answers.begin(), c.answers.end()});
        ASSERT_TRUE(Run_Program_Command(c.command));
        ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
        EXPECT_EQ(Gui::Recorded().launches[0], c.arguments);
        EXPECT_EQ(Gui::Recorded().launch_folders[0], c.folder);
        // A confirmed file dialog makes its folder the current one.
        EXPECT_EQ(fs::current_path().string(), c.folder.empty() ? folder_.string() : c.folder);
        // The messages are not reset between cases, so one raised by an earlier command fails the
        // later rounds as well.
        EXPECT_TRUE(Error_Texts().empty());
        Gui::Remove_Script();
    }
}

// The Help entries: the installation's document by its program setting where it has the file;
// else, and for the web entries (the suite has no web site), the page the build rendered.
TEST_F(OutsidePrograms, HelpEntriesOpenTheInstallationsDocumentElseTheRenderedPage) {
    const fs::path install = folder_ / "install";
    // Kept as a string with its closing slash, so that the expected arguments can be built by
    // adding the file name.
    const std::string docs = (install / "docs").string() + "/";
    fs::create_directories(install / "docs");
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path = install.string();
    // The program follows the kind of document: .ins, .txt and .inf go to the editor, .pdf to the
    // reader and .htm to the web navigator. A null file marks an entry that has only the rendered
    // page.
    const struct { int command; const char* file; Arguments installed; const char* shipped; } rows[] = {
        {40082, "refinora.ins", {"gedit", "--new-window", docs + "refinora.ins"}, "refinement/README.md"},
        {40085, "Refinora_Manual.pdf", {"evince", docs + "Refinora_Manual.pdf"}, "README.md"},
        {40084, "rfb_frame.htm", {"firefox", docs + "rfb_frame.htm"}, "README.md"},
        {40086, "Manual_Scenexa.pdf", {"evince", docs + "Manual_Scenexa.pdf"}, "viewers/structure3d/README.md"},
        {40076, "curvello-2006_news.txt", {"gedit", "--new-window", docs + "curvello-2006_news.txt"}, "plotter/README.md"},
        {40121, "refx.inf", {"gedit", "--new-window", docs + "refx.inf"}, "refinement/README.md"},
        {40156, "Refinora_News.htm", {"firefox", docs + "Refinora_News.htm"}, "README.md"},
        {40130, nullptr, {}, "plotter/README.md"},
        {40079, nullptr, {}, "README.md"},
        {40080, nullptr, {}, "plotter/README.md"},
    };
    // Each entry runs first while its document is absent, then again once it has been written. The
    // order matters: with the document already there, the fallback to the rendered page would not
    // be seen.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        const std::string rendered = runtime::Help_Page(row.shipped);
        Gui::Install_Script({});
        ASSERT_TRUE(Run_Program_Command(row.command));
        EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>{rendered});
        EXPECT_TRUE(Gui::Recorded().launches.empty());
        if (row.file != nullptr) {
            Write(install / "docs" / row.file, "document");
            // A second script empties the record, so the page opened in the first half does not
            // count against the check that no help page is opened now.
            Gui::Install_Script({});
            ASSERT_TRUE(Run_Program_Command(row.command));
            EXPECT_EQ(Gui::Recorded().launches, std::vector<Arguments>{row.installed});
            EXPECT_TRUE(Gui::Recorded().help_opened.empty());
        }
        EXPECT_TRUE(Error_Texts().empty());
        Gui::Remove_Script();
    }
}

// ITO reads a file of a fixed name, so the chosen file is copied to ito_inp.dat in its own folder
// before the start. An input already there under that name has to be replaced, or the program
// would index older data.
TEST_F(OutsidePrograms, RunItoHandsTheProgramAFreshCopyOfTheChosenFile) {
    const fs::path run = folder_ / "run dir";
    Write(run / "ito_inp.dat", "an earlier input");
    Write(run / "cell.ito", "the chosen input");
    Gui::Install_Script({}, {File_Answer((run / "cell.ito").string())});
    ASSERT_TRUE(Run_Program_Command(40192));
    EXPECT_EQ(Read(run / "ito_inp.dat"), "the chosen input");
    // The copy must leave no temporary file beside its target.
    EXPECT_TRUE(test_support::No_Temporary_Files(run / "ito_inp.dat"));
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0].back(), "ito_inp.dat");
}

TEST_F(OutsidePrograms, ItoIsNotStartedOnAnOlderInputWhenTheCopyFails) {
    const fs::path run = folder_ / "run dir";
    Write(run / "ito_inp.dat", "an earlier input");
    // The dialog is confirmed, but with a file that was never written, so the failure comes from
    // the copy and not from a cancelled dialog.
    Gui::Install_Script({}, {File_Answer((run / "gone.ito").string())});
    ASSERT_TRUE(Run_Program_Command(40192));
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    // The failed copy must also leave the earlier input whole, neither emptied nor half written.
    EXPECT_EQ(Read(run / "ito_inp.dat"), "an earlier input");
    ASSERT_EQ(Error_Texts().size(), 1u);
    EXPECT_NE(Error_Texts()[0].find("cannot be copied to"), std::string::npos) << Error_Texts()[0];
}

// A cancelled file dialog must have no effect at all: no launch, no change of folder, no message,
// and for 40207 no loss of the profiles on show.
TEST_F(OutsidePrograms, ADialogNotConfirmedStartsNothingAndKeepsTheFolder) {
    fs::current_path(folder_);
    // A count other than 0, so that a window emptied by mistake would be noticed after the loop.
    Shared_State().nperfiles = 2;
    for (int command : {40178, 40197, 40188, 40192, 40193, 40207}) {
        SCOPED_TRACE(command);
        Gui::Install_Script({}, {File_Answer("")});
        ASSERT_TRUE(Run_Program_Command(command));
        EXPECT_TRUE(Gui::Recorded().launches.empty());
        EXPECT_EQ(fs::current_path(), folder_);
        Gui::Remove_Script();
    }
    // "Run Pairdist" cancelled neither runs nor empties the window.
    EXPECT_EQ(Shared_State().nperfiles, 2);
    EXPECT_TRUE(Error_Texts().empty());
}

// File names for the viewers are formed from the control file's name up to its dot. With no
// control file, or with one such as "nodot", there is no name to form, and the program still
// starts but without a file.
TEST_F(OutsidePrograms, SuiteProgramsOfTheControlFileStartWithNothingWithoutOne) {
    for (const std::string& control : {std::string(), (folder_ / "nodot").string()}) {
        Shared_State().Current_Control_File = control;
        for (int command : {40117, 40108, 40129, 40134}) {
            SCOPED_TRACE(command);
            Gui::Install_Script({});
            ASSERT_TRUE(Run_Program_Command(command));
            ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
            // The control file itself is still handed to the editor when it has no ".".
            const std::size_t expected = command == 40117 && !control.empty() ? 2u : 1u;
            // Counts the program itself: with "nodot", 40117 gives 2 (program and control file)
            // and 40108 gives 1. With an empty control file each of the four gives 1.
            EXPECT_EQ(Gui::Recorded().launches[0].size(), expected);
            Gui::Remove_Script();
        }
    }
}

// ---- missing programs and settings -------------------------------------------------------

TEST_F(OutsidePrograms, ABlankSettingOrAMissingProgramIsSaidAndNothingStarts) {
    auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
    // A setting of blanks alone counts as no program, the same as the empty one on the next line.
    Set_Program_Command(environment.Browser_Program, "   ", Program_Text_Width);
    Set_Program_Command(Shared_State().Terminal_Program, "", Program_Text_Width);
    const fs::path install = folder_ / "install";
    fs::create_directories(install / "docs");
    // The document has to be there: without it the Help entry would turn to the rendered page and
    // never need the web navigator.
    Write(install / "docs" / "rfb_frame.htm", "document");
    environment.Install_Path = install.string();
    Gui::Install_Script({});
    EXPECT_TRUE(Run_Program_Command(40084));
    EXPECT_TRUE(Run_Program_Command(40128));
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"No program is set for the web navigator.",
                                                       "No program is set for the terminal."}));
    Gui::Remove_Script();

    // Without a script the launcher really looks for the program.
    LTMD_Messages::Reset_Headless_Messages();
    environment.Install_Path = (folder_ / "no such folder").string();
    EXPECT_TRUE(Run_Program_Command(40142));
    EXPECT_EQ(Error_Texts(),
              (std::vector<std::string>{"Program not installed: " + (folder_ / "no such folder/modalis").string()}));
}

// The suite programs that the plotter starts from its installation folder are the ones the
// build makes: with the build's programs folder as the installation, each command names an
// executable file that is there.
TEST_F(OutsidePrograms, SuiteProgramsAreStartedByTheNamesTheBuildInstalls) {
    // REFINORA_APPS_DIR comes from the build. The script is still installed, so the programs are
    // recorded and not run; the test then looks for the recorded path on disk.
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path = REFINORA_APPS_DIR;
    for (int command : {40117, 40108, 40129, 40134, 40142}) {
        SCOPED_TRACE(command);
        Gui::Install_Script({});
        ASSERT_TRUE(Run_Program_Command(command));
        ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
        const fs::path program = Gui::Recorded().launches[0].front();
        EXPECT_EQ(program.parent_path(), fs::path(REFINORA_APPS_DIR));
        EXPECT_TRUE(fs::is_regular_file(program)) << program;
        // Being a regular file is not enough: the launcher can start it only if this user may
        // execute it.
        EXPECT_EQ(::access(program.c_str(), X_OK), 0) << program;
        Gui::Remove_Script();
    }
}

// A blank installation path must not be joined to the names, which would give paths such as
// "/modalis". Programs go by bare name, and with no folder to search for documents the Help entry
// opens the rendered page.
TEST_F(OutsidePrograms, WithoutAnInstallationFolderProgramsGoByNameAndDocumentsAreTheRenderedPages) {
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path = "  ";
    Gui::Install_Script({});
    ASSERT_TRUE(Run_Program_Command(40142));
    ASSERT_TRUE(Run_Program_Command(40129));
    ASSERT_TRUE(Run_Program_Command(40085));
    ASSERT_EQ(Gui::Recorded().launches.size(), 2u);
    EXPECT_EQ(Gui::Recorded().launches[0], (Arguments{"modalis"}));
    EXPECT_EQ(Gui::Recorded().launches[1], (Arguments{"nexalogui"}));
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>{runtime::Help_Page("README.md")});
    EXPECT_TRUE(Error_Texts().empty());
}

// ---- the built-in editor -----------------------------------------------------------------

TEST_F(OutsidePrograms, TheBuiltInEditorOpensAWindowAndNoProgram) {
    Shared_State().Plot_Preferences.Environment_Preferences.Use_Internal_Editor = true;
    Gui::Install_Script({});
    ASSERT_TRUE(Run_Program_Command(40107));
    // Editor_Window holds the latest editor only. The number is kept here because the next command
    // replaces it, and both windows have to be closed at the end.
    const int empty_editor = Shared_State().Editor_Window;
    EXPECT_NE(empty_editor, 41);
    EXPECT_EQ(Gui::Pane_Text(empty_editor), "");
    const Gui::Window_Place place = Gui::Child_Geometry(empty_editor);
    EXPECT_EQ(place.width, 600);
    EXPECT_EQ(place.height, 400);

    ASSERT_TRUE(Run_Program_Command(40104));
    // The second command opens a window of its own and does not load the control file into the
    // empty editor.
    EXPECT_NE(Shared_State().Editor_Window, empty_editor);
    EXPECT_EQ(Gui::Pane_Text(Shared_State().Editor_Window), "COMM PbSO4\n");
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    Gui::Close_Child_Window(empty_editor);
    Gui::Close_Child_Window(Shared_State().Editor_Window);
}

// ---- save the peak list and run ----------------------------------------------------------

TEST_F(OutsidePrograms, AFailedSaveOfThePeakListAsksNothing) {
    // No detected peak: the save refuses before any dialog, and nothing is asked or started.
    Shared_State().Peak_Count = 0;
    for (int command : {40098, 40160, 40177, 40191}) {
        SCOPED_TRACE(command);
        LTMD_Messages::Reset_Headless_Messages();
        // A reply is ready although none should be used: if the command did ask something, it
        // would be told to go ahead, and the checks below would see the dialog, the question or
        // the launch.
        Gui::Install_Script({}, {Button_Answer(1)});
        ASSERT_TRUE(Run_Program_Command(command));
        EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
        EXPECT_TRUE(Gui::Recorded().boxes.empty());
        EXPECT_TRUE(Gui::Recorded().launches.empty());
        EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"No peaks has been selected"}));
        Gui::Remove_Script();
    }
}

TEST_F(OutsidePrograms, APeakListSavedForDicvolIsOfferedToIt) {
    Load_Profile("2theta");
    // The save needs at least one peak. This one lies at 10.5, inside the profile's range of 10 to
    // 30.
    Shared_State().Peak_Count = 1;
    Shared_State().Peak_List[0] = {10.5f, 1000.0f, 20.0f};
    const std::string saved = (folder_ / "peaks.dic").string();
    Gui::Scripted_Answer file;
    file.file = saved;
    LTMD_Messages::Reset_Headless_Messages();
    // The replies are used in order: the first leaves the save dialog, the second names the file,
    // and the third says yes to running the program.
    Gui::Install_Script({}, {Button_Answer(1), file, Button_Answer(1)});
    ASSERT_TRUE(Run_Program_Command(40098));
    EXPECT_TRUE(fs::exists(saved));
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Do you want to run DICVOL06?");
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    // The program gets the path that was just saved, so the user does not have to choose the file
    // again.
    EXPECT_EQ(Gui::Recorded().launches[0].back(), saved);
    Gui::Remove_Script();
}

struct Saved_Case {
    int command;
    std::string question, title;
    Arguments arguments;  // with "<file>" for the saved file
    // True where the plotter waits for the program to end and so can report its exit status; false
    // for the one started in a terminal.
    bool waits;
};

// Calls the step after a successful save directly, with a file written by the test, so the save
// dialogs play no part. The blank in "peaks list.txt" shows that the path stays one argument.
TEST_F(OutsidePrograms, ASavedPeakListIsHandedToItsProgramAfterYes) {
    const fs::path run = folder_ / "run dir";
    const std::string saved = (run / "peaks list.txt").string();
    Write(saved, "peaks");
    const std::vector<Saved_Case> cases = {
        {40098, "Do you want to run DICVOL06?", "Running DICVOL06", {"dicvol06", saved}, true},
        {40160, "Do you want to run ITO15?", "Running ITO15", {"ito15", "ito_inp.dat"}, true},
        {40191, "Do you want to run TREOR90?", "Running TREOR90", {"treor90", saved}, true},
        {40177, "Do you want to run Kvescan?", "Running Kvescan", {"xterm", "-e", Install + "/kvescan", saved}, false},
    };
    for (const Saved_Case& c : cases) {
        SCOPED_TRACE(c.command);
        LTMD_Messages::Reset_Headless_Messages();
        // Cleared in each round, so that the check for this file below speaks of the present
        // command and not of the ITO case before it.
        fs::remove(run / "ito_inp.dat");
        Gui::Install_Script({}, {Button_Answer(1)});
        // A waited program's exit status is read: a failing one is reported, and only a
        // waited one can be.
        Gui::Set_Scripted_Launch_Exit_Code(3);
        Run_On_Saved_Peaks(c.command, saved);
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        const auto& box = Gui::Recorded().boxes[0];
        EXPECT_EQ(box.text, c.question);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.buttons, static_cast<int>(Gui::Box_Buttons::Yes_No));
        EXPECT_EQ(box.icon, static_cast<int>(Gui::Box_Icon::Question));
        ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
        EXPECT_EQ(Gui::Recorded().launches[0], c.arguments);
        // The working folder is taken from the saved file, since no file dialog has changed the
        // current folder here. ITO depends on it, as its argument is a bare file name.
        EXPECT_EQ(Gui::Recorded().launch_folders[0], run.string());
        EXPECT_EQ(Error_Texts().size(), c.waits ? 1u : 0u);
        // With the scripted status 3, command 40098 gives "dicvol06 ended with exit status 3",
        // while 40177 gives no text because its status is never read.
        if (c.waits) {
            EXPECT_EQ(Error_Texts()[0], c.arguments[0] + " ended with exit status 3");
        }
        // Only ITO needs the copy under the fixed name; the others read the saved file itself and
        // must not leave an extra file in the user's folder.
        EXPECT_EQ(fs::exists(run / "ito_inp.dat"), c.command == 40160);
        if (c.command == 40160) {
            EXPECT_EQ(Read(run / "ito_inp.dat"), "peaks");
        }
        Gui::Remove_Script();
    }
}

TEST_F(OutsidePrograms, AWaitedProgramReallyRunsAndItsExitStatusIsRead) {
    // Harmless programs stand in for the indexing program: "false" fails, "true" does not.
    Gui::Set_Run_Launches_While_Scripted(true);
    for (const std::string program : {"false", "true"}) {
        SCOPED_TRACE(program);
        // The program is taken from the plotter's state at the time of the run, so a changed
        // setting applies at once.
        Shared_State().Dicvol_Exe = program;
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, {Button_Answer(1)});
        Run_On_Saved_Peaks(40098, (folder_ / "peaks.dic").string());
        EXPECT_EQ(Gui::Recorded().launches.size(), 1u);
        // The usual Unix program "false" ends with status 1 and "true" with 0; a status of 0 is
        // success and brings no message.
        EXPECT_EQ(Error_Texts(), program == "false" ? std::vector<std::string>{"false ended with exit status 1"}
                                                    : std::vector<std::string>{});
        Gui::Remove_Script();
    }
}

TEST_F(OutsidePrograms, NoOrNoAnswerToTheQuestionRunsNothing) {
    // The question's default button is "No": a box closed without a choice runs nothing either.
    for (const bool answered : {true, false}) {
        // With a reply in the queue the answer is 2, "No". With an empty queue the question falls
        // back to its default button.
        std::deque<Gui::Scripted_Answer> answers;
        if (answered) answers.push_back(Button_Answer(2));
        Gui::Install_Script({}, answers);
        Run_On_Saved_Peaks(40098, (folder_ / "peaks.dic").string());
        EXPECT_EQ(Gui::Recorded().boxes.size(), 1u);
        EXPECT_TRUE(Gui::Recorded().launches.empty());
        Gui::Remove_Script();
    }
    // A command that is not one of save-and-run asks nothing.
    Gui::Install_Script({});
    // Run_On_Saved_Peaks must ignore a command number it does not know, and not fall through to
    // one of the indexing programs.
    Run_On_Saved_Peaks(40010, (folder_ / "peaks.dic").string());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

// ---- runs that bring a profile back ------------------------------------------------------

TEST_F(OutsidePrograms, AFailedRunEmptiesTheWindowAndSaysSo) {
    struct Case {
        int command;
        std::vector<Gui::Scripted_Answer> answers;
        std::size_t launches;
    };
    // The pair-distribution program runs (recorded) and leaves no profile file.
    const std::vector<Case> cases = {
        // The control file's dialog cancelled: nothing runs, and the window stays empty.
        {40135, {File_Answer("")}, 0},
        {40207, {File_Answer((folder_ / "pbso4.lmk").string())}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Load_Profile("2theta");
        // Set after Load_Profile, which makes the count 1. Starting from 3 shows that all profiles
        // go, not just the first.
        Shared_State().nperfiles = 3;
        Shared_State().Prf_Loaded = true;
        // Read in each round because the counter keeps growing; the check below asks for exactly
        // one more redraw.
        const int remakes = Shared_State().Plot_Remake_Count;
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, {c.answers.begin(), c.answers.end()});
        ASSERT_TRUE(Run_Program_Command(c.command));
        EXPECT_EQ(Gui::Recorded().launches.size(), c.launches);
        EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes + 1);
        EXPECT_EQ(Shared_State().nperfiles, 0);
        EXPECT_EQ(Shared_State().Plot_Mode, "none");
        const std::vector<std::string> texts = Error_Texts();
        // Looks at the last text only, since a command may give a more precise message before this
        // one.
        EXPECT_EQ(texts.back(), "Error loading PRF file ...");
        Gui::Remove_Script();
    }
    // The job-file dialog closed without its run button runs nothing.
    Shared_State().nperfiles = 2;
    Gui::Install_Script({}, {Button_Answer(2)});
    ASSERT_TRUE(Run_Program_Command(40213));
    // The dialog did open, so the empty launch list comes from its answer. Unlike the cancelled
    // 40135 above, leaving this dialog keeps the profiles: the count is still 2.
    EXPECT_EQ(Gui::Recorded().dialogs_shown, (std::vector<int>{184}));
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_EQ(Shared_State().nperfiles, 2);
}

// The profile decides the axis: its own scattering variable becomes the present one. An unknown
// variable is refused as a whole, with no profiles kept, no space chosen and plot mode "none", so
// that no half-accepted state remains.
TEST_F(OutsidePrograms, ARunsProfileIsShownInItsOwnSpaceOrRefused) {
    struct Case {
        std::string variable;
        bool accepted;
    };
    for (const Case& c : {Case{"2theta", true}, Case{"TOF", true}, Case{"furlongs", false}}) {
        SCOPED_TRACE(c.variable);
        // The reset comes before Load_Profile, as it would also clear the store. It drops the
        // settings made in SetUp too, which does no harm here because no program is started.
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({});
        Load_Profile(c.variable);
        const int remakes = Shared_State().Plot_Remake_Count;
        Show_Run_Profile(false);
        EXPECT_EQ(Shared_State().Prf_Loaded, c.accepted);
        EXPECT_EQ(Shared_State().nperfiles, c.accepted ? 1 : 0);
        EXPECT_EQ(Shared_State().Present_Xspace, c.accepted ? c.variable : std::string(Xspace_None));
        EXPECT_EQ(Shared_State().Plot_Mode, c.accepted ? "single" : "none");
        EXPECT_EQ(Error_Texts(), c.accepted ? std::vector<std::string>{}
                                            : std::vector<std::string>{"Unknown scattering variable: furlongs"});
        // One redraw in both cases: a refused profile has to be taken off the screen just as an
        // accepted one has to be drawn.
        EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes + 1);
        Gui::Remove_Script();
    }
    // A run that reports success but left the store empty has nothing to show.
    Reset_Plotter_State();
    LTMD_Messages::Reset_Headless_Messages();
    // Called right after a reset with no Load_Profile between, so the store holds no profile at
    // all.
    Show_Run_Profile(false);
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"Error loading PRF file ..."}));
    EXPECT_FALSE(Shared_State().Prf_Loaded);
}

TEST_F(OutsidePrograms, ASequentialRefinementRunsOnTheDialogsArgumentsOrNotAtAll) {
    // Cancelled: nothing runs and nothing is said.
    Gui::Install_Script({}, {Button_Answer(2)});
    ASSERT_TRUE(Run_Program_Command(40161));
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_TRUE(Error_Texts().empty());
    Gui::Remove_Script();
    // OK: the program of the installation folder with one argument per word, a control file in
    // a folder with blanks kept whole.
    Gui::Scripted_Answer answer = Button_Answer(1);
    // Fields are set by control number. Four of them come back unchanged as the words after "cyc":
    // the path from 1326, "pbso4_" from 1407, "2" from 1401 and "4" from 1402.
    answer.fields = {{1326, "/data/my runs/pbso4"}, {1407, "pbso4_"}, {1401, "2"}, {1402, "4"}, {1403, "1"}};
    Gui::Install_Script({}, {answer});
    ASSERT_TRUE(Run_Program_Command(40161));
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    // The setting "wrefx" has no folder and is therefore looked for in the installation folder. No
    // console prefix is put in front of it.
    EXPECT_EQ(Gui::Recorded().launches[0], (Arguments{Install + "/wrefx", "cyc", "/data/my runs/pbso4", "pbso4_", "2", "4",
                                                      "Y", "N", "N", "N", "N"}));
    EXPECT_TRUE(Error_Texts().empty());
    Gui::Remove_Script();
    // A program chosen by its full path is started from there, not from the installation folder.
    const std::string chosen = "/home/crystallographer/refinora suite/bin/wrefx";
    // Joining this to the installation folder would give a path that does not exist, so a name
    // with a folder has to be used as it stands.
    Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe = chosen;
    Gui::Install_Script({}, {answer});
    ASSERT_TRUE(Run_Program_Command(40161));
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0].front(), chosen);
}

// ---- which commands are these ------------------------------------------------------------

TEST_F(OutsidePrograms, TheCommandsOfThePartAreTakenAndNoOther) {
    const std::vector<int> taken = {40128, 40132, 40107, 40213, 40135, 40117, 40129, 40142, 40134, 40108, 40188,
                                    40192, 40178, 40193, 40197, 40207, 40082, 40085, 40084, 40086, 40076, 40121,
                                    40156, 40130, 40080, 40079, 40104, 40161, 40098, 40160, 40177, 40191};
    Gui::Install_Script({});  // every dialog cancelled, every question answered by its default
    for (int command : taken) EXPECT_TRUE(Run_Program_Command(command)) << command;
    Gui::Remove_Script();
    // The taken commands have left launches, questions and error texts behind. A new script
    // empties the first two and the message reset the third, so the final checks speak of the
    // refused numbers alone.
    Gui::Install_Script({});
    LTMD_Messages::Reset_Headless_Messages();
    // Several of these lie between numbers that are taken, such as 40081 and 40083 around 40082,
    // so a test by range in place of exact numbers would fail here.
    for (int command : {0, -1, 40005, 40010, 40018, 40081, 40083, 40150, 40154, 40190, 40214, 99999})
        EXPECT_FALSE(Run_Program_Command(command)) << command;
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_TRUE(Error_Texts().empty());
}

}  // namespace
