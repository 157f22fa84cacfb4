// The refinement run from the toolbar and the viewers of its results: the vector of each case
// (no code, no control file, a data file by name or named inside, a chosen one), the viewers
// after a run on the files the run wrote, in their order, none after a failed run or on older
// files, the viewers of the menu, and the console program refx run on the bundled example,
// whose agreement factors are those of refx run by itself.
#include "toolbar_ui_test_support.hpp"

#include "platform/runtime/process.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"

namespace {

using namespace Tesseron_Test;
using namespace Tesseron;

class ToolbarRefinement : public Toolbar_Ui {
protected:
    void Console_Build() {
        Settings().run_console_refinement = true;
        Settings().refinement_program = "refx";
    }
    void Code(const std::string& code) {
        State().code_file = code;
        State().file_name = code + ".rcf";
    }
};

TEST_F(ToolbarRefinement, EachCaseStartsTheRefinementWithItsVector) {
    const std::string refx = install_ + "refx";
    struct Case {
        const char* what;
        bool console;
        std::string code, control, data;  // control: the .rcf text ("" none); data: the data file's ending
        std::deque<Gui::Scripted_Answer> answers;
        Vector expected;  // empty: nothing started
    };
    const std::string job_rcf = "title\n!Job Npr\n 0 7\n";
    fs::create_directories(root_ / "data");
    Touch(root_ / "data" / "run7.xy");
    Touch(work_ + "run8.xy");
    const std::vector<Case> cases = {
        {"no code, window build", false, "", "", "", {}, {"wrefx"}},
        {"no code, console build", true, "", "", "", {}, {"xterm", "-e", refx}},
        {"no control file: the window form, the code forgotten", true, "lamo", "", "", {}, {"refx"}},
        {"a data file of the code's name", false, "lamo", job_rcf, ".xys", {}, {"wrefx", "lamo"}},
        {"the same, console build", true, "lamo", job_rcf, ".dat", {}, {"xterm", "-e", refx, "lamo", "lamo", "lprompt"}},
        {"NPATT names the data", false, "lamo", "title\n! x\n!Nph Dum NPATT\n", "", {}, {"wrefx", "lamo"}},
        {"a job of several patterns", false, "lamo", "title\n!Job\n 2\n", "", {}, {"wrefx", "lamo"}},
        {"a data file chosen in the working directory: its name", false, "lamo", job_rcf, "",
         {File_Answer(work_ + "run8.xy")}, {"wrefx", "lamo", "run8.xy"}},
        {"a data file chosen elsewhere: its path", true, "lamo", job_rcf, "",
         {File_Answer((root_ / "data" / "run7.xy").string())},
         {"xterm", "-e", refx, "lamo", (root_ / "data" / "run7.xy").string(), "lprompt"}},
        {"the data dialog cancelled", false, "lamo", job_rcf, "", {File_Answer("")}, {}},
        {"a code with blanks is one argument", true, "my job", job_rcf, ".dat", {},
         {"xterm", "-e", refx, "my job", "my job", "lprompt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(work_))
            if (entry.path().filename() != "run8.xy") fs::remove(entry.path());
        Set_Starting_Settings(Settings(), "LINU");
        if (c.console) Console_Build();
        Code(c.code);
        if (!c.control.empty()) Touch(work_ + c.code + ".rcf", c.control);
        if (!c.data.empty()) Touch(work_ + c.code + c.data);
        Script(c.answers);
        Dispatch_Toolbar_Command(Command::Refinora);
        if (c.expected.empty()) {
            EXPECT_TRUE(Launches().empty());
            continue;
        }
        ASSERT_EQ(Launches().size(), 1u);
        EXPECT_EQ(Launches()[0], c.expected);
        EXPECT_EQ(Gui::Recorded().launch_folders[0] + "/", work_);
        EXPECT_EQ(fs::current_path().string() + "/", work_);
        EXPECT_TRUE(Gui::Recorded().boxes.empty());
    }
    EXPECT_EQ(State().data_file, (root_ / "data" / "run7.xy").string());
}

TEST_F(ToolbarRefinement, TheViewersFollowOnTheFilesTheRunWrote) {
    Touch(work_ + "lamo.rcf", "title\n!Job\n 0\n");
    Touch(work_ + "lamo.dat");
    Touch(work_ + "lamo.cif");  // older than the run: VESTA takes the new .vesta
    Code("lamo");
    Settings().run_mapsynth = Settings().run_curvello_2006 = Settings().run_curvello = Settings().run_scenexa =
        Settings().run_vesta = true;
    setenv("STANDIN_WRITES", ".prf .inp .scn .vesta", 1);
    Gui::Set_Run_Launches_While_Scripted(true);
    Dispatch_Toolbar_Command(Command::Refinora);
    unsetenv("STANDIN_WRITES");
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"wrefx", "lamo"},
                                               {"mapsynth", "lamo.inp"},
                                               {"curvello", "lamo.prf"},
                                               {"curvello", "lamo.prf"},
                                               {"scenexa", "lamo.scn"},
                                               {install_ + "VESTA", "lamo.vesta"}}));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    // The programs really ran, in the working directory.
    const std::vector<std::string> log = Log_Lines(6);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "wrefx|" + (root_ / "work").string() + "|lamo");
    EXPECT_EQ(log[1], "mapsynth|" + (root_ / "work").string() + "|lamo.inp");
}

