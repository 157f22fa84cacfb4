// Runs of the refinement program from the plotter, with the scripted person: the head of the
// control file, the argument vector and folder of the run, the copy of a .new file, the profile
// file the run leaves (only a new one counts), the sequential dialog's arguments, and a real
// run of the console program on the bundled example whose profile comes into the main window.
#include "plotter/io/refinement_runs.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/plotter/io/prf_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_launch.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;
using Arguments = std::vector<std::string>;

Gui::Scripted_Answer File_Answer(const std::string& file) {
    Gui::Scripted_Answer answer;
    answer.file = file;
    return answer;
}
Gui::Scripted_Answer Dialog_Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    answer.fields = std::move(fields);
    return answer;
}
Gui::Message Button_Message(int dialog, int button) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Button;
    m.dialog = dialog;
    m.value = button;
    return m;
}
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A control file whose head asks for a data file (a single-pattern refinement).
const std::string Single_Pattern = "PbSO4\n!Job Npr Nph\n   0   7   1\n!\n!Ipr\n   0\n";
// A multi-pattern control file: "NPATT" on its third line.
const std::string Multi_Pattern = "Two patterns\n!\nNPATT 2 1 1\n!Job Npr\n   0   7\n";

class RefinementRuns : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui::Set_Scripted_Launch_Exit_Code(0);
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        start_ = fs::current_path();
        fs::create_directories(run_);
        run_ = fs::canonical(run_);
        auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
        environment.Refinement_Exe = "wrefx";
        Set_Program_Command(environment.Console_Prefix, "xterm -e", Console_Prefix_Width);
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Run_Launches_While_Scripted(false);
        Gui_Test::Drain_Messages();
        fs::current_path(start_);
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // A stand-in refinement program, of the window build by its name: it copies a profile file
    // to the name given, so a test decides what the run leaves.
    std::string Fake_Program(const fs::path& source, const fs::path& target) {
        const fs::path program = dir_.path() / "wfake_refinement";
        Write(program, "#!/bin/sh\ncp '" + source.string() + "' '" + target.string() + "'\n");
        ::chmod(program.c_str(), 0755);
        return program.string();
    }
    test_support::Scratch_Directory dir_{"refinement_runs"};
    fs::path run_ = dir_.path() / "run dir";  // a folder with a blank
    fs::path start_;
};

// ---- the head of the control file -------------------------------------------------------

