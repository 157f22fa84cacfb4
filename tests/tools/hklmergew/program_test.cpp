// The whole front-end: its start from the command line, the commands through the scripted
// person, and runs of the built hklmerge whose .out, .int and .rej files are compared with a
// run of hklmerge itself on the same control file.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "platform/runtime/process.hpp"
#include "tests/tools/hklmergew/hklmergew_gui_support.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace {

using namespace Hklmergew;
using namespace Hklmergew_Test;

// Short name for the main form, used in the calls that read and fill its fields.
constexpr int D = Form_Dialog;

// An answer for a file dialog. It goes into the second list of Install_Script, where answers stand
// in the order in which the dialogs and question boxes will ask for them.
Gui::Scripted_Answer File_Answer(const std::string& file) {
    Gui::Scripted_Answer a;
    a.file = file;
    return a;
}

// An answer for a question box. In the question about unsaved edits the tests use 1 for Yes, 2 for
// No and 3 for Cancel.
Gui::Scripted_Answer Button_Answer(int button) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    return a;
}

// Adds to the window fixture what running another program needs: a search path that leads to the
// built hklmerge, a known environment, and a switch that decides whether launches are carried out
// or merely recorded.
class HklmergewProgram : public Gui_Folder {
protected:
    void SetUp() override {
        Gui_Folder::SetUp();
        const char* path = std::getenv("PATH");
        // The text is copied before setenv changes the variable, because the pointer from getenv
        // may not outlast that change. A null pointer, for an unset PATH, becomes an empty string.
        saved_path_ = path ? path : "";
        // hklmerge is found on the search path, as an installed program is.
        const std::string programs = fs::path(HKLMERGE_PROGRAM).parent_path().string();
        // The folder of the built program goes in front, so it is found before any hklmerge
        // already installed on the machine.
        setenv("PATH", (programs + ":" + saved_path_).c_str(), 1);
        // The manual's location depends on this variable, so a value from the caller's shell must
        // not reach the tests.
        unsetenv("REFINORA");
        // Launches start switched off; a test that needs hklmerge to run turns them on itself.
        // This lets the Print command be tested by its recorded command line.
        Gui::Set_Run_Launches_While_Scripted(false);
    }
    // The reverse of SetUp: this class's own settings go back first, then the base class unloads
    // the dialogs and removes the folder.
    void TearDown() override {
        Gui::Set_Run_Launches_While_Scripted(false);
        setenv("PATH", saved_path_.c_str(), 1);
        Gui_Folder::TearDown();
    }
    // Copies under the same name into an existing folder. Without overwrite_existing, copy_file
    // would throw when the target is already there.
    static void Copy_Fixture(const std::string& name, const fs::path& to) {
        fs::copy_file(Hklmerge_Data() / name, to / name, fs::copy_options::overwrite_existing);
    }
    // hklmerge run by itself in a folder of its own on the same files: the oracle of a run.
    fs::path Direct_Run(const std::string& code, const std::vector<fs::path>& inputs) {
        // The separate folder keeps these outputs from overwriting those of the run being tested;
        // code "twin" gives "direct_twin". A second call with the same code uses the same folder
        // again, so callers that compare two such runs move or remove the first result.
        const fs::path direct = folder_ / ("direct_" + code);
        fs::create_directories(direct);
        for (const fs::path& input : inputs) fs::copy_file(input, direct / input.filename(), fs::copy_options::overwrite_existing);
        const fs::path here = fs::current_path();
        // The child process inherits the working directory, and there it finds the control file by
        // its code and the reflection file by its bare name.
        fs::current_path(direct);
        const std::string failure = runtime::Run_Program_To_File({HKLMERGE_PROGRAM, code}, "console.txt");
        fs::current_path(here);
        // Checked after the working directory is restored, so a failed run does not leave the test
        // in the wrong folder. It has to be EXPECT, as ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(failure, "");
        return direct;
    }
    // The whole program on a record of its own (the caller's when given, to look at after the end).
    static int Main(std::vector<std::string> words, Hklmergew_State* kept = nullptr) {
        // The pointers refer to the characters inside words, which therefore must not change until
        // the call returns. As for a real main, a null pointer closes the list without being
        // counted: two words give a vector of three entries and a count of 2.
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        Hklmergew_State state;
        return Hklmergew_Main(int(words.size()), argv.data(), kept != nullptr ? *kept : state);
    }

    // PATH as it was before SetUp, put back by TearDown.
    std::string saved_path_;
};

