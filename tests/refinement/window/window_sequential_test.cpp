// The window build's sequential mode: the command text, the numbering of the data files, the
// malformed command's stop, the dialog's cancel, and a whole series of jobs with its log, its
// summary lines and its copies.
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_sequential.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/output/save_decision.hpp"
#include "refinement/window/window_program.hpp"
#include "tests/refinement/window/window_recorder.hpp"
#include "tests/support/files.hpp"
#include "tests/support/job_lock_holder.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Window;
using window_test::Recorder;

void Touch(const std::string& name) { std::ofstream(name) << "x\n"; }

TEST(Window_Sequential, CommandText) {
    struct Case {
        const char* text;
        bool ok;
        const char* prefix;
        const char* extension;
        int first, last, count;
        std::array<bool, 5> flags;
        const char* temperature;  // nullptr: none
    };
    const Case cases[] = {
        {"run dat.xy 5 3", true, "dat", ".xy", 5, 3, 0, {}, nullptr},
        {"run dat 1 3", true, "dat", ".dat", 1, 3, 0, {}, nullptr},
        {"x d.v1.xye 1 3", true, "d.v1", ".xye", 1, 3, 0, {}, nullptr},  // the last point splits
        {"x d 1 2 yyyyn", true, "d", ".dat", 1, 2, 0, {true, true, true, true, false}, nullptr},
        {"x d 1 2 y y y y n", true, "d", ".dat", 1, 2, 0, {true, true, true, true, false}, nullptr},
        {"x d 1 2 nYnzY", true, "d", ".dat", 1, 2, 0, {false, true, false, false, true}, nullptr},
        {"x d 1 2 nnnnn 100", true, "d", ".dat", 1, 2, 100, {}, nullptr},
        {"x d 1 2 nnnnn 7 -temp  temps.txt ", true, "d", ".dat", 1, 2, 7, {}, "temps.txt"},
        // "-temp" after fewer than five flag characters is the option, never flags
        {"x d 1 2 -temp t.txt", true, "d", ".dat", 1, 2, 0, {}, "t.txt"},
        {"x d 1 2 y -temp t.txt", true, "d", ".dat", 1, 2, 0, {true, false, false, false, false}, "t.txt"},
        {"x d 1 2 Y N y -temp t.txt", true, "d", ".dat", 1, 2, 0, {true, false, true, false, false}, "t.txt"},
        {"x d 1 2 yyyyy 4 -temp ../T/temps", true, "d", ".dat", 1, 2, 4, {true, true, true, true, true}, "../T/temps"},
        {"x d 1 2 y -temp", false, "", "", 0, 0, 0, {}, nullptr},  // no file named
        {"x", false, "", "", 0, 0, 0, {}, nullptr},
        {"x d", false, "", "", 0, 0, 0, {}, nullptr},
        {"x d one 2", false, "", "", 0, 0, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        Program.Sequential_Save_Flags = {};
        const std::optional<Window_Sequential_Settings> s = Parse_Window_Sequential_Command(c.text);
        ASSERT_EQ(s.has_value(), c.ok) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->Code, "x" == std::string(c.text).substr(0, 1) ? "x" : "run") << c.text;
        EXPECT_EQ(s->Prefix, c.prefix) << c.text;
        EXPECT_EQ(s->Extension, c.extension) << c.text;
        EXPECT_EQ(s->First, c.first) << c.text;
        EXPECT_EQ(s->Last, c.last) << c.text;
        EXPECT_EQ(s->Start_Count, c.count) << c.text;
        EXPECT_EQ(Program.Sequential_Save_Flags, c.flags) << c.text;
        EXPECT_EQ(s->Temperature_File_Given, c.temperature != nullptr) << c.text;
        if (c.temperature) {
            EXPECT_EQ(s->Temperature_File_Name, c.temperature) << c.text;
        }
    }
    // the command form only sets flags: those of an earlier series stay
    Program.Sequential_Save_Flags = {true, false, false, false, false};
    ASSERT_TRUE(Parse_Window_Sequential_Command("x d 1 2 nynnn"));
    EXPECT_EQ(Program.Sequential_Save_Flags, (std::array<bool, 5>{true, true, false, false, false}));
    Program.Sequential_Save_Flags = {};
    EXPECT_EQ(Browse_Code_From_Path("/jobs/x.y.rcf"), "/jobs/x.y");
}