TEST_F(RefinementRuns, TheHeadOfTheControlFileSaysWhetherADataFileIsNeeded) {
    struct Case {
        std::string name, text;
        bool readable, needs_data;
    };
    const std::vector<Case> cases = {
        {"single", Single_Pattern, true, true},
        {"npatt", Multi_Pattern, true, false},
        {"npatt_on_line_5", "a\nb\nc\nd\nNPATT 2\n", true, true},
        {"npatt_in_the_title", "COMM tests of NPATT\n! comment\n!Job Npr\n   0   7\n", true, true},
        {"calculation", "x\n!Job Npr\n   2   7\n!\n", true, false},
        {"calculation_negative", "x\r\n!Job Npr\r\n  -3   7\r\n!\r\n", true, false},
        {"job_1", "x\n!Job Npr\n   1   7\n!\n", true, true},
        // "!Job" beyond the sixth line is not looked at.
        {"job_late", "1\n2\n3\n4\n5\n6\n!Job\n   2\n", true, true},
        {"job_on_line_6", "1\n2\n3\n4\n5\n!Job\n   3\n", true, false},
        {"three_lines", "a\nb\nc\n", false, true},
        {"empty", "", false, true},
        {"job_without_number", "x\n!Job Npr\n  Npr\n!\n", false, true},
        {"job_on_last_line", "a\nb\nc\nd\ne\n!Job\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = run_ / (c.name + ".rcf");
        Write(file, c.text);
        const Control_File_Head head = Read_Control_File_Head(file.string());
        EXPECT_EQ(head.readable, c.readable);
        if (c.readable) {
            EXPECT_EQ(head.needs_data_file, c.needs_data);
        } else {
            EXPECT_FALSE(head.problem.empty());
        }
    }
    EXPECT_FALSE(Read_Control_File_Head((run_ / "missing.rcf").string()).readable);
    // The suite's own example asks for its data file.
    const Control_File_Head example = Read_Control_File_Head(std::string(REFX_EXAMPLES) + "/pbso4.rcf");
    EXPECT_TRUE(example.readable);
    EXPECT_TRUE(example.needs_data_file);
}

// ---- the run's argument vector --------------------------------------------------------------

struct Launch_Case {
    std::string name;
    std::string executable;
    std::string chosen;             // the control file chosen, in the run folder
    std::string text;               // its contents
    std::vector<std::string> data;  // data files beside it
    std::vector<Gui::Scripted_Answer> more;  // answers after the control-file dialog
    Arguments arguments;
    std::string last_data;          // Current_Data_File afterwards, in the run folder ("" none)
};

TEST_F(RefinementRuns, TheRunStartsByArgumentVectorInTheControlFilesFolder) {
    const fs::path elsewhere = dir_.path() / "other data";
    fs::create_directories(elsewhere);
    Write(elsewhere / "obs.xy", "x");
    const std::vector<Launch_Case> cases = {
        {"window_dat", "wrefx", "pbso4.rcf", Single_Pattern, {"pbso4.dat"}, {}, {"wrefx", "pbso4", "pbso4"}, "pbso4.dat"},
        // Both present: the .dat file is the one remembered.
        {"window_dat_and_int", "wrefx", "pbso4.rcf", Single_Pattern, {"pbso4.dat", "pbso4.int"}, {},
         {"wrefx", "pbso4", "pbso4"}, "pbso4.dat"},
        {"window_int", "wrefx", "pbso4.rcf", Single_Pattern, {"pbso4.int"}, {}, {"wrefx", "pbso4", "pbso4"}, "pbso4.int"},
        // The console build runs behind the prefix and waits for Enter at its end.
        {"console_dat", "refx", "pbso4.rcf", Single_Pattern, {"pbso4.dat"}, {},
         {"xterm", "-e", "refx", "pbso4", "pbso4", "lprompt"}, "pbso4.dat"},
        // A code with a blank stays one argument; a multi-pattern job names no data file, and
        // the console build then has the code in the data file's place.
        {"console_npatt_blank", "refx", "two banks.rcf", Multi_Pattern, {}, {},
         {"xterm", "-e", "refx", "two banks", "two banks", "lprompt"}, ""},
        {"window_npatt", "wrefx", "two banks.rcf", Multi_Pattern, {}, {}, {"wrefx", "two banks"}, ""},
        // Neither data file: the one chosen, by its path when it is not beside the control file.
        {"window_chosen_elsewhere", "wrefx", "pbso4.rcf", Single_Pattern, {}, {File_Answer((elsewhere / "obs.xy").string())},
         {"wrefx", "pbso4", (elsewhere / "obs.xy").string()}, (elsewhere / "obs.xy").string()},
        {"window_chosen_beside", "wrefx", "pbso4.rcf", Single_Pattern, {"obs.xy"}, {File_Answer("obs.xy")},
         {"wrefx", "pbso4", "obs.xy"}, "obs.xy"},
    };
    for (const Launch_Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(run_);
        fs::create_directories(run_);
        Write(run_ / c.chosen, c.text);
        for (const std::string& data : c.data) Write(run_ / data, "data");
        Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe = c.executable;
        LTMD_Messages::Reset_Headless_Messages();
        fs::current_path(dir_.path());
        std::deque<Gui::Scripted_Answer> answers{File_Answer((run_ / c.chosen).string())};
        // A data file given by its name alone is looked for in the folder the dialog shows.
        for (Gui::Scripted_Answer a : c.more) {
            if (!a.file.empty() && a.file.find('/') == std::string::npos) a.file = (run_ / a.file).string();
            answers.push_back(a);
        }
        Gui::Install_Script({}, answers);
        bool status = false;
        Run_Refinement_On_Rcf(status);
        ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
        EXPECT_EQ(Gui::Recorded().launches[0], c.arguments);
        EXPECT_EQ(Gui::Recorded().launch_folders[0], run_.string());
        const std::string code = c.chosen.substr(0, c.chosen.rfind('.'));
        EXPECT_EQ(Shared_State().Current_Control_File, (run_ / (code + ".rcf")).string());
        if (!c.last_data.empty()) {
            EXPECT_EQ(Shared_State().Current_Data_File, c.last_data.front() == '/' ? c.last_data : (run_ / c.last_data).string());
        }
        // The scripted launch wrote nothing: there is no profile to show.
        EXPECT_TRUE(status);
        EXPECT_EQ(Shared_State().nperfiles, 0);
        EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"PRF File not found"}));
        // The control file's dialog makes its folder the current one.
        EXPECT_EQ(fs::current_path(), run_);
        Gui::Remove_Script();
    }
}

