// The job driver on whole control files in a scratch directory: the order of a job (header,
// reading, set-up, cycles or search, final output, closing lines), the failures that stop it,
// the per-pattern numbering of multi-pattern jobs, and a "starting" job that keeps its own
// control file. The cycles and searches are stand-ins that record their calls.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/calc/rigid_body_listing.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Cycle::Job_Routines;

const char* const Dimensions = "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// What the stand-ins saw.
struct Calls {
    std::vector<std::string> order;
    int npar = -1;
    int nre = -1;
    int end_flag = 0;  // what the cycles return
    bool numbering_at_cycles = false;
    Refinement_Setup::Structure_Factor_Function profile_matching = nullptr;
    int remembered_cycle = 0;  // the rigid bodies' remembered cycle when the cycles start
    int phases_set_up = -1;    // rigid-body phases marked as set up then
};
Calls* calls = nullptr;
int clock_readings = 0;  // the clock reads the start time first, then the later time
int count_readings = 0;  // the run-time count: the start, then 90.5 seconds later

void Cycles(Refinement_Model::Refinement_Job&, int& end_flag, int npar) {
    calls->order.push_back("cycles");
    calls->npar = npar;
    calls->numbering_at_cycles = Job_File_State.Pattern_File_Numbering;
    calls->profile_matching = Refinement_Setup::Profile_Matching_Structure_Factor;
    calls->remembered_cycle = Refinement_Calc::Rigid_Body_Model.Remembered_Cycle;
    calls->phases_set_up = 0;
    for (const int done : Refinement_Calc::Rigid_Body_Model.Rigid_Body_Setup_Done) calls->phases_set_up += done;
    end_flag = calls->end_flag;
}
void Annealing(Refinement_Model::Refinement_Job&, int pattern, int nre) {
    EXPECT_EQ(pattern, 1);
    calls->order.push_back("annealing");
    calls->nre = nre;
}
void Monte_Carlo(Refinement_Model::Refinement_Job&, int pattern) {
    EXPECT_EQ(pattern, 1);
    calls->order.push_back("monte carlo");
}
void Final(Refinement_Model::Refinement_Job&, int phases) {
    EXPECT_EQ(phases, 16);
    calls->order.push_back("final");
}

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (ch != '\r') {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Replace_Line(const std::string& text, int number, const std::string& line) {
    std::vector<std::string> lines = Lines_Of(text);
    lines[std::size_t(number - 1)] = line;
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

struct Job_Run {
    std::vector<std::string> screen, listing, summary;
    bool stopped = false;
};

struct Job_Driver : ::testing::Test {
    Calls c;
    Refinement_Cycle::Job_Routine_Table saved = Job_Routines;
    void SetUp() override {
        calls = &c;
        Job_Routines = {Annealing, Monte_Carlo, Final, Cycles};
        // 19 December 2026, 10:00:00 at the start, 10:01:30.5 at every later reading; the run-time
        // count moves by the same 90.5 seconds.
        clock_readings = 0;
        count_readings = 0;
        Refinement_Model::Process_Settings.Job_Clock_Source = [] {
            return ++clock_readings == 1 ? Refinement_Cycle::Date_Time_Values{2026, 12, 19, 60, 10, 0, 0, 0}
                                   : Refinement_Cycle::Date_Time_Values{2026, 12, 19, 60, 10, 1, 30, 500};
        };
        Refinement_Model::Process_Settings.Job_Elapsed_Source = [] {
            return ++count_readings == 1 ? std::int64_t(4000) : std::int64_t(94500);
        };
    }
    void TearDown() override {
        Job_Routines = saved;
        Refinement_Model::Process_Settings.Job_Clock_Source = nullptr;
        Refinement_Model::Process_Settings.Job_Elapsed_Source = nullptr;
        Screen_Message_Flavour = Screen_Flavour::Console;
        Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
        for (int u = 1; u <= 40; ++u)
            if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
        Deallocate_Refinement_Arrays(Process_Job);
        calls = nullptr;
    }

    // Runs the job of `rcf` (a fixture, or `text` under its name) with its companions in a
    // scratch directory.
    Job_Run Run(const std::string& rcf, const std::vector<std::string>& companions,
                const std::optional<std::string>& text = std::nullopt, int mode = 0, bool write_rcf = true) {
        Job_Run run;
        clock_readings = 0;
        const std::string code = fs::path(rcf).stem().string();
        test_support::Scratch_Directory dir("job_driver_" + code, true);
        std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
        // A companion "a:b" is fixture a copied under the name b.
        for (const std::string& f : companions) {
            const std::size_t colon = f.find(':');
            const std::string from = f.substr(0, colon);
            const std::string to = colon == std::string::npos ? fs::path(f).filename().string() : f.substr(colon + 1);
            fs::copy_file(fs::path(REFINORA_RCF_DATA) / from, dir.path() / to);
        }
        const std::string control = code + (mode == 1 ? ".new" : ".rcf");
        if (write_rcf) {
            if (text) std::ofstream(dir.path() / control, std::ios::binary) << *text;
            else fs::copy_file(fs::path(REFINORA_RCF_DATA) / rcf, dir.path() / control);
        }
        const std::string before = test_support::Read_File(dir.path() / control);

        // The job as the console program runs it.
        {
            Screen_Message_Capture screen;
            run.stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(code, mode, 1).has_value();
            run.screen = screen.Lines();
        }
        Answer_Line_Source = nullptr;
        for (int u = 1; u <= 40; ++u)
            if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
        run.listing = Lines_Of(test_support::Read_File(dir.path() / (code + ".out")));
        run.summary = Lines_Of(test_support::Read_File(dir.path() / (code + ".sum")));
        control_after = test_support::Read_File(dir.path() / control);
        control_before = before;
        return run;
    }
    std::string control_before, control_after;

    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::size_t Index(const std::vector<std::string>& lines, const std::string& line) {
        return std::size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

// One X-ray job from its header to its last line: the header, the stamp and code lines of the
// listing and the summary, the set-up between them and the closing lines; on the screen the
// START and END lines without a blank after "Date:".
TEST_F(Job_Driver, WholeJobInOrder) {
    const Job_Run run = Run("xray_one_phase.rcf", {"xray_one_phase.dat"});
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(c.order, (std::vector<std::string>{"cycles", "final"}));
    EXPECT_EQ(c.npar, 22);
    EXPECT_FALSE(c.numbering_at_cycles);
    EXPECT_EQ(c.profile_matching, &Refinement_Calc::Nuclear_Structure_Factors);

    const std::string stars = "        " + std::string(58, '*');
    const std::vector<std::string> head = {
        "",
        "",
        stars,
        "        ** PROGRAM REFINORA (Version 5.60 - Jan2015-QXF)        **",
        stars,
        "                       M U L T I -- P A T T E R N                 ",
        "            Rietveld, Profile Matching & Integrated Intensity     ",
        "                 Refinement of X-ray and/or Neutron Data",
        "",
        "",
        "    Date: 19/12/2026  Time: 10:01:30.500                              ",
        "",
        " => RCF file code: xray_one_phase",
    };
    for (const auto* file : {&run.listing, &run.summary}) {
        ASSERT_GE(file->size(), head.size() + 5);
        EXPECT_EQ(std::vector<std::string>(file->begin(), file->begin() + std::ptrdiff_t(head.size())), head);
        const std::vector<std::string> tail(file->end() - 6, file->end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            "", " ", "              CPU Time:    90.500 seconds",
                            "                            1.508 minutes", "",
                            " => Run finished at:     Date: 19/12/2026  Time: 10:01:30.500                              "}));
    }
    EXPECT_EQ(head[3].size(), 66u);
    // The set-up wrote between them.
    EXPECT_TRUE(Has(run.listing, " => Number of cycles:   15"));

    const auto& s = run.screen;
    const std::size_t start = Index(s, " => START Date:19/12/2026  Time => 10:01:30.500");
    ASSERT_LT(start, s.size());
    EXPECT_EQ(s[start - 1], "  ");
    EXPECT_LT(start, Index(s, " => Reading control file *.RCF ..."));
    EXPECT_EQ(s.back(), " => END   Date:19/12/2026  Time => 10:01:30.500");
    EXPECT_EQ(s[s.size() - 2], "  ");
    EXPECT_TRUE(Has(s, " =>               CPU Time:    90.500 seconds"));
    // The reader takes the shift test as on; this job has no phase that clears it.
    EXPECT_TRUE(Job.Stop_On_Divergence);
}

// A job that follows another in the same execution, at the cycle number the earlier one ended
// on, sets its rigid bodies up again: no cycle is remembered and no phase is set up when its
// cycles start. The banner and the .ort file stay written once per execution.
TEST_F(Job_Driver, EveryJobSetsItsRigidBodiesUpAgain) {
    auto& model = Refinement_Calc::Rigid_Body_Model;
    const bool banner = Refinement_Calc::Rigid_Body_Banner_Written, ort = Refinement_Calc::Ort_File_Written;
    model.Remembered_Cycle = 1;  // the previous job's last cycle, where this one starts
    model.Rigid_Body_Setup_Done.fill(1);
    Refinement_Calc::Rigid_Body_Banner_Written = true;
    Refinement_Calc::Ort_File_Written = true;
    const Job_Run run = Run("xray_one_phase.rcf", {"xray_one_phase.dat"});
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(c.remembered_cycle, -1);
    EXPECT_EQ(c.phases_set_up, 0);
    EXPECT_TRUE(Refinement_Calc::Rigid_Body_Banner_Written);
    EXPECT_TRUE(Refinement_Calc::Ort_File_Written);
    Refinement_Calc::Rigid_Body_Banner_Written = banner;
    Refinement_Calc::Ort_File_Written = ort;
    model = Refinement_Calc::Rigid_Body_Model_Record{};
}

// An abnormal end of the cycles skips the final output, not the closing lines; Cry 3 or -3 runs
// the simulated annealing and 2 or -2 the Monte Carlo search.
TEST_F(Job_Driver, BranchesAndAbnormalEnd) {
    c.end_flag = 1;
    Job_Run run = Run("xray_one_phase.rcf", {"xray_one_phase.dat"});
    EXPECT_EQ(c.order, (std::vector<std::string>{"cycles"}));
    EXPECT_EQ(run.listing.back().substr(0, 21), " => Run finished at: ");
    EXPECT_EQ(run.screen.back().substr(0, 15), " => END   Date:");

    EXPECT_TRUE(Has(run.screen, " =>               CPU Time:    90.500 seconds"));

    // The main step by |Cry|.
    struct Case {
        int cry;
        std::vector<std::string> order;
    } cases[] = {{3, {"annealing"}}, {-3, {"annealing"}}, {2, {"monte carlo"}}, {-2, {"monte carlo"}},
                 {0, {"cycles"}}, {4, {"cycles"}}, {-1, {"cycles"}}};
    c.end_flag = 0;
    for (const Case& k : cases) {
        c.order.clear();
        Job.Cry = k.cry;
        Job.Nre = 7;
        Job.N_Refined_Parameters = 11;
        int end_flag = -1;
        Refinement_Cycle::Run_Job_Main_Step(Refinement_Model::Process_Job, end_flag);
        EXPECT_EQ(end_flag, 0);
        EXPECT_EQ(c.order, k.order) << k.cry;
        if (std::abs(k.cry) == 3) {
            EXPECT_EQ(c.nre, 7);
        }
        if (k.order[0] == "cycles") {
            EXPECT_EQ(c.npar, 11);
        }
    }
    Job.Cry = 0;
}

// Two patterns switch the per-pattern numbering on after the reading, before the set-up.
TEST_F(Job_Driver, TwoPatternsNumberTheirFiles) {
    // With the automatic numbering (Aut = 1) the fixture's codes leave no hole.
    const std::string rcf = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "xray_neutron_two_phases.rcf");
    const Job_Run run = Run("xray_neutron_two_phases.rcf", {"xray_neutron_x.dat", "xray_neutron_n.dat"},
                            Replace_Line(rcf, 5, "   2   0   0   0   0   0   1"));
    ASSERT_FALSE(run.stopped);
    EXPECT_TRUE(c.numbering_at_cycles);
    EXPECT_EQ(Job.NPATT, 2);
}

// Failures: a missing control file stops before anything is written, saying why; a control
// file that cannot be read shows the reader's lines and " Program interrupted", and leaves no
// listing (the listing is created once the control file has been read).
TEST_F(Job_Driver, FailuresStopTheJob) {
    Job_Run run = Run("absent.rcf", {}, std::nullopt, 0, false);
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(c.order.empty());
    EXPECT_TRUE(Has(run.screen, " => Error opening file: absent.rcf Unit: 1 (not found)"));
    EXPECT_TRUE(run.listing.empty());

    const std::string rcf = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf");
    run = Run("xray_one_phase.rcf", {"xray_one_phase.dat"},
              Replace_Line(rcf, 5, "   0   7   1   4   2   0   1   0   0   0   0   x   0   2   0   0   0   0   1"));
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(c.order.empty());
    // The message names the file, then the reader's lines name the line.
    const std::size_t at = Index(run.screen, " =>  Error reading the RCF file xray_one_phase.rcf:");
    ASSERT_LT(at, run.screen.size());
    EXPECT_GT(run.screen.size(), at + 2);  // the reader's lines follow
    EXPECT_EQ(run.screen.back(), " =>  Program interrupted");
    EXPECT_TRUE(run.listing.empty());

    // Mode 1 reads code.new.
    run = Run("xray_one_phase.rcf", {"xray_one_phase.dat"}, rcf, 1);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(c.order, (std::vector<std::string>{"cycles", "final"}));
}

// A job whose code begins with "starting" keeps its control file, in the window build too.
TEST_F(Job_Driver, StartingJobKeepsItsControlFile) {
    const std::string rcf = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf");
    Screen_Message_Flavour = Screen_Flavour::Window;
    const Job_Run run = Run("starting_pbso4.rcf", {"xray_one_phase.dat", "xray_one_phase.dat:starting_pbso4.dat"}, rcf);
    Screen_Message_Flavour = Screen_Flavour::Console;
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(control_after, control_before);
    EXPECT_FALSE(control_after.empty());
    EXPECT_EQ(c.order, (std::vector<std::string>{"cycles", "final"}));
}

}  // namespace