// Three starts in a row within one process, each of which has to replace what the previous one
// showed: a full path, a bare name and no name at all.
TEST_F(HklmergewProgram, StartsOnAFolderAndNameShowingTheFolderCodeAndForm) {
    fs::create_directories(folder_ / "sub");
    Copy_Fixture("plain.hkm", folder_ / "sub");
    // The second dot tests how the code is found: it is the part before the first dot, so
    // "plain.v1.hkm" gives "plain" and not "plain.v1".
    fs::rename(folder_ / "sub" / "plain.hkm", folder_ / "sub" / "plain.v1.hkm");
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({(folder_ / "sub" / "plain.v1.hkm").string()}));
    EXPECT_EQ(Gui::Status_Text(0), "Work Directory:");
    // A folder taken from a full path is shown with a closing slash; for the bare name further
    // down the folder appears without one.
    EXPECT_EQ(Gui::Status_Text(1), (folder_ / "sub").string() + "/");
    EXPECT_EQ(Gui::Status_Text(2), "Code File:");
    EXPECT_EQ(Gui::Status_Text(3), "plain");
    EXPECT_EQ(Gui::Status_Text(4), "Date:");
    // The date changes from day to day, so its length is checked and not its text.
    EXPECT_EQ(Gui::Status_Text(5).size(), 10u);
    // The start has also moved the process into the file's folder, so the relative name of the
    // reflection file is looked up beside the control file.
    EXPECT_EQ(fs::current_path(), folder_ / "sub");
    EXPECT_EQ(Gui::Get_Text(D, Field::Code).value, "plain");
    EXPECT_EQ(Gui::Get_Text(D, Field::Space_Group).value, "P 1 21/c 1");
    EXPECT_EQ(Gui::Get_Text(D, Field::Input_File).value, "plain.hkl");
    EXPECT_EQ(Gui::Get_Option(D, Field::Data_Format).value, 2);
    for (int command : {Command::Save, Command::Print, Command::Run}) EXPECT_TRUE(Gui::Menu_Enabled(command)) << command;
    EXPECT_FALSE(Program_Part().Modified);
    EXPECT_TRUE(Gui_Test::Box_Texts().empty());

    // A bare name: the working directory is where the program started.
    fs::current_path(folder_);
    Copy_Fixture("plain.hkm", folder_);
    ASSERT_TRUE(Start_Hklmergew({"plain.hkm"}));
    EXPECT_EQ(Gui::Status_Text(1), folder_.string());
    EXPECT_EQ(Gui::Status_Text(3), "plain");

    // No name: an empty form, and Save, Print and Run disabled.
    ASSERT_TRUE(Start_Hklmergew({}));
    // The form was filled by the start before, so an empty cell here shows that the old values
    // were cleared.
    EXPECT_EQ(Gui::Get_Text(D, Field::Cell).value, "");
    EXPECT_EQ(Gui::Status_Text(3), "");
    for (int command : {Command::Save, Command::Print, Command::Run}) EXPECT_FALSE(Gui::Menu_Enabled(command)) << command;
}

// Three ways to fail at the start. Each has to show exactly one box and return 1 from the
// program's main function.
TEST_F(HklmergewProgram, AFileThatCannotBeReadEndsTheProgram) {
    Gui::Install_Script({});
    EXPECT_EQ(Main({"hklmergew", "absent.hkm"}), 1);
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Cannot Found the Input Hklmerge File!"});
    // A fresh script also starts the recorded boxes afresh, which is why a list with a single text
    // is expected again below.
    Gui::Install_Script({});
    // A missing folder is reported with the same words as a missing file, with no further box
    // about the folder.
    EXPECT_EQ(Main({"hklmergew", (folder_ / "no such folder" / "x.hkm").string()}), 1);
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Cannot Found the Input Hklmerge File!"});
    // KVEC takes three numbers and the line has two, so the file opens but its reading fails.
    Write_File("bad.hkm", "TITLE x\nKVEC 1 2\n");
    Gui::Install_Script({});
    EXPECT_EQ(Main({"hklmergew", "bad.hkm"}), 1);
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Error reading the propagation vector!"});
    // Main has taken the kit down even though the start failed. The fixture's SetUp starts it
    // again for the next test.
    EXPECT_FALSE(Gui::Application_Started());
}