TEST_F(RefinementRuns, ANewControlFileIsCopiedWholeOverTheRcfBeforeTheRun) {
    Write(run_ / "pbso4.rcf", "the old control file\n");
    Write(run_ / "pbso4.new", Single_Pattern);
    Write(run_ / "pbso4.dat", "data");
    Gui::Install_Script({}, {File_Answer((run_ / "pbso4.new").string())});
    bool status = false;
    Run_Refinement_On_Rcf(status);
    EXPECT_EQ(Read(run_ / "pbso4.rcf"), Single_Pattern);
    EXPECT_TRUE(test_support::No_Temporary_Files(run_ / "pbso4.rcf"));
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (Arguments{"wrefx", "pbso4", "pbso4"}));
    EXPECT_EQ(Shared_State().Current_Control_File, (run_ / "pbso4.rcf").string());
}

TEST_F(RefinementRuns, NothingRunsWhenADialogIsCancelledOrTheControlFileCannotBeUsed) {
    Write(run_ / "pbso4.rcf", Single_Pattern);
    Write(run_ / "short.rcf", "a\nb\n");
    Write(run_ / "noext", Single_Pattern);
    Shared_State().Current_Control_File = "/earlier/job.rcf";
    struct Case {
        std::string name;
        std::vector<Gui::Scripted_Answer> answers;
        std::string error;  // the box's text ("" none)
    };
    const std::vector<Case> cases = {
        {"control_cancelled", {File_Answer("")}, ""},
        {"data_cancelled", {File_Answer((run_ / "pbso4.rcf").string()), File_Answer("")}, ""},
        {"missing", {File_Answer((run_ / "gone.rcf").string())},
         "Unable to read the control file: " + (run_ / "gone.rcf").string() + "\rthe file cannot be opened"},
        {"short", {File_Answer((run_ / "short.rcf").string())},
         "Unable to read the control file: " + (run_ / "short.rcf").string() + "\rthe file ends before its fourth line"},
        {"no_extension", {File_Answer((run_ / "noext").string())},
         "The control file has no extension: " + (run_ / "noext").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, {c.answers.begin(), c.answers.end()});
        bool status = false;
        Run_Refinement_On_Rcf(status);
        EXPECT_TRUE(status);
        EXPECT_TRUE(Gui::Recorded().launches.empty());
        EXPECT_EQ(Error_Texts(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        Gui::Remove_Script();
    }
    // The first dialog starts at the last control file.
    EXPECT_EQ(Shared_State().Current_Control_File, "/earlier/job.rcf");
}

// ---- what the run leaves --------------------------------------------------------------------

TEST_F(RefinementRuns, OnlyAProfileFileWrittenByTheRunIsShown) {
    const fs::path fixture = dir_.path() / "fixture.prf";
    Prf_Test::Write(fixture, Prf_Test::Text(Prf_Test::Pattern(40)));
    Write(run_ / "job.rcf", Multi_Pattern);
    struct Case {
        std::string name;
        std::string target;  // what the program writes, in the run folder
        bool stale_prf;      // job.prf of an earlier run is present
        std::string read;    // the file read ("" none)
    };
    const std::vector<Case> cases = {
        {"prf", "job.prf", false, "job.prf"},
        {"prf_over_stale", "job.prf", true, "job.prf"},
        // A multi-pattern job writes the file of its first pattern.
        {"first_pattern", "job_1.prf", false, "job_1.prf"},
        {"first_pattern_beside_stale", "job_1.prf", true, "job_1.prf"},
        // The run writes nothing of its own: the earlier file is not its result.
        {"only_stale", "job.log", true, ""},
        {"nothing", "job.log", false, ""},
    };
    Gui::Set_Run_Launches_While_Scripted(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        for (const char* name : {"job.prf", "job_1.prf", "job.log"}) fs::remove(run_ / name);
        if (c.stale_prf) {
            Prf_Test::Write(run_ / "job.prf", Prf_Test::Text(Prf_Test::Pattern(7)));
            // An earlier moment than the run's, on every file system's clock.
            fs::last_write_time(run_ / "job.prf", fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe = Fake_Program(fixture, run_ / c.target);
        Gui::Install_Script({}, {File_Answer((run_ / "job.rcf").string())});
        bool status = true;
        Run_Refinement_On_Rcf(status);
        ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
        EXPECT_EQ(status, c.read.empty());
        if (c.read.empty()) {
            EXPECT_EQ(Shared_State().nperfiles, 0);
            ASSERT_EQ(Error_Texts().size(), 1u);
            EXPECT_EQ(Error_Texts()[0].rfind("PRF File not found", 0), 0u);
        } else {
            EXPECT_TRUE(Error_Texts().empty());
            ASSERT_EQ(Shared_State().nperfiles, 1);
            EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, c.read);
            EXPECT_EQ(Shared_State().Profile_Data[0].Point_Count, 40);
        }
        Gui::Remove_Script();
    }
}

TEST_F(RefinementRuns, AnUnreadableProfileFileOrAFailedStartIsSaidAndGivesThePositionBack) {
    Write(run_ / "job.rcf", Multi_Pattern);
    const fs::path junk = dir_.path() / "junk.prf";
    Write(junk, "this is no profile file\n1 2 3\n");
    Gui::Set_Run_Launches_While_Scripted(true);
    Shared_State().nperfiles = 1;  // a profile already shown keeps its place
    Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe = Fake_Program(junk, run_ / "job.prf");
    Gui::Install_Script({}, {File_Answer((run_ / "job.rcf").string())});
    bool status = false;
    Run_Refinement_On_Rcf(status);
    EXPECT_TRUE(status);
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"Unknown PRF Format"}));
    Gui::Remove_Script();

    LTMD_Messages::Reset_Headless_Messages();
    Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe = (dir_.path() / "wnot_installed").string();
    Gui::Install_Script({}, {File_Answer((run_ / "job.rcf").string())});
    Run_Refinement_On_Rcf(status);
    EXPECT_TRUE(status);
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"Program not installed: " + (dir_.path() / "wnot_installed").string()}));
}