TEST(Window_Sequential, NumberWidthOfTheDataFiles) {
    test_support::Scratch_Directory dir("wrefx_width", true);
    struct Case {
        const char* what;
        std::vector<const char*> files;
        int first, last;
        int width;
        const char* last_tried;
    };
    const Case cases[] = {
        {"plain", {"run1.dat"}, 1, 10, 0, "run1.dat"},
        {"zero-padded to 4", {"run0001.dat", "run0010.dat"}, 1, 10, 4, "run0001.dat"},
        {"the smaller number counts", {"run0003.dat"}, 9, 3, 4, "run0003.dat"},
        {"none", {}, 1, 3, -1, "run01.dat"},
        // a series from 0 has the one digit it shows: padded names are looked for too
        {"zero plain", {"run0.dat"}, 0, 2, 0, "run0.dat"},
        {"zero padded", {"run000.dat"}, 0, 2, 3, "run000.dat"},
        {"eight digits: no padding tried", {}, 12345678, 12345679, -1, "run12345678.dat"},
    };
    for (const Case& c : cases) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        for (const char* f : c.files) Touch(f);
        Window_Sequential_Settings s;
        s.Prefix = "run";
        s.First = c.first;
        s.Last = c.last;
        std::string tried;
        EXPECT_EQ(Window_Number_Width(s, false, tried), c.width) << c.what;
        EXPECT_EQ(tried, c.last_tried) << c.what;
    }
    Window_Sequential_Settings s;
    s.Prefix = "run";
    std::string tried;
    EXPECT_EQ(Window_Number_Width(s, true, tried), 0);  // multi-pattern series: plain numbers
}

TEST(Window_Sequential, MalformedCommandStopsAndCancelledDialogSaysSo) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_bad", true);
    EXPECT_THROW(Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "x", false), Refinement_Model::Refinement_Stop);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Refinora stopped!");
    EXPECT_EQ(r.boxes[0].title, "Stop/Warning Box");
    ASSERT_FALSE(r.pane.empty());
    EXPECT_EQ(r.pane.back(), " =>  ==> Error in command line! cmd_line=x");

    r.pane.clear();
    EXPECT_THROW(Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "x d one 2", false), Refinement_Model::Refinement_Stop);
    EXPECT_EQ(r.pane.back(), " =>  ==> Error in command line! cmd_line=one 2");

    r.pane.clear();
    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "", false);  // the dialog is cancelled
    EXPECT_EQ(r.pane, (std::vector<std::string>{" =>  Sequential run of Refinora cancelled!"}));

    // no data file for the smallest number: the two lines and the error box, no job
    r.boxes.clear();
    r.pane.clear();
    std::ofstream("c.rcf") << "title\n";
    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "c run 1 3", false);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "Abnormal end... Illegal format of data files' names!: run01.dat");
    EXPECT_TRUE(r.Pane_Has(" =>  Command line: c run 1 3"));
    EXPECT_TRUE(r.Pane_Has(" =>  Initial file name: run1.dat"));
    EXPECT_TRUE(r.Pane_Has("Sequential Mode"));
    EXPECT_TRUE(fs::exists("c_init_save.rcf"));
    EXPECT_TRUE(fs::exists("c.log"));
}

TEST(Window_Sequential, SeriesRunsEveryExistingFile) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_series", true);
    Install_Window_Build(Refinement_Model::Process_Job);
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf", "pb.rcf");
    // The example writes no profile file: one left by an earlier job is what the PRF flag
    // saves under each data file's name.
    std::ofstream("pb.prf") << "profile\n";
    for (const char* n : {"d1.dat", "d3.dat"}) fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", n);

    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "pb d 1 3 ynnnn", false);
    Refinement_Console::Close_All_Units();

    // the pane: banner, run header, one summary line per processed file, the closing lines
    EXPECT_TRUE(r.Pane_Has("Sequential Mode"));
    EXPECT_TRUE(r.Pane_Has("-- Running Refinora (Version 5.60 - Jan2015-QXF) in sequential mode ..."));
    EXPECT_TRUE(r.Pane_Has(" =>  Command line: pb d 1 3 ynnnn"));
    std::vector<std::string> summaries;
    for (const std::string& l : r.pane)
        if (l.find("## Refinora processing") != std::string::npos) summaries.push_back(l);
    ASSERT_EQ(summaries.size(), 2u) << test_support::Read_File("pb.log");
    EXPECT_EQ(summaries[0].substr(0, 38), " =>      ## Refinora processing d1.dat");
    EXPECT_EQ(summaries[1].find("## Refinora processing d3.dat"), 9u);
    for (const std::string& s : summaries) {
        ASSERT_GE(s.size(), 74u);
        EXPECT_EQ(s.substr(62, 9), ": Chi2 = ") << s;  // column 60 of the line behind the mark
    }
    EXPECT_TRUE(r.Pane_Has(" => Number of processed files:       2"));
    EXPECT_TRUE(r.Pane_Has(" => Normal end...Details in pb.log file"));
    EXPECT_FALSE(r.Pane_Has("Reading control file"));  // the jobs' messages went to the log

    const std::string log = test_support::Read_File("pb.log");
    EXPECT_NE(log.find(" => Analysis of data files of code: d"), std::string::npos);
    EXPECT_NE(log.find("    between  numbers    1 and    3"), std::string::npos);
    EXPECT_NE(log.find(" => The code of the starting *.rcf file is:pb"), std::string::npos);
    EXPECT_NE(log.find("Reading control file"), std::string::npos);
    std::size_t dashes = 0;
    for (const std::string& l : test_support::Split_Lines(log)) dashes += l == std::string(80, '-');
    EXPECT_EQ(dashes, 2u);

    EXPECT_TRUE(fs::exists("pb_init_save.rcf"));
    EXPECT_FALSE(fs::exists("pb.out"));
    EXPECT_FALSE(fs::exists("pb.sum"));
    EXPECT_TRUE(fs::exists("d1.prf"));
    EXPECT_TRUE(fs::exists("d3.prf"));
    EXPECT_FALSE(fs::exists("d2.prf"));
    EXPECT_EQ(Refinement_Output::Sequential_Files_Processed, 2);
    EXPECT_EQ(Refinement_Console::Screen_Unit, Refinement_Console::Standard_Output_Unit);
    Program.Sequential_Save_Flags = {};
}