// The longest path through the program: fields typed into an empty form, saved by Run, handed to
// hklmerge, and the listing shown. The control file, the launch and the three outputs are each
// checked.
TEST_F(HklmergewProgram, TheFormIsSavedHklmergeRunsAndItsListingIsShown) {
    Copy_Fixture("plain.hkl", folder_);
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({}));
    Gui::Put_Text(D, Field::Code, "plain");
    Gui::Put_Text(D, Field::Title, "untwinned monoclinic test crystal");
    Gui::Put_Text(D, Field::Cell, "7.10 9.30 6.40 90.0 104.0 90.0");
    Gui::Put_Text(D, Field::Space_Group, "P 1 21/c 1");
    Gui::Put_Text(D, Field::Wavelength, "1.2");
    Gui::Put_Text(D, Field::Input_File, "plain.hkl");
    // Option 2 of the form comes out as "HKL_T    1" in the saved file below: the form's number is
    // one higher than the file's.
    Gui::Put_Option(D, Field::Data_Format, 2);
    // The texts were put in from code, so the test reports the change itself. One report is enough
    // to mark the whole form as modified, which makes Run save first.
    Handle_Form_Field_Change(Field::Input_File, 0);
    ASSERT_TRUE(Program_Part().Modified);

    // Run saves what is on screen first (the save dialog), then runs and shows the listing.
    Gui::Set_Run_Launches_While_Scripted(true);
    // The first list holds the messages, the second the answers to dialogs. The answer serves the
    // save dialog and the close message ends the viewer's wait, without which Run would not
    // return.
    Gui::Install_Script({Close_Message()}, {File_Answer((folder_ / "plain.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Run)));
    EXPECT_EQ(Reduction_Part().Command_Status, 0);
    EXPECT_TRUE(Gui_Test::Box_Texts().empty()) << Gui_Test::Box_Texts().front();
    EXPECT_FALSE(Program_Part().Modified);
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    // hklmerge receives the code and not the file name; it adds ".hkm" itself, in the work folder
    // checked on the next line.
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{"hklmerge", "plain"}));
    EXPECT_EQ(Gui::Recorded().launch_folders[0], folder_.string() + "/");
    EXPECT_EQ(Program_Part().Viewer_File, "plain.out");
    // The viewer has been closed by now: its file name is remembered, while the window number is
    // back at -1.
    EXPECT_EQ(Program_Part().Viewer_Window, -1);
    // The lines are compared character by character, including padding and the trailing blanks
    // after the scale. OUTFIL comes from the code, and SCALE is written as 1.000 although the test
    // never filled it in.
    EXPECT_EQ(Read_Lines(folder_ / "plain.hkm"),
              (std::vector<std::string>{"TITLE untwinned monoclinic test crystal", "INPFIL plain.hkl", "OUTFIL plain",
                                        "CELL     7.100000    9.300000    6.400000     90.0000    104.0000     90.0000",
                                        "SPGR P 1 21/c 1", "WAVE      1.20000", "HKL_T    1", "SCALE    1.000    "}));

    // The same control file run by hklmerge itself gives the same three files.
    const fs::path direct = Direct_Run("plain", {folder_ / "plain.hkm", folder_ / "plain.hkl"});
    for (const char* extension : {".out", ".int", ".rej"}) {
        SCOPED_TRACE(extension);
        const std::string shown = Read_File(folder_ / ("plain" + std::string(extension)));
        // Guards the comparison below, which would also succeed if both files were empty.
        EXPECT_GT(shown.size(), 100u);
        EXPECT_EQ(shown, Read_File(direct / ("plain" + std::string(extension))));
    }
    // What the viewer shows is the file as hklmerge wrote it.
    const int window = Open_Text_Viewer("plain.int");
    // A window number above zero means that the viewer opened; the calls below need a valid one.
    ASSERT_GT(window, 0);
    std::string expected = Read_File(folder_ / "plain.int");
    // The pane's text has no final newline, so one is taken off the file's: "a\nb\n" becomes
    // "a\nb". The check for an empty text comes first because back() must not be called on one.
    if (!expected.empty() && expected.back() == '\n') expected.pop_back();
    EXPECT_EQ(Gui::Pane_Text(window), expected);
    // This viewer was opened directly and not through a command, so no scripted close message
    // takes it away.
    Gui::Close_Child_Window(window);
}

// Runs the real main function with its message loop, where most tests here hand over single
// messages themselves.
TEST_F(HklmergewProgram, AWholeRunFromTheCommandLineViewsEveryFileHklmergeWrote) {
    Copy_Fixture("twin.hkm", folder_);
    Copy_Fixture("twin.col", folder_);
    Gui::Set_Run_Launches_While_Scripted(true);
    // The order matters. Run and the two view commands that open a file are each followed by a
    // close message for their viewer; View_Menu opens nothing and has none. Exit then ends the
    // loop. No dialog answers are needed, because nothing is edited and Run does not have to save.
    Gui::Install_Script({Command_Message(Command::Run), Close_Message(), Command_Message(Command::View_Intensities),
                         Close_Message(), Command_Message(Command::View_Menu), Command_Message(Command::View_Rejected),
                         Close_Message(), Command_Message(Command::Exit)});
    // The record belongs to the test, so it can still be read after the program has ended.
    Hklmergew_State run;
    EXPECT_EQ(Main({"hklmergew", (folder_ / "twin.hkm").string()}, &run), 0);
    EXPECT_TRUE(Gui_Test::Box_Texts().empty()) << Gui_Test::Box_Texts().front();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{"hklmerge", "twin"}));
    // The rejected reflections were the last file viewed, so theirs is the name that remains.
    EXPECT_EQ(run.Program.Viewer_File, "twin.rej");
    // The inputs come from the fixtures and not from the work folder, so the comparison run cannot
    // be affected by anything the program did to its copies.
    const fs::path direct = Direct_Run("twin", {Hklmerge_Data() / "twin.hkm", Hklmerge_Data() / "twin.col"});
    for (const char* extension : {".out", ".int", ".rej"}) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(Read_File(folder_ / ("twin" + std::string(extension))), Read_File(direct / ("twin" + std::string(extension))));
    }
    // The file given at the start was not rewritten: nothing was edited.
    EXPECT_EQ(Read_File(folder_ / "twin.hkm"), Read_File(Hklmerge_Data() / "twin.hkm"));
}

// The numbers after the first word of each line whose first five characters are `key`, read
// by the C library (not by the program's readers), in file order.
std::vector<float> Numbers_Of(const std::vector<std::string>& lines, const std::string& key) {
    std::vector<float> numbers;
    for (const std::string& line : lines) {
        // The line has to start with the whole key, blank included: "WAVE " matches "WAVE 1.2".
        // The key may have any length, as "TWIN_mat" shows, and several matching lines add their
        // numbers to one list.
        if (line.compare(0, key.size(), key) != 0) continue;
        // Reading begins at the first blank, after the key word. Without a blank, find returns
        // npos and min turns that into the line's length, so the pointer stands on the terminating
        // zero and no number is read.
        const char* p = line.c_str() + std::min(line.find(' '), line.size());
        // strtof skips leading blanks and sets end behind the number. For "WAVE 1.2" the first
        // pass gives 1.2; the second converts nothing, leaves end equal to p and stops the loop. A
        // word that is no number stops it too.
        for (char* end = nullptr;; p = end) {
            const float v = std::strtof(p, &end);
            if (end == p) break;
            numbers.push_back(v);
        }
    }
    return numbers;
}