// The console program itself, on the bundled example in a folder with a blank: it runs to its
// end, and its new profile file becomes the main window's profile with its reflections.
TEST_F(RefinementRuns, TheConsoleProgramRefinesTheExampleAndItsProfileIsShown) {
    std::string rcf = Read(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    // Three cycles, and a profile file (Prf 3) at the end.
    const std::size_t cycles = rcf.find("\n  10  0.01");
    ASSERT_NE(cycles, std::string::npos);
    rcf.replace(cycles + 1, 4, "   3");
    const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    const std::size_t at = rcf.find(flags);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at, flags.size(), "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0");
    Write(run_ / "pbso4.rcf", rcf);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", run_ / "pbso4.dat");

    auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
    environment.Refinement_Exe = REFX_PROGRAM;
    Set_Program_Command(environment.Console_Prefix, "", Console_Prefix_Width);
    Gui::Set_Run_Launches_While_Scripted(true);
    Gui::Install_Script({}, {File_Answer((run_ / "pbso4.rcf").string())});
    bool status = true;
    Run_Refinement_On_Rcf(status);
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (Arguments{REFX_PROGRAM, "pbso4", "pbso4", "lprompt"}));
    EXPECT_TRUE(Error_Texts().empty()) << Error_Texts().front();
    ASSERT_FALSE(status);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_TRUE(fs::exists(run_ / "pbso4.prf"));
    const Diffraction_Pattern& profile = Shared_State().Profile_Data[0];
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "pbso4.prf");
    EXPECT_EQ(Shared_State().Profile_Files[0].Kind, "PRF");
    EXPECT_EQ(profile.Scattering_Variable, "2theta");
    EXPECT_GT(profile.Point_Count, 4000);
    // The example's excluded regions and PbSO4's reflections come with it.
    EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_Count, 2);
    EXPECT_GT(Shared_State().Profile_Files[0].Reflection_Count, 100);
    // The calculated curve follows the observed one: the refined profile, not a blank file.
    double observed = 0.0, calculated = 0.0;
    for (int i = 0; i < profile.Point_Count; ++i) {
        observed += profile.Y[static_cast<std::size_t>(i)];
        calculated += profile.Y_Calc[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(calculated / observed, 1.0, 0.1);

    // The main window then shows it as its refinement profile.
    Shared_State().Prf_Loaded = true;
    const int remakes = Shared_State().Plot_Remake_Count;
    Plot_ReMake();
    EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes + 1);
    EXPECT_EQ(Shared_State().ProfilePRFactive, 1);
}

