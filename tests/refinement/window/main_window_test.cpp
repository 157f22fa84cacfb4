// The main window's model: paths, the dimension file, the window size, the banner, the menu's
// commands and marks, Edit RCF, Load (the copy of a .new file and the data-file search), the
// remembered directory and the screen lines and boxes of the window build.
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_program_record.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "tests/refinement/window/window_recorder.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Window;
using window_test::Recorder;

void Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A control file's first lines: the title, the job line's heading and the job line.
std::string Control_File(int job) {
    return "a title\n!Job Npr Nph\n" + std::to_string(job) + "   7   1\n";
}

TEST(Main_Window, SplitFilePath) {
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
    };
    for (const Case& c : {Case{"/data/run/x.rcf", "x.rcf", "/data/run/"}, Case{"x.rcf   ", "x.rcf", ""},
                          Case{"/data/", "", "/data/"}, Case{"", "", ""}}) {
        std::string name = "old", directory = "old";
        Split_File_Path(c.path, name, directory);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
    }
    std::string name, directory;
    Split_File_Path("C:\\jobs\\x.new", name, directory, '\\');
    EXPECT_EQ(name, "x.new");
    EXPECT_EQ(directory, "C:\\jobs\\");
}

TEST(Main_Window, WindowFractionFromTheDimensionFile) {
    test_support::Scratch_Directory dir("wrefx_dim");
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        float fraction;
    };
    const Case cases[] = {
        {"no file", nullptr, 0.7f},
        {"no shorten line", "MaxPOINT = 20000\n", 0.7f},
        {"first shorten line", "x\nshorten = 0.55\nshorten = 0.9\n", 0.55f},
        {"no equals sign", "shorten 0.55\nshorten = 0.9\n", 0.7f},
        {"unreadable", "shorten = wide\n", 0.7f},
        {"upper case does not count", "SHORTEN = 0.4\n", 0.7f},
        {"no range check", "shorten=1.5\n", 1.5f},
    };
    for (const Case& c : cases) {
        const fs::path file = dir.path() / "refinora.dim";
        fs::remove(file);
        if (c.text) Write(file, c.text);
        EXPECT_FLOAT_EQ(Read_Window_Fraction(file.string()), c.fraction) << c.what;
    }
    EXPECT_EQ(Main_Window_Size(0.7f, 1366, 768), std::make_pair(956, 538));
    EXPECT_EQ(Main_Window_Size(0.5f, 1025, 769), std::make_pair(513, 385));  // halves away from zero
}

TEST(Main_Window, BannerAndMenu) {
    const std::vector<std::string> lines = Window_Banner_Lines("LIN");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "  " + std::string(58, '*'));
    EXPECT_EQ(lines[2].size(), 60u);
    EXPECT_EQ(lines[2].rfind("  ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF", 0), 0u) << lines[2];
    EXPECT_EQ(lines[2].substr(57), " **");
    EXPECT_EQ(lines[7], "              (Multi_Pattern:  Linux-version)");
    EXPECT_EQ(Window_Banner_Lines("WIN")[7], "              (Multi_Pattern: Windows-version)");
    EXPECT_EQ(Window_Banner_Lines("MAC")[7], "              (Multi_Pattern:  MAC OS-version)");

    const std::vector<Menu_Item> menu = Main_Menu_Items();
    std::vector<int> numbers;
    for (const Menu_Item& m : menu) numbers.push_back(m.Command);
    EXPECT_EQ(numbers, (std::vector<int>{40001, 40007, 40005, 40006, 40003, 40004}));
    EXPECT_TRUE(menu[3].Checked);  // "Normal" at start
    EXPECT_EQ(menu[3].Text, "Normal");
    EXPECT_EQ(menu[2].Popup, "Mode");
}