// Saving without an edit must not round anything. Each case is merged by hklmerge before and after
// the save, and both the numbers in the control file and the merged results have to agree.
TEST_F(HklmergewProgram, AnUnchangedSaveKeepsEveryNumberAndHklmergeMergesTheSame) {
    // The numbers need more digits than the usual layout of a saved file has: that layout writes a
    // wavelength as 1.20000, with five decimals, while 1.540562 needs six. In the same way
    // 104.12345 exceeds four decimals for an angle and 2.34567 exceeds three for the scale.
    const struct {
        const char* name;
        const char* data;
        std::string text;
    } cases[] = {
        {"indices transformed by thirds", "plain.hkl",
         "TITLE hexagonal setting job\nINPFIL plain.hkl\nOUTFIL job\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\n"
         "SPGR P 1 21/c 1\nWAVE 1.2\nHKL_T 1\n"
         "TRANS 0.666667 0.333333 0.333333 -0.333333 0.333333 0.333333 -0.333333 -0.666667 0.333333\nNFRDL\n"},
        {"a propagation vector of thirds and sixths", "plain.hkl",
         "TITLE k job\nINPFIL plain.hkl\nOUTFIL job\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\n"
         "WAVE 1.2\nHKL_T 1\nKVEC 0.333333 0 0.166667\n"},
        {"cell, wavelength and scale beyond their decimals", "plain.hkl",
         "TITLE digits\nINPFIL plain.hkl\nOUTFIL job\nCELL 7.1234567 9.30 6.40 90.0 104.12345 90.0\n"
         "SPGR P 1 21/c 1\nWAVE 1.540562\nHKL_T 1\nSCALE 2.34567\n"},
        {"a twin matrix of thirds", "twin.col",
         "TITLE twin\nINPFIL twin.col\nOUTFIL job\nCELL 5.00 5.06 7.10 90 90 90\nSPGR P m m m\nWAVE 1.2\nHKL_T 4\n"
         "TWIN\nTWIN_nam thirds\nTWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"
         "TWIN_mat 0.333333 0.666667 0 -0.666667 0.333333 0 0 0 1\nTWIN_mac D9\nTWIN_end\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path run = folder_ / "saved";
        fs::remove_all(run);
        fs::create_directories(run);
        // The previous case's start moved the process into the folder that has just been removed
        // and made anew. Direct_Run asks for the current folder, which must therefore exist.
        fs::current_path(folder_);
        Write_File(run / "job.hkm", c.text);
        // This run comes before the program touches job.hkm, so it shows what the file gives as
        // the person wrote it.
        const fs::path original = Direct_Run("job", {run / "job.hkm", Hklmerge_Data() / c.data});
        // The later Direct_Run uses the same folder name, so this result is moved aside. The
        // previous case's folder goes first, since a rename onto a folder with files in it fails.
        fs::remove_all(folder_ / "original");
        fs::rename(original, folder_ / "original");
        // Kept in memory because the save below overwrites this very file.
        const std::vector<std::string> read = Read_Lines(run / "job.hkm");

        Gui::Install_Script({});
        ASSERT_TRUE(Start_Hklmergew({(run / "job.hkm").string()}));
        // Save asks for a name even when nothing was edited; the answer is the file that was
        // opened.
        Gui::Install_Script({}, {File_Answer((run / "job.hkm").string())});
        EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
        EXPECT_TRUE(Gui_Test::Box_Texts().empty());
        const std::vector<std::string> saved = Read_Lines(run / "job.hkm");
        for (const char* key : {"CELL ", "WAVE ", "TRANS", "KVEC ", "SCALE", "TWIN_mat"}) {
            SCOPED_TRACE(key);
            const std::vector<float> before = Numbers_Of(read, key);
            // A key missing from the original file is skipped, because a save may add one with its
            // default, such as SCALE. The rest are compared as floats: the spelling may change,
            // but the value read back may not.
            if (!before.empty()) EXPECT_EQ(Numbers_Of(saved, key), before);
        }
        // hklmerge on the saved file merges as on the file the person wrote.
        const fs::path again = Direct_Run("job", {run / "job.hkm", Hklmerge_Data() / c.data});
        // Makes sure the first run really merged something, as two nearly empty results would
        // agree as well.
        EXPECT_GT(Read_File(folder_ / "original" / "job.int").size(), 1000u);
        for (const char* extension : {".int", ".rej"}) {
            SCOPED_TRACE(extension);
            EXPECT_EQ(Read_File(again / ("job" + std::string(extension))),
                      Read_File(folder_ / "original" / ("job" + std::string(extension))));
        }
        // Outputs left here would still be in the folder when the next case runs, and could pass
        // for its own.
        fs::remove_all(again);
    }
}

// One program start sees two failures, a run that breaks off and a program that is not found; a
// second start then tries Run on an empty form.
TEST_F(HklmergewProgram, AFailedRunShowsNoOlderListingAndAMissingProgramIsSaid) {
    // The control file itself can be read, but its reflection file does not exist, so the program
    // starts normally and hklmerge is the one that stops, with status 1.
    Write_File("bad.hkm", "TITLE x\nINPFIL missing.hkl\nOUTFIL bad\nCELL 5 5 5 90 90 90\nSPGR P 1\n");
    Write_File("bad.out", "listing of an earlier run\n");
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({"bad.hkm"}));
    Gui::Set_Run_Launches_While_Scripted(true);
    Gui::Install_Script({Close_Message()});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Run)));
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Hklmerge stopped before the end of the run (exit status 1)"});
    // No viewer opened, although bad.out exists and could have been shown. The next check confirms
    // that the old listing was left as it was.
    EXPECT_EQ(Program_Part().Viewer_File, "");
    EXPECT_EQ(Read_File("bad.out"), "listing of an earlier run\n");

    // The search path now consists of one folder that was never created, so the launch cannot find
    // hklmerge. TearDown puts the real path back.
    setenv("PATH", (folder_ / "empty").string().c_str(), 1);
    Gui::Install_Script({});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Run)));
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Program not installed: hklmerge"});

    // Without a code nothing runs.
    ASSERT_TRUE(Start_Hklmergew({}));
    Gui::Install_Script({});
    // The start without a file has cleared the code "bad", so Run has nothing to pass on and stops
    // before any launch.
    Handle_Message(Command_Message(Command::Run));
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"The input file passed to Hklmerge program was empty!"});
    EXPECT_TRUE(Gui::Recorded().launches.empty());
}