// The command line "wrefx seq pb d 1 3 y -temp temps.txt" (one switch before "-temp") runs the
// series with the temperatures of its file.
TEST(Window_Sequential, SeriesReadsTheTemperatureFileAfterFewSwitches) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_series_temperatures", true);
    Install_Window_Build(Refinement_Model::Process_Job);
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf", "pb.rcf");
    for (const char* n : {"d1.dat", "d3.dat"}) fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", n);
    std::ofstream("temps.txt") << "d1.dat TSAMP 295.5\nd3.dat TSAMP 10.25\n";
    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "pb d 1 3 y -temp temps.txt", false);
    Refinement_Console::Close_All_Units();
    EXPECT_TRUE(r.Pane_Has(" => Number of processed files:       2"));
    const std::string log = test_support::Read_File("pb.log");
    EXPECT_NE(log.find("is   295.50"), std::string::npos) << log;
    EXPECT_NE(log.find("is    10.25"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to read the temperature"), std::string::npos);
    Program.Sequential_Save_Flags = {};
}

// A window series takes the job's lock for its time: while another process runs the job the
// series is refused with a box and writes nothing (no log, no copy); once run, it lets the lock
// go. A copy of a result that is a hard link to a later data file of the series is refused and
// the data file stays.
TEST(Window_Sequential, TheSeriesTakesTheJobsLockAndGuardsItsInputs) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_series_lock", true);
    Install_Window_Build(Refinement_Model::Process_Job);
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf", "pb.rcf");
    std::ofstream("pb.prf") << "profile\n";
    for (const char* n : {"d1.dat", "d3.dat"}) fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", n);
    const std::string data = test_support::Read_File("d3.dat");
    test_support::Job_Lock_Holder other_run("pb.rcf");
    ASSERT_TRUE(other_run.Holding());
    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "pb d 1 3 ynnnn", false);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text,
              " => The control file pb.rcf is in use by another run of the job: this run is refused, nothing is written");
    EXPECT_FALSE(fs::exists("pb.log"));
    EXPECT_FALSE(fs::exists("pb_init_save.rcf"));
    EXPECT_FALSE(fs::exists("d1.prf"));
    other_run.Release();

    fs::create_hard_link("d3.dat", "d1.prf");
    runtime::Clear_Failed_Writes();
    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "pb d 1 3 ynnnn", false);
    Refinement_Console::Close_All_Units();
    EXPECT_TRUE(r.Pane_Has(" => Number of processed files:       2"));
    EXPECT_EQ(test_support::Read_File("d3.dat"), data);
    EXPECT_EQ(runtime::First_Failed_Write(), "the output d1.prf is the input file d3.dat: it is not written over");
    const test_support::Job_Lock_Holder after("pb.rcf");
    EXPECT_TRUE(after.Holding()) << "the series kept the lock";
    runtime::Clear_Failed_Writes();
    Program.Sequential_Save_Flags = {};
}

TEST(Window_Sequential, DialogFormTakesTheAnswersWhole) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_dialog", true);
    Install_Window_Build(Refinement_Model::Process_Job);
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf", "pb.rcf");
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", "scan000.dat");
    Sequential_Options o;
    o.Code = "pb";
    o.Data_Code = "scan";
    o.Extension = "";  // blank: ".dat"
    o.First = 0;
    o.Last = 0;
    o.Save = {false, false, false, false, true};
    r.sequential_answers.push_back(o);
    Run_Window_Sequential_Mode(Refinement_Model::Process_Job, "", false);
    Refinement_Console::Close_All_Units();

    // the series from 0 finds its zero-padded file; no start copy and no command line shown
    EXPECT_TRUE(r.Pane_Has(" =>      ## Refinora processing scan000.dat")) << test_support::Read_File("pb.log");
    EXPECT_FALSE(r.Pane_Has("Command line:"));
    EXPECT_FALSE(fs::exists("pb_init_save.rcf"));
    EXPECT_EQ(Program.Sequential_Save_Flags, o.Save);
    EXPECT_EQ(Refinement_Output::Sequential_Option_Letters, "nnnny");
    Program.Sequential_Save_Flags = {};
}

}  // namespace