TEST(Main_Window, ScreenLinesGoToThePaneOrTheLogAndStopWarningsAreBoxes) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_screen", true);
    using Refinement_Model::Write_Screen_Message;
    Write_Screen_Message("");
    Write_Screen_Message("=> no mark");
    Write_Screen_Message(" = no mark either   ");
    Write_Screen_Message("  Sequential run of Refinora cancelled! ");
    Refinement_Model::Write_Screen_Message_Values(" Number of processed files: ", 12, 0.0f, 1);
    Refinement_Model::Write_Screen_Message_Values("=> value", 3, 1.5f, 3);
    EXPECT_EQ(r.pane, (std::vector<std::string>{"", "=> no mark", " = no mark either",
                                                " =>  Sequential run of Refinora cancelled!",
                                                " => Number of processed files:      12",
                                                "   => value       3and       1.5000"}));

    // while the screen unit is a file the lines go there, a blank one as two blanks
    ASSERT_TRUE(Refinement_Console::Open_Log_File(Refinement_Model::Process_Job, "x.log"));
    Write_Screen_Message("");
    Write_Screen_Message("into the log");
    runtime::Close(Refinement_Console::Log_Unit);
    Refinement_Console::Screen_Unit = Refinement_Console::Standard_Output_Unit;
    EXPECT_EQ(test_support::Read_Lines("x.log"), (std::vector<std::string>{"  ", " =>into the log"}));
    EXPECT_EQ(r.pane.size(), 6u);

    Refinement_Model::Show_Stop_Warning("careful   ", 0);
    EXPECT_THROW(Refinement_Model::Show_Stop_Warning("REFINORA INTERRUPTED", 1), Refinement_Model::Refinement_Stop);
    Show_Error_Message("bad file  ");
    Show_Error_Message("bad file", std::string(90, 't'));
    ASSERT_EQ(r.boxes.size(), 4u);
    EXPECT_EQ(r.boxes[0].text, "careful");
    EXPECT_EQ(r.boxes[0].title, "Stop/Warning Box");
    EXPECT_EQ(r.boxes[0].icon, Box_Icon_Stop);
    EXPECT_EQ(r.boxes[1].text, "REFINORA INTERRUPTED");
    EXPECT_EQ(r.boxes[2].title, "Error Message");
    EXPECT_EQ(r.boxes[2].text, "bad file");
    EXPECT_EQ(r.boxes[2].icon, Box_Icon_Exclamation);
    EXPECT_EQ(r.boxes[3].title, std::string(80, 't'));
    EXPECT_EQ(r.pane.size(), 6u);  // the boxes write no screen line

    // the library's boxes are the window's boxes too
    LTMD_Messages::Show_Info_Box("an orbital note");
    ASSERT_EQ(r.boxes.size(), 5u);
    EXPECT_EQ(r.boxes[4].title, "Information Message");
    EXPECT_EQ(r.boxes[4].icon, Box_Icon_Information);
    LTMD_Messages::Window_Flavour = LTMD_Messages::Window_Message_Routines{};
}

TEST(Main_Window, ModeMarksEditRcfAndExit) {
    Recorder r;
    EXPECT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Sequential));
    EXPECT_EQ(Program.Shell.Sequential_Flag, 1);
    EXPECT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Normal));
    EXPECT_EQ(Program.Shell.Sequential_Flag, 0);
    EXPECT_EQ(r.checks, (std::vector<std::pair<int, bool>>{
                            {Command_Normal, false}, {Command_Sequential, true}, {Command_Normal, true}, {Command_Sequential, false}}));

    // Edit RCF and the plot pane's messages do nothing before a job was loaded
    Program.Shell.Job_Code = "my job";
    EXPECT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Edit_Rcf));
    EXPECT_TRUE(r.launches.empty());
    EXPECT_FALSE(Plot_Messages_Enabled());
    Program.Shell.Job_Loaded = true;
    EXPECT_TRUE(Plot_Messages_Enabled());
    EXPECT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Edit_Rcf));
    // one argument, blank and all: no shell reads it
    ASSERT_EQ(r.launches.size(), 1u);
    EXPECT_EQ(r.launches[0], (std::vector<std::string>{"tabex", "my job.rcf"}));
    r.launch_failure = "Program not installed: tabex";
    Handle_Menu_Command(Refinement_Model::Process_Job, Command_Edit_Rcf);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Program not installed: tabex");

    // Run before any control file was chosen says so and the program goes on
    Program.Shell.Job_Code.clear();
    r.boxes.clear();
    EXPECT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Run));
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "! No RCF file loaded: choose one with Load !");
    EXPECT_EQ(r.clears, 0);

    EXPECT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, 12345));  // an unknown command is ignored
    EXPECT_FALSE(Handle_Close_Request(Refinement_Model::Process_Job));
}