// The steps build on one another: each save leaves its name, folder and modified mark to the next,
// so their order cannot be changed freely.
TEST_F(HklmergewProgram, SaveTakesTheChosenNameAndCodeAndAFailedOrCancelledSaveKeepsTheForm) {
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({}));
    fs::create_directories(folder_ / "out");
    Gui::Put_Text(D, Field::Code, "first");
    Gui::Put_Text(D, Field::Cell, "5 5 5 90 90 90");
    // Marks the form as modified, so the checks of that mark after the cancelled and the
    // successful save have something to tell apart.
    Handle_Form_Field_Change(Field::Cell, 0);

    // Cancelled: nothing is written and the code stays.
    Gui::Install_Script({}, {File_Answer("")});
    Handle_Message(Command_Message(Command::Save));
    EXPECT_TRUE(fs::is_empty(folder_ / "out"));
    EXPECT_EQ(Reduction_Part().Code, "first");
    EXPECT_TRUE(Program_Part().Modified);

    // A name with two dots: the code is the part before the first.
    Gui::Install_Script({}, {File_Answer((folder_ / "out" / "run.v2.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
    EXPECT_TRUE(fs::exists(folder_ / "out" / "run.v2.hkm"));
    // The third line is OUTFIL even though title and reflection file were left empty, since their
    // lines are written all the same. It carries the new code "run" and not "first".
    EXPECT_EQ(Read_Lines(folder_ / "out" / "run.v2.hkm")[2], "OUTFIL run");
    EXPECT_EQ(Gui::Status_Text(1), (folder_ / "out").string() + "/");
    EXPECT_EQ(Gui::Status_Text(3), "run");
    // A successful save moves the process as well as the status bar into the chosen folder, so
    // later relative names refer to "out".
    EXPECT_EQ(fs::current_path(), folder_ / "out");
    EXPECT_FALSE(Program_Part().Modified);
    // hklmerge would read run.hkm, not the file just saved: nothing runs.
    Gui::Install_Script({});
    Handle_Message(Command_Message(Command::Run));
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Hklmerge reads the control file run.hkm, not run.v2.hkm: "
                                                        "save the form as run.hkm to run it!"});
    // hklmerge takes its code up to the first blank: "my run" would run my.hkm, another job.
    Write_File(folder_ / "out" / "my.hkm", "TITLE another job\nINPFIL other.hkl\nOUTFIL other\n");
    Handle_Form_Field_Change(Field::Cell, 0);
    Gui::Install_Script({}, {File_Answer((folder_ / "out" / "my run.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
    // The code keeps its blank here; it is Run that compares the name hklmerge would read with the
    // name that was saved.
    EXPECT_EQ(Gui::Status_Text(3), "my run");
    Gui::Install_Script({});
    Handle_Message(Command_Message(Command::Run));
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Hklmerge reads the control file my.hkm, not my run.hkm: "
                                                        "save the form as my.hkm to run it!"});

    // A file that cannot be written: the box, and the program goes on with the edits.
    fs::create_directory(folder_ / "out" / "taken.hkm");
    // A folder already has the chosen name, so opening it as a file fails whatever rights the test
    // runs with.
    Handle_Form_Field_Change(Field::Cell, 0);
    Gui::Install_Script({}, {File_Answer((folder_ / "out" / "taken.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Save procedure was impossible for the Input Hklmerge File!"});
    EXPECT_TRUE(Program_Part().Modified);
    // A status of zero lets the program go on, whereas a file that fails at the start ends it.
    EXPECT_EQ(Reduction_Part().Command_Status, 0);

    // A failed check: its box, nothing saved, no dialog.
    Gui::Put_Text(D, Field::UB_Transformation, "1 0");
    Gui::Put_Check(D, Field::Twin, true);
    // An answer is supplied although no dialog should appear: if one did, never.hkm would be
    // written and the last check would notice.
    Gui::Install_Script({}, {File_Answer((folder_ / "out" / "never.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Bad UB-Tranf Vector parameters!"});
    EXPECT_FALSE(fs::exists(folder_ / "out" / "never.hkm"));
}

// The code of a job and the name of its outputs can differ. This test follows both through a save
// under the same name, a run, and two saves under another name.
TEST_F(HklmergewProgram, ASaveKeepsTheOutputCodeOfTheFileAndASaveUnderAnotherCodeTakesItsOwn) {
    Copy_Fixture("plain.hkl", folder_);
    // The file is called job while OUTFIL says results, so a mix-up of the two shows in the names
    // of the files written.
    const std::string job = "TITLE results job\nINPFIL plain.hkl\nOUTFIL results\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\n"
                            "SPGR P 1 21/c 1\nWAVE 1.2\nHKL_T 1\n";
    Write_File(folder_ / "job.hkm", job);
    const fs::path direct = Direct_Run("job", {folder_ / "job.hkm", folder_ / "plain.hkl"});
    ASSERT_TRUE(fs::exists(direct / "results.int"));

    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({"job.hkm"}));
    Gui::Install_Script({}, {File_Answer((folder_ / "job.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
    EXPECT_EQ(Read_Lines(folder_ / "job.hkm")[2], "OUTFIL results");
    // The run writes the outputs the person named, and the viewer shows them.
    Handle_Form_Field_Change(Field::Cell, 0);
    // The change reported just before makes Run save first, so this run uses a file written by the
    // program and not the original text.
    Gui::Set_Run_Launches_While_Scripted(true);
    Gui::Install_Script({Close_Message()}, {File_Answer((folder_ / "job.hkm").string())});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Run)));
    EXPECT_TRUE(Gui_Test::Box_Texts().empty());
    EXPECT_EQ(Program_Part().Viewer_File, "results.out");
    EXPECT_EQ(Read_File(folder_ / "results.int"), Read_File(direct / "results.int"));
    // Outputs under the file's own code would mean that the save had replaced OUTFIL.
    EXPECT_FALSE(fs::exists(folder_ / "job.int"));

    // Saved as another job, the form writes that job's code, and keeps it at the next save.
    for (int save = 0; save < 2; ++save) {
        // The first pass changes the code from job to other, and OUTFIL follows it. In the second
        // pass the code is already other, and the line has to stay as it is.
        Handle_Form_Field_Change(Field::Cell, 0);
        Gui::Install_Script({}, {File_Answer((folder_ / "other.hkm").string())});
        EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
        EXPECT_EQ(Read_Lines(folder_ / "other.hkm")[2], "OUTFIL other");
    }
    // Saving under another name has left the first control file alone.
    EXPECT_EQ(Read_Lines(folder_ / "job.hkm")[2], "OUTFIL results");
}

// Handle_Message returns false when the program is to end and true when it goes on; the checks
// here rest on that result.
TEST_F(HklmergewProgram, UnsavedEditsAreAskedAboutBeforeTheyAreDropped) {
    Copy_Fixture("plain.hkm", folder_);
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({"plain.hkm"}));
    // Without edits Exit and the close request end at once.
    EXPECT_FALSE(Handle_Message(Command_Message(Command::Exit)));
    // The request to end has been accepted, but the test goes on with the same program, so the
    // status is cleared by hand before the next message.
    Reduction_Part().Command_Status = 0;
    EXPECT_FALSE(Handle_Message(Close_Message()));
    Reduction_Part().Command_Status = 0;
    EXPECT_TRUE(Gui_Test::Box_Texts().empty());

    Gui::Put_Text(D, Field::Title, "edited");
    Handle_Form_Field_Change(Field::Title, 0);
    // Cancel stays, for Exit, the close request, New and Open alike.
    Gui::Install_Script({}, {Button_Answer(3), Button_Answer(3), Button_Answer(3), Button_Answer(3)});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Exit)));
    EXPECT_TRUE(Handle_Message(Close_Message()));
    EXPECT_TRUE(Handle_Message(Command_Message(Command::New)));
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Open)));
    EXPECT_EQ(Gui::Recorded().boxes.size(), 4u);
    EXPECT_EQ(Gui::Get_Text(D, Field::Title).value, "edited");
    EXPECT_EQ(Reduction_Part().Code, "plain");
    // Yes saves (the save dialog) and then ends.
    Gui::Install_Script({}, {Button_Answer(1), File_Answer((folder_ / "plain.hkm").string())});
    EXPECT_FALSE(Handle_Message(Command_Message(Command::Exit)));
    EXPECT_EQ(Read_Lines(folder_ / "plain.hkm")[0], "TITLE edited");
    Reduction_Part().Command_Status = 0;
    // No drops the edits.
    Handle_Form_Field_Change(Field::Title, 0);
    // No file answer follows the No, since dropping the edits must not lead to a save dialog.
    Gui::Install_Script({}, {Button_Answer(2)});
    EXPECT_FALSE(Handle_Message(Close_Message()));
    Reduction_Part().Command_Status = 0;
}

