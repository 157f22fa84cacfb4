// Whole jobs of the window build on the bundled example: the command line's job shows its
// banner and messages in the pane and draws the live plot after every cycle from the engine's
// pattern arrays; the stop-request file ends the cycles early or stops the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_program.hpp"
#include "refinement/window/window_program_record.hpp"
#include "tests/refinement/window/window_recorder.hpp"
#include "tests/support/files.hpp"
#include "tests/support/job_lock_holder.hpp"
#include "tests/support/rcf_switches.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Window;
using window_test::Recorder;

// The example in the scratch directory; ls2 replaces the Ls2 column when given.
void Prepare_Example(std::optional<int> ls2 = std::nullopt) {
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    std::ifstream in(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf");
    std::ofstream out("pbso4.rcf");
    std::string line;
    for (int k = 1; std::getline(in, line); ++k) {
        if (k == 6 && ls2) line = "   0   0   1   0   0   0" + std::string(ls2 < 0 ? "  " : "   ") +
                                  std::to_string(*ls2) + "   0   0   0   0   0   0   0   0   0   0";
        out << line << "\n";
    }
}

// REFINORA names the directory of the stop-request file while the object lives.
struct Install_Directory {
    explicit Install_Directory(const fs::path& dir) {
        const char* v = std::getenv("REFINORA");
        had_ = v != nullptr;
        if (v) old_ = v;
        ::setenv("REFINORA", dir.c_str(), 1);
    }
    ~Install_Directory() {
        if (had_) ::setenv("REFINORA", old_.c_str(), 1);
        else ::unsetenv("REFINORA");
    }
    bool had_ = false;
    std::string old_;
};

void Run_Command_Line(const std::vector<std::string>& words) {
    Install_Window_Build(Refinement_Model::Process_Job);
    Program.Shell.Working_Directory = fs::current_path().string() + "/";
    Dispatch_Command_Line(Refinement_Model::Process_Job, words);
    Refinement_Console::Close_All_Units();
}

TEST(Window_Job, CommandLineJobDrawsTheLivePlotAfterEveryCycle) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_job", true);
    Prepare_Example();
    Run_Command_Line({"\"pbso4.rcf\""});

    EXPECT_TRUE(Program.Shell.Job_Loaded);
    EXPECT_EQ(Program.Shell.Job_Code, "pbso4");
    EXPECT_EQ(Program.Shell.Data_File_Extension, ".dat");
    EXPECT_EQ(r.clears, 1);
    EXPECT_TRUE(r.Pane_Has(" =>  ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF"));
    EXPECT_TRUE(r.Pane_Has(" => Reading control file"));
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].text;

    // a job started from the window draws after every cycle, with the engine's arrays
    ASSERT_GE(r.pictures.size(), 2u);
    const Plot_Picture& last = r.pictures.back();
    ASSERT_EQ(last.Curves.size(), 3u);
    const Plot_Curve& observed = last.Curves[0];
    const Plot_Curve& calculated = last.Curves[1];
    const Plot_Curve& difference = last.Curves[2];
    EXPECT_EQ(observed.X.size(), 5501u);  // 10 to 120 in steps of 0.02
    EXPECT_FLOAT_EQ(observed.X.front(), 10.0f);
    EXPECT_EQ(calculated.Y.size(), observed.X.size());
    EXPECT_GT(*std::max_element(calculated.Y.begin(), calculated.Y.end()), 0.0f);
    // the difference curve runs below the pattern, around y minimum - 2 margins
    const Plot_Box& b = last.Box;
    const float base = b.Y_Min - 2.0f * b.Margin;
    std::vector<float> d = difference.Y;
    std::nth_element(d.begin(), d.begin() + std::ptrdiff_t(d.size() / 2), d.end());
    EXPECT_NEAR(d[d.size() / 2], base, b.Margin);
    // the view stays inside the pattern and ends before the second excluded region
    EXPECT_GE(b.X_Min, 10.0f);
    EXPECT_LE(b.X_Max, 118.0f);
    EXPECT_GT(b.X_Max, 117.0f);
    // the reflection marks of the phase, in the first row under the pattern
    ASSERT_GT(last.Lines.size(), 50u);
    for (const Plot_Segment& s : last.Lines) {
        EXPECT_EQ(s.Colour, Colour_Green);
        EXPECT_GT(s.X0, b.X_Min);
        EXPECT_LT(s.X0, b.X_Max);
        EXPECT_FLOAT_EQ(s.Y0, b.Y_Min - b.Margin / 4.0f);
    }
    EXPECT_EQ(last.Caption.rfind("Cycle:", 0), 0u) << last.Caption;
    // The Chi2 value and the file name stand apart.
    EXPECT_NE(last.Caption.find("     pbso4.dat"), std::string::npos) << last.Caption;
    EXPECT_EQ(last.X_Title, "2Theta");

    // the plot pane's messages after the job: a rubber band, the zoom, the full view again
    const std::size_t drawn = r.pictures.size();
    Plot_Pane_Response p = Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Left_Press, 0.3f, 0.3f);
    EXPECT_TRUE(p.Track_Pointer);
    EXPECT_TRUE(p.Show_Band);
    p = Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Pointer_Move, 0.4f, 0.6f);
    EXPECT_TRUE(p.Show_Band);
    EXPECT_FLOAT_EQ(p.Band_X0, 0.3f);
    EXPECT_FLOAT_EQ(p.Band_Y1, 0.6f);
    EXPECT_FALSE(p.Redrawn);
    p = Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Left_Release, 0.5f, 0.8f);
    EXPECT_FALSE(p.Track_Pointer);
    EXPECT_FALSE(p.Show_Band);
    ASSERT_TRUE(p.Redrawn);
    ASSERT_EQ(r.pictures.size(), drawn + 1);
    const Plot_Picture& zoomed = r.pictures.back();
    EXPECT_LT(zoomed.Box.X_Max - zoomed.Box.X_Min, b.X_Max - b.X_Min);
    // the redrawn curves are YC and Y - YC
    EXPECT_FLOAT_EQ(zoomed.Curves[1].Y[100], Refinement_Model::Pattern_Point_Arrays.YC(100, 0));
    EXPECT_FALSE(Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Exposed).Redrawn);
    EXPECT_TRUE(Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Right_Press).Redrawn);
    EXPECT_FLOAT_EQ(r.pictures.back().Box.X_Max, b.X_Max);
    EXPECT_TRUE(Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Resized).Redrawn);

    // before any job the pane's messages do nothing
    Program.Shell.Job_Loaded = false;
    EXPECT_FALSE(Handle_Plot_Pane(Refinement_Model::Process_Job, Plot_Pane_Event::Right_Press).Redrawn);
}