// ---- the sequential run's dialog ---------------------------------------------------------

TEST_F(RefinementRuns, TheSequentialDialogGivesOneArgumentPerWord) {
    struct Case {
        std::string name;
        std::vector<std::pair<int, std::string>> fields;
        Arguments arguments;
    };
    const std::vector<Case> cases = {
        {"no_temperatures",
         {{1326, "/data/my runs/pbso4"}, {1407, "pbso4_.dat"}, {1401, "3"}, {1402, "12"}, {1403, "1"}, {1710, "1"}},
         {"cyc", "/data/my runs/pbso4", "pbso4_.dat", "3", "12", "Y", "N", "N", "N", "Y"}},
        {"temperatures",
         {{1326, "job"}, {1407, "run"}, {1401, "1"}, {1402, "5"}, {1404, "1"}, {1405, "1"}, {1406, "1"}, {1674, " temps.txt "}},
         {"cyc", "job", "run", "1", "5", "N", "Y", "Y", "Y", "N", "-temp", "temps.txt"}},
        // Blank fields give no argument.
        {"blank", {{1326, "  "}, {1407, ""}}, {"cyc", "1", "1", "N", "N", "N", "N", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::Install_Script({}, {Dialog_Answer(1, c.fields)});
        Arguments arguments{"left over"};
        bool status = true;
        std::string message;
        Select_Rcf_And_Temperature_Files(arguments, status, message);
        EXPECT_FALSE(status);
        EXPECT_EQ(message, " ");
        EXPECT_EQ(arguments, c.arguments);
        Gui::Remove_Script();
    }
    Gui::Install_Script({}, {Dialog_Answer(2, {{1326, "job"}})});
    Arguments arguments;
    bool status = false;
    std::string message;
    Select_Rcf_And_Temperature_Files(arguments, status, message);
    EXPECT_TRUE(status);
    EXPECT_EQ(message, "Cancelled");
    EXPECT_TRUE(arguments.empty());
}

TEST_F(RefinementRuns, TheSelectButtonsFillTheCodeAndTheTemperatureFileName) {
    const fs::path temperatures = dir_.path() / "temps dir";
    fs::create_directories(temperatures);
    Write(run_ / "pbso4.rcf", Single_Pattern);
    Write(temperatures / "t.list.dat", "10 20");
    // Select RCF file, then Select Temperature file, then OK; the main window's expose between
    // them is repainted and changes nothing.
    Gui::Message expose;
    expose.kind = Gui::Message_Kind::Expose;
    Gui::Install_Script({expose, Button_Message(151, 1711), Button_Message(151, 1)},
                        {Dialog_Answer(1400, {{1407, "pbso4"}}), File_Answer((run_ / "pbso4.rcf").string()),
                         File_Answer((temperatures / "t.list.dat").string())});
    const int refreshes = Shared_State().Plot_Refresh_Count;
    Arguments arguments;
    bool status = true;
    std::string message;
    Select_Rcf_And_Temperature_Files(arguments, status, message);
    EXPECT_FALSE(status);
    EXPECT_EQ(arguments, (Arguments{"cyc", (run_ / "pbso4").string(), "pbso4", "1", "1", "N", "N", "N", "N", "N",
                                    "-temp", "t.list.dat"}));
    EXPECT_EQ(Shared_State().Plot_Refresh_Count, refreshes + 1);
    // The program reads the temperature file by its name, in the folder last chosen.
    EXPECT_EQ(fs::current_path(), temperatures);
}

}  // namespace