// The form starts empty, takes a twinned job, and then has to keep it through a cancelled dialog
// and a file with an error, until New clears it.
TEST_F(HklmergewProgram, OpenReadsTheChosenFileAndACancelOrAFailureLeavesTheForm) {
    Copy_Fixture("twin.hkm", folder_);
    // The type 4 lies outside the permitted 1 to 3, so reading stops in the middle of the twin
    // part.
    Write_File("bad.hkm", "TITLE x\nTWIN\nTWIN_typ 4\n");
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({}));

    Gui::Install_Script({}, {File_Answer((folder_ / "twin.hkm").string())});
    // The form has no edits at this point, so Open goes straight to the file dialog without a
    // question.
    Handle_Message(Command_Message(Command::Open));
    EXPECT_EQ(Reduction_Part().Code, "twin");
    EXPECT_TRUE(Gui::Get_Check(D, Field::Twin).value);
    EXPECT_EQ(Gui::Get_Integer(D, Field::Domains).value, 3);
    EXPECT_EQ(Gui::Get_Text(D, Field::Twin_Space_Group).value, "P 21 21 21");
    EXPECT_TRUE(Gui::Menu_Enabled(Command::Print));

    // A cancelled dialog changes nothing.
    Gui::Install_Script({}, {File_Answer("")});
    Handle_Message(Command_Message(Command::Open));
    EXPECT_EQ(Reduction_Part().Code, "twin");
    // Looks at the record behind the form and not at the form itself, as the two could come apart.
    EXPECT_EQ(Reduction_Part().Job_Setup.Number_Of_Domains, 3);
    EXPECT_TRUE(Gui::Menu_Enabled(Command::Run));

    // A file that fails: its box, the commands disabled, the form as it was, the program goes on.
    Gui::Install_Script({}, {File_Answer((folder_ / "bad.hkm").string())});
    // The same kind of failure that ends the program at its start is survived here: the result is
    // true and the status returns to zero.
    EXPECT_TRUE(Handle_Message(Command_Message(Command::Open)));
    EXPECT_EQ(Gui_Test::Box_Texts(), std::vector<std::string>{"Illegal TWIN_typ: It should be 1,2 or 3!"});
    EXPECT_EQ(Reduction_Part().Command_Status, 0);
    for (int command : {Command::Save, Command::Print, Command::Run}) EXPECT_FALSE(Gui::Menu_Enabled(command)) << command;
    // This value comes from twin.hkm, opened before. It is still on the form although Save, Print
    // and Run are now disabled.
    EXPECT_EQ(Gui::Get_Text(D, Field::Twin_Space_Group).value, "P 21 21 21");

    // New empties the form.
    Gui::Install_Script({});
    // Nothing was edited since the last file, so New asks no question and the script needs no
    // answers.
    Handle_Message(Command_Message(Command::New));
    EXPECT_EQ(Reduction_Part().Code, "");
    EXPECT_FALSE(Gui::Get_Check(D, Field::Twin).value);
    EXPECT_EQ(Gui::Get_Text(D, Field::Title).value, "");
}