TEST(Main_Window, RememberedDirectory) {
    Recorder r;
    test_support::Scratch_Directory home("wrefx_home");
    test_support::Scratch_Directory work("wrefx_work");
    const fs::path start = fs::current_path();
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    ::setenv("HOME", home.path().c_str(), 1);
    const fs::path memory = home.path() / ".refinora_dir";

    // no words and no file: the file is made, nothing is remembered, Exit writes blanks
    Start_Up(Refinement_Model::Process_Job, {});
    EXPECT_TRUE(fs::exists(memory));
    EXPECT_EQ(Program.Shell.Working_Directory, "");
    EXPECT_EQ(Program.Shell.Install_Directory, home.path().string() + "/");
    EXPECT_FALSE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Exit));
    EXPECT_EQ(test_support::Read_Lines(memory), (std::vector<std::string>{"", ""}));

    // the remembered line becomes the working directory (with its separator) and the
    // current directory; Exit writes the directory and the code back
    Write(memory, "  " + work.path().string() + "\nold code\n");
    Start_Up(Refinement_Model::Process_Job, {});
    EXPECT_EQ(Program.Shell.Working_Directory, work.path().string() + "/");
    EXPECT_EQ(fs::current_path(), work.path());
    Program.Shell.Job_Code = "pbso4";
    Handle_Menu_Command(Refinement_Model::Process_Job, Command_Exit);
    EXPECT_EQ(test_support::Read_Lines(memory), (std::vector<std::string>{work.path().string() + "/", "pbso4"}));
    EXPECT_TRUE(test_support::No_Temporary_Files(memory.string()));

    // with command-line words the current directory is the working directory and the file
    // starts empty
    fs::current_path(start);
    Start_Up(Refinement_Model::Process_Job, {"x"});
    EXPECT_EQ(Program.Shell.Working_Directory, start.string() + "/");
    EXPECT_EQ(fs::file_size(memory), 0u);
    EXPECT_TRUE(Program.Shell.Dir_Memory);

    fs::current_path(start);
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
    else ::unsetenv("HOME");
}

// The window fraction is read from the dimension file the refinement reads: the current
// directory's, else REFINORA's (the copy the toolbar edits); the home directory's only when
// neither exists.
TEST(Main_Window, WindowFractionFromTheRefinementsDimensionFile) {
    Recorder r;
    test_support::Scratch_Directory home("wrefx_fraction_home");
    test_support::Scratch_Directory install("wrefx_fraction_install");
    test_support::Scratch_Directory work("wrefx_fraction_work");
    const fs::path start = fs::current_path();
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    const char* old_refinora = std::getenv("REFINORA");
    const std::string saved_refinora = old_refinora ? old_refinora : "";
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("REFINORA", install.path().c_str(), 1);
    fs::current_path(work.path());

    Write(home.path() / "refinora.dim", "shorten = 0.40\n");
    Start_Up(Refinement_Model::Process_Job, {"x"});
    EXPECT_FLOAT_EQ(Program.Shell.Window_Fraction, 0.40f) << "home copy when no other exists";
    Write(install.path() / "refinora.dim", "shorten = 0.55\n");
    Start_Up(Refinement_Model::Process_Job, {"x"});
    EXPECT_FLOAT_EQ(Program.Shell.Window_Fraction, 0.55f) << "REFINORA copy";
    Write(work.path() / "refinora.dim", "shorten = 0.85\n");
    Start_Up(Refinement_Model::Process_Job, {"x"});
    EXPECT_FLOAT_EQ(Program.Shell.Window_Fraction, 0.85f) << "current directory's copy first";

    fs::current_path(start);
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
    else ::unsetenv("HOME");
    if (old_refinora) ::setenv("REFINORA", saved_refinora.c_str(), 1);
    else ::unsetenv("REFINORA");
}