TEST_F(ToolbarRefinement, AFailedRunOrOlderFilesShowNoResult) {
    Touch(work_ + "lamo.rcf", "title\n!Job\n 0\n");
    Touch(work_ + "lamo.dat");
    Touch(work_ + "lamo.prf");
    Touch(work_ + "lamo.scn");
    Code("lamo");
    Settings().run_curvello_2006 = Settings().run_scenexa = true;
    Gui::Set_Run_Launches_While_Scripted(true);
    // A run that writes nothing: the older profile and scene are not shown as its results.
    Dispatch_Toolbar_Command(Command::Refinora);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"wrefx", "lamo"}}));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    // A run that fails: said, and nothing shown even of what it wrote.
    Script({});
    setenv("STANDIN_STATUS", "3", 1);
    setenv("STANDIN_WRITES", ".prf", 1);
    Dispatch_Toolbar_Command(Command::Refinora);
    unsetenv("STANDIN_WRITES");
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"wrefx", "lamo"}}));
    EXPECT_EQ(Box_Texts("Error Message"), (std::vector<std::string>{"wrefx ended with exit status 3"}));
}

TEST_F(ToolbarRefinement, TheViewersOfTheMenu) {
    Code("lamo");
    Touch(work_ + "lamo.xy");
    Touch(work_ + "lamo1.scn");
    Touch(work_ + "lamo_1.scn");
    Touch(work_ + "lamo.cif");
    Touch(work_ + "lamo.vesta");
    Touch(work_ + "lamo.bin");
    Show_Profile_Plotter();
    Show_Profile_Old_Plotter();
    Show_Structure_Viewer();
    Show_Structure_Vesta();
    Show_Map_Viewer();
    Run_Map_Synthesis();
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"curvello", "lamo.xy"},
                                               {"curvello"},
                                               {"scenexa", "lamo1.scn"},
                                               {install_ + "VESTA", "lamo.vesta"},
                                               {"densmap", "lamo.bin"}}));
    EXPECT_EQ(Box_Texts("Error Message"), (std::vector<std::string>{"Sorry, good file for Curvello not found!"}));
    // Both profiles present: the .prf first.
    Script({});
    Touch(work_ + "lamo.prf");
    Touch(work_ + "lamo_1.prf");
    Show_Profile_Plotter();
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"curvello", "lamo.prf"}}));
}

#ifdef REFX_PROGRAM
// The console build runs the bundled example behind the console prefix, its standard input
// closed: the agreement factors of its summary are those of refx run by itself, and the data
// file that was there before the run is not shown as a result.
TEST_F(ToolbarRefinement, TheConsoleBuildRefinesTheBundledExample) {
    fs::remove(install_ + "refx");
    fs::create_symlink(REFX_PROGRAM, install_ + "refx");
    for (const char* file : {"pbso4.rcf", "pbso4.dat"}) {
        fs::copy_file(fs::path(REFX_EXAMPLES) / file, work_ + file);
        fs::create_directories(root_ / "direct");
        fs::copy_file(fs::path(REFX_EXAMPLES) / file, root_ / "direct" / file);
    }
    Console_Build();
    Settings().run_curvello_2006 = true;
    Code("pbso4");
    Gui::Set_Run_Launches_While_Scripted(true);
    Dispatch_Toolbar_Command(Command::Refinora);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"xterm", "-e", install_ + "refx", "pbso4", "pbso4", "lprompt"}}));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    fs::current_path(root_ / "direct");
    ASSERT_EQ(runtime::Run_Program_To_File({REFX_PROGRAM, "pbso4"}, (root_ / "direct" / "screen.txt").string()), "");
    const auto factors = [](const fs::path& summary) {
        std::vector<std::string> lines;
        for (const std::string& line : test_support::Read_Lines(summary))
            if (line.find("Rwp:") != std::string::npos || line.find("Bragg R-factor") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> from_toolbar = factors(root_ / "work" / "pbso4.sum");
    ASSERT_FALSE(from_toolbar.empty());
    EXPECT_EQ(from_toolbar, factors(root_ / "direct" / "pbso4.sum"));
}
#endif

}  // namespace