TEST_F(HklmergewProgram, TheViewerTakesNoCommandsAndMissingFilesAreSaid) {
    Copy_Fixture("plain.hkm", folder_);
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({"plain.hkm"}));
    // The three messages are taken by the viewer's own wait, not by the test. It drops New and
    // Exit, and the close message ends it; without that one the command below would not return.
    Gui::Install_Script({Command_Message(Command::New), Command_Message(Command::Exit), Close_Message()});
    EXPECT_TRUE(Handle_Message(Command_Message(Command::View_Input)));
    EXPECT_EQ(Program_Part().Viewer_File, "plain.hkm");
    EXPECT_EQ(Reduction_Part().Code, "plain");  // New was dropped while the viewer was open
    // Exit was dropped too, since it would have left a status that ends the program.
    EXPECT_EQ(Reduction_Part().Command_Status, 0);

    Gui::Install_Script({});
    // The names in the two boxes are made from the code and the extension of the command, and the
    // boxes come in the order of the commands.
    Handle_Message(Command_Message(Command::View_Rejected));
    Handle_Message(Command_Message(Command::View_Output));
    EXPECT_EQ(Gui_Test::Box_Texts(), (std::vector<std::string>{"The file plain.rej does not exist!", "The file plain.out does not exist!"}));
}