TEST(Main_Window, LoadCopiesANewFileOverTheControlFile) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_load", true);
    const std::string content = Control_File(0) + "the rest of x.new\n";
    Write("x.new", content);
    Write("x.rcf", "the old control file\n");
    Write("x.dat", "data\n");
    r.file_answers.push_back((dir.path() / "x.new").string());
    bool cancelled = true;
    Load_Control_File(cancelled);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(r.file_requests.size(), 1u);
    EXPECT_EQ(r.file_requests[0].filter, "RCF files|*.rcf;*.new|");
    EXPECT_EQ(r.file_requests[0].title, "Select input RCF file");
    EXPECT_EQ(test_support::Read_File("x.rcf"), content);
    EXPECT_EQ(test_support::Read_File("x.new"), content);
    EXPECT_TRUE(test_support::No_Temporary_Files("x.rcf"));
    EXPECT_EQ(Program.Shell.Job_Code, "x");
    EXPECT_EQ(Program.Shell.Working_Directory, dir.path().string() + "/");
    EXPECT_EQ(Program.Shell.Data_File_Name, "x");
    EXPECT_EQ(Program.Shell.Data_File_Extension, ".dat");
    EXPECT_TRUE(r.boxes.empty());

    // a cancelled dialog changes nothing and counts as a cancel
    Program.Shell.Job_Code = "kept";
    Load_Control_File(cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Program.Shell.Job_Code, "kept");
    EXPECT_EQ(Copy_File_Whole("missing.new", "missing.rcf"), false);
    EXPECT_FALSE(fs::exists("missing.rcf"));
}