// The plot of a single-crystal job is captioned with its own Chi2 of integrated intensities
// and its last cycle, run alone or loaded after a powder job: the figures the job's summary
// and its pane give.
TEST(Window_Job, ASingleCrystalPlotShowsItsOwnChi2AndLastCycle) {
    const fs::path data = fs::path(REFINORA_EXAMPLES) / ".." / ".." / "tests" / "refinement" / "console" / "data" / "single_crystal";
    for (const bool after_powder : {false, true}) {
        SCOPED_TRACE(after_powder ? "loaded after a powder job" : "alone");
        Recorder r;
        test_support::Scratch_Directory dir("wrefx_sx_caption", true);
        if (after_powder) {
            Prepare_Example();
            Run_Command_Line({"pbso4.rcf"});
            ASSERT_FALSE(r.pictures.empty());
        }
        fs::create_directory("sx");
        for (const char* f : {"nacl_sx.rcf", "nacl_sx.int"}) fs::copy_file(data / f, fs::path("sx") / f);
        Install_Window_Build(Refinement_Model::Process_Job);
        r.file_answers.push_back((dir.path() / "sx" / "nacl_sx.rcf").string());
        const std::size_t pane_before = r.pane.size();
        ASSERT_TRUE(Handle_Menu_Command(Refinement_Model::Process_Job, Command_Load));
        Refinement_Console::Close_All_Units();
        ASSERT_TRUE(r.boxes.empty()) << r.boxes[0].text;
        ASSERT_FALSE(r.pictures.empty());

        // The job's own figures: the intensities' Chi2 of its summary, its cycles in the pane.
        std::string chi2;
        for (const std::string& line : test_support::Read_Lines(dir.path() / "sx" / "nacl_sx.sum"))
            if (const std::size_t at = line.find("Chi2(Intens):"); at != std::string::npos)
                chi2 = std::string(LTMD_Text_Utilities::Trim_Blanks(line.substr(at + 13)));
        ASSERT_FALSE(chi2.empty());
        const int cycles = int(std::count_if(r.pane.begin() + std::ptrdiff_t(pane_before), r.pane.end(),
                                             [](const std::string& l) { return l.find(">>> CYCLE:") != std::string::npos; }));
        ASSERT_GT(cycles, 1);
        const std::string caption = r.pictures.back().Caption;
        EXPECT_EQ(caption.rfind(runtime::Format("(A,I3)", "Cycle:", cycles), 0), 0u) << caption;
        EXPECT_NE(caption.find("Chi2:" + runtime::Format("(F10.3)", std::stof(chi2)) + "     nacl_sx.int"), std::string::npos)
            << caption << " against " << chi2;
        Program.Shell.Job_Loaded = false;
    }
}