TEST_F(HklmergewProgram, HelpPrintBrowseAboutAndTheViewButton) {
    Copy_Fixture("plain.hkm", folder_);
    Gui::Install_Script({});
    ASSERT_TRUE(Start_Hklmergew({"plain.hkm"}));
    Gui::Install_Script({});
    Handle_Message(Command_Message(Command::Manual));  // REFINORA not set: the page the build rendered
    const std::string rendered = runtime::Help_Page(Hklmergew_Document);
    // The page must really exist, otherwise the comparison below would accept a path that leads
    // nowhere.
    ASSERT_TRUE(fs::is_regular_file(rendered)) << rendered;
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>{rendered});
    EXPECT_TRUE(Gui_Test::Box_Texts().empty());
    // Cleared by hand so that the next request is counted alone, with one entry expected.
    Gui::Record().help_opened.clear();
    fs::create_directories(folder_ / "Html");
    Write_File(folder_ / "Html" / "hklmerge.html", "<html></html>");
    // With a page at Html/hklmerge.html under the installation folder, that page is opened in
    // place of the one the build rendered.
    Program_Part().Installation_Directory = folder_.string();
    Handle_Message(Command_Message(Command::Manual));
    ASSERT_EQ(Gui::Recorded().help_opened.size(), 1u);
    EXPECT_EQ(Gui::Recorded().help_opened[0], (folder_ / "Html" / "hklmerge.html").string());

    // Launches are switched off in this test, so the print command is checked by its recorded
    // words and nothing reaches a printer.
    Handle_Message(Command_Message(Command::Print));
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{"lpr", "plain.hkm"}));

    // Save is enabled at this point. It is disabled first so that the check further down can tell
    // that choosing a file enables it again.
    Gui::Set_Menu_Enabled(Command::Save, false);
    Gui::Install_Script({}, {File_Answer("/data/crystals/run 7.hkl")});
    // The Browse button belongs to the form and not to the menu, so its message is put together
    // here from the kind, the dialog and the field.
    Gui::Message browse;
    browse.kind = Gui::Message_Kind::Button;
    browse.dialog = D;
    browse.value = Field::Browse;
    Handle_Message(browse);
    // The chosen path goes into the field whole, blank included, and the file does not have to
    // exist.
    EXPECT_EQ(Gui::Get_Text(D, Field::Input_File).value, "/data/crystals/run 7.hkl");
    EXPECT_TRUE(Gui::Menu_Enabled(Command::Save));
    EXPECT_EQ(fs::current_path(), folder_);  // choosing a reflection file moves no folder

    Gui::Install_Script({});
    Handle_Message(Command_Message(Command::About));
    EXPECT_EQ(Gui::Recorded().dialogs_shown.back(), About_Dialog);
    EXPECT_EQ(Gui::Get_Text(About_Dialog, Field::About_Version).value, "Version: July - 2010");

    // The tool bar's View button has no action of its own.
    Handle_Message(Command_Message(Command::View_Menu));
    EXPECT_TRUE(Gui_Test::Box_Texts().empty());
    EXPECT_TRUE(Gui::Recorded().launches.empty());
}

TEST_F(HklmergewProgram, AnUnchangedSaveKeepsALongTitleAndTheCommentLines) {
    // With the six characters of "TITLE " in front, 126 characters make a line of 132.
    const std::string longest(126, 't');
    // Here text is what follows the WAVE line in the input and comments is what the saved file
    // should contain. In the second case the blanks around a comment are dropped but those inside
    // stay: "      !second note   " becomes "!second note".
    const struct {
        const char* name;
        std::string title;
        std::vector<std::string> comments;
        std::string text;
    } cases[] = {
        {"a title of 105 characters and a comment among the keys",
         "untwinned monoclinic test crystal, collected at 100 K on the four-circle, second crystal, batch 7 of 9",
         {"! a comment the user wrote"}, "HKL_T 1\n! a comment the user wrote\nSCALE 2.5\n"},
        {"the longest title the line holds and indented comments", longest,
         {"! first note", "!second note"}, "  ! first note\nHKL_T 1\n      !second note   \n"},
    };
    Copy_Fixture("plain.hkl", folder_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(folder_);
        const std::string text = "TITLE " + c.title + "\nINPFIL plain.hkl\nOUTFIL job\n"
                                 "CELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\nWAVE 1.2\n" + c.text;
        Write_File(folder_ / "job.hkm", text);
        fs::remove_all(folder_ / "original");
        // The result is moved aside because the second Direct_Run, after the save, works in the
        // same folder direct_job.
        fs::rename(Direct_Run("job", {folder_ / "job.hkm", folder_ / "plain.hkl"}), folder_ / "original");

        Gui::Install_Script({});
        ASSERT_TRUE(Start_Hklmergew({"job.hkm"}));
        EXPECT_EQ(Gui::Get_Text(D, Field::Title).value, c.title);
        Gui::Install_Script({}, {File_Answer((folder_ / "job.hkm").string())});
        EXPECT_TRUE(Handle_Message(Command_Message(Command::Save)));
        const std::vector<std::string> saved = Read_Lines(folder_ / "job.hkm");
        // Three lines, TITLE, INPFIL and OUTFIL, come before the comments. This has to be an
        // ASSERT, since the range taken below would run past the end of a shorter file.
        ASSERT_GT(saved.size(), 3 + c.comments.size());
        EXPECT_EQ(saved[0], "TITLE " + c.title);
        // The comments now stand together right after the third line, wherever they were in the
        // original; their order is kept.
        EXPECT_EQ(std::vector<std::string>(saved.begin() + 3, saved.begin() + 3 + long(c.comments.size())), c.comments);
        // hklmerge writes the whole title line into the .int file: the same from both files.
        const fs::path again = Direct_Run("job", {folder_ / "job.hkm", folder_ / "plain.hkl"});
        const std::string merged = Read_File(folder_ / "original" / "job.int");
        // rfind with position 0 tests the beginning of the text only: it returns 0 when the file
        // starts with the title line and npos otherwise.
        EXPECT_EQ(merged.rfind("TITLE " + c.title, 0), 0u);
        EXPECT_EQ(Read_File(again / "job.int"), merged);
        fs::remove_all(again);
    }
}

}  // namespace