// The control file that a Load of x.new replaces is the user's: it is kept as x.rcf.bak (or
// the next free x.rcf.bakN) and the pane says so; an identical one or none needs no copy. When
// it cannot be kept, a box says so, nothing is copied and nothing runs.
TEST(Main_Window, LoadOfANewFileKeepsTheControlFileItReplaces) {
    const std::string refined = Control_File(0) + "refined\n";
    const struct {
        const char* what;
        const char* rcf;  // x.rcf before the Load; nullptr: none
        bool bak_taken;   // x.rcf.bak is there already
        bool copy_fails;
        const char* kept_as;  // the backup made; nullptr: none
    } cases[] = {
        {"user's file kept", "the user's control file\n", false, false, "x.rcf.bak"},
        {"next free backup name", "the user's control file\n", true, false, "x.rcf.bak2"},
        {"no control file", nullptr, false, false, nullptr},
        {"same bytes", "", false, false, nullptr},
        {"backup impossible", "the user's control file\n", false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        test_support::Scratch_Directory dir("wrefx_load_new", true);
        Write("x.new", refined);
        Write("x.dat", "data\n");
        const std::string before = c.rcf == nullptr ? std::string() : *c.rcf ? std::string(c.rcf) : refined;
        if (c.rcf != nullptr) Write("x.rcf", before);
        if (c.bak_taken) Write("x.rcf.bak", "an earlier backup\n");
        r.file_answers.push_back((dir.path() / "x.new").string());
        bool cancelled = false;
        {
            std::optional<test_support::Failing_Opens> no_file;
            if (c.copy_fails) no_file.emplace();
            Load_Control_File(cancelled);
        }
        EXPECT_EQ(cancelled, c.copy_fails);
        EXPECT_EQ(test_support::Read_File("x.new"), refined);
        if (c.bak_taken) EXPECT_EQ(test_support::Read_File("x.rcf.bak"), "an earlier backup\n");
        if (c.copy_fails) {
            ASSERT_EQ(r.boxes.size(), 1u);
            EXPECT_NE(r.boxes[0].text.find("! Error keeping x.rcf as x.rcf.bak"), std::string::npos) << r.boxes[0].text;
            EXPECT_EQ(test_support::Read_File("x.rcf"), before);
            continue;
        }
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(test_support::Read_File("x.rcf"), refined);
        const std::string line = c.kept_as ? std::string(" => x.rcf is kept as ") + c.kept_as + " before x.new replaces it" : "";
        EXPECT_EQ(std::count(r.pane.begin(), r.pane.end(), line), c.kept_as ? 1 : 0);
        if (c.kept_as) EXPECT_EQ(test_support::Read_File(c.kept_as), before);
        if (!c.bak_taken && !c.kept_as) EXPECT_FALSE(fs::exists("x.rcf.bak"));
        EXPECT_FALSE(fs::exists(c.bak_taken ? "x.rcf.bak3" : "x.rcf.bak2"));
    }
}

TEST(Main_Window, LoadFindsTheDataFileOrAsksForIt) {
    test_support::Scratch_Directory dir("wrefx_search", true);
    struct Case {
        const char* what;
        std::vector<const char*> files;
        int job;
        const char* name;
        const char* extension;
        bool dialog;
    };
    const Case cases[] = {
        {".dat first", {"x.dat", "x.uxd"}, 0, "x", ".dat", false},
        {".uxd", {"x.uxd", "x.xys"}, 0, "x", ".uxd", false},
        {"x1.int", {"x1.int", "x.csv"}, 0, "x", ".int", false},
        {".xys last", {"x.xys"}, 0, "x", ".xys", false},
        {"calculation job", {}, 2, "x", "", false},
        {"Job -3", {}, -3, "x", "", false},
        {"Job -2 from Load searches", {"x.udf"}, -2, "x", ".udf", false},
        {"none: the dialog", {}, 0, "", "", true},
    };
    for (const Case& c : cases) {
        Recorder r;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        Write("x.rcf", Control_File(c.job));
        for (const char* f : c.files) Write(f, "data\n");
        r.file_answers.push_back((dir.path() / "x.rcf").string());
        bool cancelled = false;
        Load_Control_File(cancelled);
        EXPECT_EQ(Program.Shell.Data_File_Name, c.name) << c.what;
        EXPECT_EQ(Program.Shell.Data_File_Extension, c.extension) << c.what;
        EXPECT_EQ(r.file_requests.size(), c.dialog ? 2u : 1u) << c.what;
        EXPECT_EQ(cancelled, c.dialog) << c.what;  // the data-file dialog was cancelled
        if (c.dialog) {
            EXPECT_EQ(r.file_requests[1].title, "Select data file");
            EXPECT_EQ(r.file_requests[1].filter, "Data files|*.dat; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|");
        }
    }

    // a multi-pattern control file needs no data file; the data file chosen in the dialog
    // names the pattern and the working directory
    Recorder r;
    Write("m.rcf", "title\nNPATT 2 1 1\n!Job\n0 7\n");
    r.file_answers.push_back((dir.path() / "m.rcf").string());
    bool cancelled = false;
    Load_Control_File(cancelled);
    EXPECT_EQ(Program.Shell.Data_File_Name, "m");
    EXPECT_TRUE(Program.Shell.Multi_Pattern);
    Write("y.rcf", Control_File(0));
    r.file_answers.push_back((dir.path() / "y.rcf").string());
    r.file_answers.push_back("/elsewhere/run7.xrdml");
    Load_Control_File(cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(Program.Shell.Data_File_Name, "run7");
    EXPECT_EQ(Program.Shell.Data_File_Extension, ".xrdml");
    EXPECT_EQ(Program.Shell.Working_Directory, "/elsewhere/");

    // a control file that cannot be read is reported in a box, and Load ends there, asking for
    // no data file: a file of one line, a file of random bytes, a folder, a file gone
    std::string bytes;
    for (int k = 0; k < 4096; ++k) bytes += char((k * 7919 + 13) % 256);
    Write("bad.rcf", "title only\n");
    Write("random.rcf", bytes);
    fs::create_directory("folder.rcf");
    const std::pair<const char*, const char*> unreadable[] = {
        {"bad.rcf", "! Error reading the bad.rcf file: it is not a control file !"},
        {"random.rcf", "! Error reading the random.rcf file: it is not a control file !"},
        {"folder.rcf", "! Error opening the folder.rcf file: is a directory !"},
        {"gone.rcf", "! Error opening the gone.rcf file: not found !"},
    };
    for (const auto& [name, box] : unreadable) {
        Recorder q;
        q.file_answers.push_back((dir.path() / name).string());
        cancelled = false;
        Load_Control_File(cancelled);
        EXPECT_TRUE(cancelled) << name;
        EXPECT_EQ(q.file_requests.size(), 1u) << name << ": asked for more after the control file";
        ASSERT_EQ(q.boxes.size(), 1u) << name;
        EXPECT_EQ(q.boxes[0].text, box);
    }
}

// The command line's forms; the control files here are not jobs, so the job driver stops the
// program when it reads them (the test's stop hook throws), after the dispatch has done its part.
TEST(Main_Window, CommandLineForms) {
    test_support::Scratch_Directory dir("wrefx_words", true);
    const std::string here = dir.path().string() + "/";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::pair<const char*, std::string>> files;
        const char* code;
        const char* data_name;
        const char* extension;
        bool multi;
        bool dialog;
    };
    const Case cases[] = {
        {"quoted name with a blank", {"\"my job.RCF\""}, {{"my job.rcf", Control_File(0)}, {"my job.dat", "d"}},
         "my job", "my job", ".dat", false, false},
        {"Job -3 needs no data file", {"x"}, {{"x.rcf", Control_File(-3)}}, "x", "x", "", true, false},
        {"Job -2 from the command line neither", {"x.rcf"}, {{"x.rcf", Control_File(-2)}}, "x", "x", "", true, false},
        {"NPATT", {"x"}, {{"x.rcf", "t\nNPATT 2\n"}}, "x", "", "", true, false},
        {"NPATT in the title is a title", {"x"}, {{"x.rcf", "COMM tests of NPATT" + Control_File(0).substr(7)}, {"x.dat", "d"}},
         "x", "x", ".dat", false, false},
        {"second word with its extension", {"x", "run.xy"}, {{"x.rcf", Control_File(0)}, {"run.xy", "d"}},
         "x", "run", ".xy", false, false},
        {"second word without: .dat", {"x", "run"}, {{"x.rcf", Control_File(0)}, {"run.dat", "d"}},
         "x", "run", ".dat", false, false},
        {"second word of a missing file: the search", {"x", "none"}, {{"x.rcf", Control_File(0)}, {"x.uxd", "d"}},
         "x", "x", ".uxd", false, false},
        {"nothing found: the dialog, cancelled", {"x"}, {{"x.rcf", Control_File(0)}}, "x", "", "", false, true},
    };
    for (const Case& c : cases) {
        Recorder r;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        for (const auto& [name, text] : c.files) Write(name, text);
        Program.Shell.Working_Directory = here;
        EXPECT_THROW(Dispatch_Command_Line(Refinement_Model::Process_Job, c.words), Refinement_Model::Refinement_Stop) << c.what;
        Refinement_Console::Close_All_Units();
        EXPECT_EQ(Program.Shell.Job_Code, c.code) << c.what;
        EXPECT_EQ(Program.Shell.Data_File_Name, c.data_name) << c.what;
        EXPECT_EQ(Program.Shell.Data_File_Extension, c.extension) << c.what;
        EXPECT_EQ(Program.Shell.Multi_Pattern, c.multi) << c.what;
        EXPECT_EQ(r.file_requests.size(), c.dialog ? 1u : 0u) << c.what;
        EXPECT_EQ(Program.Shell.Sequential_Flag, 0) << c.what;
        EXPECT_EQ(Program.Shell.Working_Directory, here) << c.what;
        EXPECT_TRUE(r.Pane_Has("** PROGRAM Refinora.2k")) << c.what;  // the job was started
    }

    // a control file named by its full path is that file, whatever folder the window was in:
    // the job runs in the control file's folder
    {
        Recorder r;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        Write("full.rcf", Control_File(0));
        Write("full.dat", "d");
        const fs::path elsewhere = dir.path().parent_path();
        Program.Shell.Working_Directory = elsewhere.string() + "/";
        fs::current_path(elsewhere);
        EXPECT_THROW(Dispatch_Command_Line(Refinement_Model::Process_Job, {here + "full.rcf"}),
                     Refinement_Model::Refinement_Stop);
        Refinement_Console::Close_All_Units();
        for (const auto& box : r.boxes) EXPECT_EQ(box.text.find("Error opening"), std::string::npos) << box.text;
        EXPECT_EQ(Program.Shell.Job_Code, "full");
        EXPECT_EQ(Program.Shell.Working_Directory, here);
        EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
        EXPECT_EQ(Program.Shell.Data_File_Name, "full");
        EXPECT_EQ(Program.Shell.Data_File_Extension, ".dat");
        EXPECT_TRUE(r.Pane_Has("** PROGRAM Refinora.2k"));
    }

    // a control file that cannot be opened (missing, a folder) is reported in a box and nothing
    // more happens: no data file asked for, no job started, the program stays
    fs::create_directory("folder.rcf");
    for (const auto& [word, box] : {std::pair<const char*, const char*>{"absent", "! Error opening the absent.rcf file: not found !"},
                                    {"folder.rcf", "! Error opening the folder.rcf file: is a directory !"}}) {
        Recorder r;
        Program.Shell.Working_Directory = here;
        EXPECT_NO_THROW(Dispatch_Command_Line(Refinement_Model::Process_Job, {word})) << word;
        ASSERT_EQ(r.boxes.size(), 1u) << word;
        EXPECT_EQ(r.boxes[0].text, box);
        EXPECT_TRUE(r.file_requests.empty()) << word;
        EXPECT_FALSE(r.Pane_Has("** PROGRAM Refinora.2k")) << word;
    }
    fs::remove("folder.rcf");

    // "SEQ" and "cyc" start the sequential mode with the words behind them (only the word
    // itself: "Cycle" or "seq_start" is the code of a job)
    for (const char* first : {"SEQ", "cyc"}) {
        Recorder r;
        EXPECT_THROW(Dispatch_Command_Line(Refinement_Model::Process_Job, {first, "x"}), Refinement_Model::Refinement_Stop) << first;
        EXPECT_EQ(Program.Shell.Sequential_Flag, 1);
        EXPECT_EQ(Program.Shell.Sequential_Command, "x");
        EXPECT_EQ(r.checks, (std::vector<std::pair<int, bool>>{{Command_Normal, false}, {Command_Sequential, true}}));
        EXPECT_TRUE(r.Pane_Has("Error in command line! cmd_line=x"));
    }
    {
        Recorder r;
        Dispatch_Command_Line(Refinement_Model::Process_Job, {});
        EXPECT_FALSE(Program.Shell.Job_Loaded);
        EXPECT_TRUE(r.pane.empty());
    }
}

}  // namespace