// The job's own data file, found beside its control file, is no data file named on the command
// line: the output switches stay as the user wrote them, for the run and in the rewrite (Rcf 1),
// as refx keeps them. A data file named on the command line makes the run one of fewer outputs
// (no .sym, no .hkl) written back into the control file even with Rcf 0, and the rewrite still
// holds the user's own output switches (its Rcf 1 and Rpa -2 are the run's).
TEST(Window_Job, TheRewriteKeepsTheUsersOutputSwitches) {
    struct Case {
        std::vector<std::string> words;
        const char* rcf;
        bool named;
    };
    const Case cases[] = {
        {{"pbso4.rcf"}, "1", false},
        {{"pbso4.rcf", "pbso4.dat"}, "0", true},
        {{"\"pbso4\"", "\"pbso4.dat\""}, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        Recorder r;
        test_support::Scratch_Directory dir("wrefx_switches", true);
        Prepare_Example();
        std::vector<std::string> lines = test_support::Split_Lines(test_support::Read_File("pbso4.rcf"));
        // Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
        lines[5] = std::string("   0   0   1   1   ") + c.rcf + "   0   0   0   0   0   0   0   1   1   1   0   1";
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        test_support::Write_File("pbso4.rcf", text);
        const std::map<std::string, std::string> written = test_support::Control_File_Switches(text);
        Run_Command_Line(c.words);
        EXPECT_TRUE(Program.Shell.Job_Loaded);
        EXPECT_EQ(Refinement_Model::Process_Job.Job.Command_Line_Data_File, c.named);
        EXPECT_EQ(fs::exists("pbso4.sym"), !c.named);  // Sym 1
        EXPECT_EQ(fs::exists("pbso4.hkl"), !c.named);  // Hkl 1
        const std::string rewritten = test_support::Read_File("pbso4.rcf");
        EXPECT_NE(rewritten, text);  // written back
        std::map<std::string, std::string> got = test_support::Control_File_Switches(rewritten);
        // Ls2 aside: the example's "Pattern to plot" line makes it 4 in any run. A named data file
        // writes Rcf 1 and Rpa -2 back, so that a series chains its jobs.
        for (const auto& [name, value] : written)
            if (name != "Ls2" && (!c.named || (name != "Rcf" && name != "Rpa"))) EXPECT_EQ(got[name], value) << name;
        EXPECT_EQ(got["Rcf"], c.named ? "1" : c.rcf);
        EXPECT_EQ(got["Rpa"], c.named ? "-2" : "0");
    }
}

// A job run from the window takes the job's lock for its run: while another process runs the
// same control file the job is refused with a box and writes no listing; once that process has
// ended the job runs, and lets the lock go after it.
TEST(Window_Job, AJobTakesTheJobsLockForItsRun) {
    Recorder r;
    test_support::Scratch_Directory dir("wrefx_job_lock", true);
    Prepare_Example();
    test_support::Job_Lock_Holder other_run("pbso4.rcf");
    ASSERT_TRUE(other_run.Holding());
    Run_Command_Line({"pbso4.rcf"});
    EXPECT_TRUE(std::any_of(r.boxes.begin(), r.boxes.end(), [](const auto& box) {
        return box.text ==
               " => The control file pbso4.rcf is in use by another run of the job: this run is refused, nothing is written";
    }));
    EXPECT_FALSE(fs::exists("pbso4.out"));
    other_run.Release();

    Run_Command_Line({"pbso4.rcf"});
    EXPECT_TRUE(fs::exists("pbso4.out"));
    const test_support::Job_Lock_Holder after("pbso4.rcf");
    EXPECT_TRUE(after.Holding()) << "the job kept the lock";
}

TEST(Window_Job, StopRequestFileBetweenCycles) {
    test_support::Scratch_Directory dir("wrefx_stop", true);
    Install_Directory install(dir.path());

    // Ls2 -4: the file is read after each cycle; a finish request ends the cycles after the
    // first and the job finishes with its output
    {
        Recorder r;
        Prepare_Example(-4);
        std::ofstream("refinora.tmp") << "   REFINORA FINISH REQUIRED   \n";
        Run_Command_Line({"pbso4"});
        EXPECT_TRUE(r.Pane_Has(" => Termination forced by user at cycle       1"));
        EXPECT_TRUE(r.Pane_Has(" => The program proceeds with final calculations"));
        EXPECT_TRUE(r.Pane_Has(" => END"));
        EXPECT_EQ(r.pictures.size(), 1u);  // drawn after the one cycle that ran
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_TRUE(fs::exists("refinora.tmp"));  // left as it was
    }
    // the stop request ends the program after the box
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    {
        Recorder r;
        Prepare_Example(-4);
        std::ofstream("refinora.tmp") << "REFINORA STOP REQUIRED\n";
        EXPECT_THROW(Run_Command_Line({"pbso4"}), Refinement_Model::Refinement_Stop);
        Refinement_Console::Close_All_Units();
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, "REFINORA INTERRUPTED");
        EXPECT_EQ(r.boxes[0].title, "Stop/Warning Box");
        EXPECT_FALSE(r.Pane_Has(" => END"));
    }
    // Ls2 4: the file is not read
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    {
        Recorder r;
        Prepare_Example(4);
        std::ofstream("refinora.tmp") << "REFINORA STOP REQUIRED\n";
        Run_Command_Line({"pbso4"});
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_TRUE(r.Pane_Has(" => END"));
    }
}

}  // namespace
