// The simulated annealing: the rules of a move and of a temperature, and whole searches on a
// synthetic problem (a quadratic cost over the search parameters) installed in place of the
// structure-factor cost, with its reports against lines written by gfortran from the same
// formats (data/annealing/annealing_lines.f90).
#include "refinement/search/simulated_annealing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/annealing_files.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/search_routines.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Search;

// ---------------------------------------------------------------------------------------------
// The rules of one move.

TEST(SearchAnnealingMoves, TrialValuesStayInTheBox) {
    struct Case {
        float x, step, u;
        int jpout;
        float expected;
    };
    // Box [0, 1]: 0.9 + 0.8 x 0.5 = 1.3 is clamped or wrapped; 0.1 - 0.6 x 0.5 = -0.2 likewise.
    const Case cases[] = {
        {0.9f, 0.5f, 0.9f, 0, 1.0f}, {0.9f, 0.5f, 0.9f, 1, 0.3f}, {0.1f, 0.5f, 0.2f, 0, 0.0f},
        {0.1f, 0.5f, 0.2f, 2, 0.8f}, {0.5f, 0.2f, 0.75f, 0, 0.6f}, {0.5f, 0.2f, 0.5f, 1, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Annealing_Trial_Value(c.x, c.step, c.u, 0.0f, 1.0f, c.jpout), c.expected, 1e-6f)
            << c.x << " " << c.u << " jpout " << c.jpout;
}

TEST(SearchAnnealingMoves, MetropolisProbability) {
    EXPECT_EQ(Acceptance_Probability(0.0f, 1.0f), 1.0f);    // an unchanged cost is always taken
    EXPECT_EQ(Acceptance_Probability(-3.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Acceptance_Probability(1.0f, 1.0f), std::exp(-1.0f));
    EXPECT_FLOAT_EQ(Acceptance_Probability(88.0f, 1.0f), std::exp(-88.0f));
    EXPECT_EQ(Acceptance_Probability(88.73f, 1.0f), 0.0f);  // beyond ln(largest real)
    EXPECT_EQ(Acceptance_Probability(1.0f, 0.0f), 0.0f);    // a schedule cooled to 0
}

TEST(SearchAnnealingMoves, CoranaStepAdaptation) {
    // nav = 10, c = 2: 8 accepted moves double the step, 0 divide it by 3, 5 leave it; the
    // box width is the ceiling.
    EXPECT_FLOAT_EQ(Adapted_Step(0.1f, 2.0f, 0.8f, 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(Adapted_Step(0.3f, 2.0f, 0.0f, 1.0f), 0.1f);
    EXPECT_FLOAT_EQ(Adapted_Step(0.1f, 2.0f, 0.5f, 1.0f), 0.1f);
    EXPECT_FLOAT_EQ(Adapted_Step(0.8f, 2.0f, 1.0f, 1.0f), 1.0f);
}

TEST(SearchAnnealingMoves, TemperatureSummary) {
    Temperature_Statistics none;
    const Temperature_Summary idle = Summarise_Temperature(none, 20, 7.5f, 0.25f, 2.0f);
    EXPECT_EQ(idle.Accepted_Percent, 0.0f);
    EXPECT_EQ(idle.Mean_Cost, 7.5f);
    EXPECT_EQ(idle.Mean_Abs_Delta, 0.25f);
    EXPECT_EQ(idle.Cp, 0.0f);

    // Accepted changes -1, 2, -3 with costs 9, 11, 8 at T = 2, of 20 trials, one a switch.
    Temperature_Statistics s;
    const float deltas[] = {-1.0f, 2.0f, -3.0f}, costs[] = {9.0f, 11.0f, 8.0f};
    for (int i = 0; i < 3; ++i) {
        ++s.Accepted;
        s.Sum_Delta += deltas[i];
        s.Sum_Abs_Delta += std::fabs(deltas[i]);
        s.Sum_Delta2 += deltas[i] * deltas[i];
        s.Sum_Cost += costs[i];
    }
    s.Accepted_Switches = 1;
    const Temperature_Summary r = Summarise_Temperature(s, 20, 0.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(r.Accepted_Percent, 15.0f);
    EXPECT_FLOAT_EQ(r.Switch_Percent, 5.0f);
    EXPECT_FLOAT_EQ(r.Mean_Cost, 28.0f / 3.0f);
    EXPECT_FLOAT_EQ(r.Mean_Abs_Delta, 2.0f);
    // Population variance of (-1, 2, -3): 14/3 - (2/3)^2 = 38/9, over T^2 = 4.
    EXPECT_NEAR(r.Cp, 38.0f / 9.0f / 4.0f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Whole searches on a synthetic problem: search parameter l is parameter number 3 l, held in
// Value[l - 1]; the cost is 100 sum (x - target)^2 (or a constant, or a wall around the start).

enum class Cost_Kind { Bowl, Constant, Wall };
struct Synthetic_Problem {
    std::vector<float> Value, Target, Start;
    Cost_Kind Kind = Cost_Kind::Bowl;
    int Solution_Writes = 0;
    std::vector<float> Observed;  // the sum_observed of each evaluation
    std::vector<int> First, Last;
};
Synthetic_Problem Problem;

int Index_Of_Number(int b) { return b / 3 - 1; }

void Synthetic_Cost(Refinement_Job&, int, int, int, int first, int last, float observed, float& cost, std::optional<std::string_view>) {
    Problem.Observed.push_back(observed);
    Problem.First.push_back(first);
    Problem.Last.push_back(last);
    cost = 0.0f;
    switch (Problem.Kind) {
    case Cost_Kind::Constant: cost = 42.125f; return;
    case Cost_Kind::Bowl:
        for (std::size_t l = 0; l < Problem.Value.size(); ++l) {
            const float d = Problem.Value[l] - Problem.Target[l];
            cost += 100.0f * d * d;
        }
        return;
    case Cost_Kind::Wall:
        for (std::size_t l = 0; l < Problem.Value.size(); ++l)
            cost += std::fabs(Problem.Value[l] - Problem.Start[l]) > 1e-6f ? 1.0e6f : 0.0f;
        cost += 10.0f;
        return;
    }
}
void No_Tabulation(Refinement_Job&, int, int, int, int, int, const std::array<std::array<float, 3>, 3>&) {}
void No_References(Refinement_Job&, int, int, int, int, int, Search_Reference_Lists&) {}
void Shift(Refinement_Job&, int, int, int l, int&, Search_Reference_Lists&, float& step, bool& reduced) {
    Problem.Value[std::size_t(l - 1)] += step;
    reduced = false;
}
void Collect(Refinement_Job&, int, int, int, int) {
    for (std::size_t l = 0; l < Problem.Value.size(); ++l) Parameter_Arrays.DVX[3 * (l + 1) - 1] = Problem.Value[l];
}
void Set_By_Number(Refinement_Job&, int, int, int, int, int b, float v) { Problem.Value[std::size_t(Index_Of_Number(b))] = v; }
void Store(Refinement_Job&, int, int rank, int, int, int, int, float cost, int) {
    const int kept = std::min(Job.Nsolu, Max_Solutions);
    for (int j = kept; j > rank; --j) {
        Solution_Costs[std::size_t(j)] = Solution_Costs[std::size_t(j - 1)];
        for (std::size_t l = 0; l < Problem.Value.size(); ++l)
            Parameter_Arrays.SOLUC(3 * (l + 1) - 1, j - 1) = Parameter_Arrays.SOLUC(3 * (l + 1) - 1, j - 2);
    }
    Solution_Costs[std::size_t(rank)] = cost;
    for (std::size_t l = 0; l < Problem.Value.size(); ++l)
        Parameter_Arrays.SOLUC(3 * (l + 1) - 1, rank - 1) = Problem.Value[l];
}
void Load_Best(Refinement_Job&, int, int, int, int) {
    for (std::size_t l = 0; l < Problem.Value.size(); ++l) Problem.Value[l] = Parameter_Arrays.SOLUC(3 * (l + 1) - 1, 0);
}
void Write_Solutions(Refinement_Job&, int) { ++Problem.Solution_Writes; }
void No_Coefficients(Refinement_Job&, int, int, int) {}

class SearchAnnealing : public ::testing::Test {
protected:
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{16, 10, 100, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
        Solution_Costs.fill(0.0f);
        saved_ = Annealing_Routines;
        Annealing_Routines = {Synthetic_Cost, No_Tabulation, No_References, Shift,          Collect,
                              Set_By_Number,  Store,         Load_Best,     Write_Solutions, No_Coefficients};
        Problem = Synthetic_Problem{};

        Job.Control_File_Code = "anneal";
        Job.Title = "Synthetic annealing job";
        Job.Nph = 1;
        Phase[0].Nat = 2;
        Phase[0].Phase_Name = "Synthetic phase";
        Per_Pattern_Block[0].Phase[0].Irf = 4;
        // Five reflections in positions 6..10 of the pattern's arrays.
        Per_Pattern_Block[0].Phase[0].NrefInt = 5;
        Per_Pattern_Block[0].Phase[0].SumF2 = 1234.5f;
        for (int r = 6; r <= 10; ++r) {
            Reflection_Arrays.FOBS(r - 1, 0) = float(10 * r);
            Reflection_Arrays.SIGM(r - 1, 0) = 1.0f;
        }
        Reflection_Arrays.FOBS(9 - 1, 0) = -1.0f;  // part of a group: not observed on its own
        Job.Random_Seeds.fill(12345);
        Job.Nsolu = 2;
        Job.Num_Ref = 0;
        Job.NAlgor = 0;
        Job.InitConf = 1;
        Job.T_ini = 10.0f;
        Job.Anneal = 0.9f;
        Job.Accept = -1.0f;  // never met: the schedule runs to NumTemps
        Job.NumTemps = 3;
        Job.Nconfg = 6;
        Job.NumThCyc = 2;
    }
    void TearDown() override {
        Annealing_Routines = saved_;
        Reset_Model_Defaults(Process_Job);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
        Solution_Costs.fill(0.0f);
    }
    // Search parameters numbered 3, 6, ... in the boxes given, with their steps and names.
    void Parameters(const std::vector<float>& start, float low, float high, float step, int jpout = 0) {
        Job.Nre = int(start.size());
        Problem.Value = start;
        Problem.Start = start;
        Problem.Target.assign(start.size(), 0.0f);
        for (std::size_t l = 0; l < start.size(); ++l) {
            const int p = int(3 * (l + 1));
            Parameter_Arrays.ILI[l] = p;
            Parameter_Arrays.VLIM1[std::size_t(p - 1)] = low;
            Parameter_Arrays.VLIM2[std::size_t(p - 1)] = high;
            Parameter_Arrays.DVX[l] = step;
            Parameter_Arrays.VX[l] = 0.0f;
            Parameter_Arrays.JPOUT[l] = jpout;
            Parameter_Arrays.NUMPAR[std::size_t(p - 1)] = 1;
            Parameter_Arrays.NAMPAR[std::size_t(p - 1)] = "P" + std::to_string(l + 1) + "_ph1";
        }
    }
    struct Run_Output {
        std::vector<std::string> listing, summary, anl, cfg, screen;
    };
    Run_Output Run() {
        Run_Output out;
        Screen_Message_Capture screen;
        {
            test_support::Report_File listing(7, "anneal_out");
            test_support::Report_File summary(8, "anneal_sum");
            Simulated_Annealing_Search(Process_Job, 1, Job.Nre);
            out.listing = test_support::Split_Lines(listing.Output());
            out.summary = test_support::Split_Lines(summary.Output());
        }
        out.anl = test_support::Read_Lines("anneal.anl");
        out.cfg = test_support::Read_Lines("anneal.cfg");
        out.screen = screen.Lines();
        return out;
    }
    // Column c (0-based, after the I4 temperature number) of the F10.4 data lines of a run file.
    static std::vector<float> Column(const std::vector<std::string>& lines, int c) {
        std::vector<float> v;
        for (const std::string& line : lines)
            if (!line.empty() && line[0] != '!') v.push_back(std::stof(line.substr(std::size_t(4 + 10 * c), 10)));
        return v;
    }
    test_support::Scratch_Directory dir_{"annealing_search", true};
    Annealing_Routine_Table saved_{};
};

TEST_F(SearchAnnealing, WithoutTemperaturesTheStartIsLoadedEvaluatedAndReported) {
    Job.NumTemps = 0;
    Problem.Kind = Cost_Kind::Constant;
    std::vector<float> start;
    for (int l = 1; l <= 9; ++l) start.push_back(0.1f * float(l) + 0.05f);
    Parameters(start, 0.0f, 1.0f, 0.1f);
    const Run_Output out = Run();

    const auto expected = test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "annealing" / "report.txt");
    EXPECT_EQ(out.listing, expected);
    EXPECT_EQ(out.summary, expected);
    EXPECT_EQ(Job.Num_Ref, 5);  // 0 asks for all reflections of the phase
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].R_Bragg, 42.125f);
    EXPECT_EQ(Problem.Value, start);
    EXPECT_EQ(Problem.Solution_Writes, 1);
    // The search evaluates positions 10 down to 6 against the observed reflections 10, 8, 7
    // and 6; the final evaluation uses the phase's total observed intensity.
    ASSERT_EQ(Problem.Observed.size(), 2u);
    EXPECT_EQ(Problem.Observed[0], 100.0f + 80.0f + 70.0f + 60.0f);
    EXPECT_EQ(Problem.First[0], 10);
    EXPECT_EQ(Problem.Last[0], 6);
    EXPECT_EQ(Problem.Observed[1], 1234.5f);
    EXPECT_EQ(Job.Current_Cycle, 2);
    // Run files: headers only.
    EXPECT_EQ(out.anl.size(), 3u);
    EXPECT_EQ(out.cfg.size(), 2u);
}

TEST_F(SearchAnnealing, ScheduleRunFilesAndAdaptedSteps) {
    Job.Num_Ref = 3;  // the last three reflections of the block: positions 10 down to 8
    Parameters({0.9f, 0.1f}, 0.0f, 1.0f, 0.05f);
    Problem.Target = {0.3f, 0.6f};
    const Run_Output out = Run();

    EXPECT_EQ(Column(out.anl, 0), (std::vector<float>{10.0f, 9.0f, 8.1f}));
    // One line per cycle, the temperature of its own cycle.
    const std::vector<float> cycle_temperatures = Column(out.cfg, 0);
    ASSERT_EQ(cycle_temperatures.size(), 18u);
    EXPECT_EQ(cycle_temperatures[5], 10.0f);
    EXPECT_EQ(cycle_temperatures[6], 9.0f);
    EXPECT_EQ(Problem.First.front(), 10);
    EXPECT_EQ(Problem.Last.front(), 8);
    EXPECT_EQ(Problem.Observed.front(), 100.0f + 80.0f);  // position 9 is not observed on its own
    // Initial + 3 temperatures x 6 cycles x 2 parameters + final.
    EXPECT_EQ(Job.Current_Cycle, 1 + 36 + 1);
    // The best configuration is loaded and evaluated; the steps adapted (NAlgor 0 starts from
    // the box widths) come back into DVX, none wider than the box.
    float best = 0.0f;
    for (std::size_t l = 0; l < 2; ++l) best += 100.0f * (Problem.Value[l] - Problem.Target[l]) * (Problem.Value[l] - Problem.Target[l]);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].R_Bragg, best);
    EXPECT_FLOAT_EQ(Solution_Costs[1], best);
    EXPECT_LE(Solution_Costs[1], Solution_Costs[2]);
    for (std::size_t l = 0; l < 2; ++l) {
        EXPECT_GT(Parameter_Arrays.DVX[l], 0.0f);
        EXPECT_LE(Parameter_Arrays.DVX[l], 1.0f);
    }
    // VALX / SVALX hold the means and spreads of the last temperature, by parameter number.
    EXPECT_GE(Parameter_Arrays.VALX[3], 0.0f);
    EXPECT_LE(Parameter_Arrays.VALX[3], 1.0f);
    EXPECT_FLOAT_EQ(Column(out.anl, 5).back(), std::round(Parameter_Arrays.VALX[3] * 1e4f) / 1e4f);
    // The temperature report line to the screen and the reports.
    bool seen = false;
    for (const std::string& line : out.listing)
        if (line.rfind(" => NT:   1 Temp: 10.0000 (%Acc):", 0) == 0) seen = line.find("  <R-factor(F2)> :") != std::string::npos;
    EXPECT_TRUE(seen);
}

TEST_F(SearchAnnealing, FindsTheMinimumAndRepeatsFromItsSeed) {
    Job.InitConf = 0;  // random start
    Job.NumTemps = 40;
    Job.Nconfg = 20;
    Job.NumThCyc = 5;
    Job.T_ini = 5.0f;
    Job.Anneal = 0.85f;
    Parameters({0.0f, 0.0f, 0.0f}, -1.0f, 1.0f, 0.1f, 1);
    Problem.Target = {0.25f, -0.5f, 0.75f};
    const Run_Output first = Run();
    for (std::size_t l = 0; l < 3; ++l) EXPECT_NEAR(Problem.Value[l], Problem.Target[l], 0.02f) << l;
    // Every configuration traced lies in the box.
    for (int c = 2; c <= 4; ++c)
        for (float v : Column(first.cfg, c)) {
            EXPECT_GE(v, -1.0f);
            EXPECT_LE(v, 1.0f);
        }

    const std::vector<float> best = Problem.Value;
    Problem.Value = Problem.Start;
    Problem.Observed.clear();
    Solution_Costs.fill(0.0f);
    EXPECT_EQ(Run().cfg, first.cfg);
    EXPECT_EQ(Problem.Value, best);

    Job.Random_Seeds.fill(777);
    Problem.Value = Problem.Start;
    EXPECT_NE(Run().cfg, first.cfg);

    // Seeded from the clock, the search records its seed in the job (the control file written
    // back carries it), and a run from that seed repeats it.
    Job.Random_Seeds.fill(0);
    Problem.Value = Problem.Start;
    const Run_Output clock = Run();
    const int seed = Job.Random_Seeds[0];
    EXPECT_NE(seed, 0);
    for (int s : Job.Random_Seeds) EXPECT_EQ(s, seed);
    EXPECT_EQ(clock.listing.front(), runtime::Format("(A,I12)", " => Seed of the random numbers (from the clock): ", seed));
    Problem.Value = Problem.Start;
    EXPECT_EQ(Run().cfg, clock.cfg);
}

TEST_F(SearchAnnealing, RejectedMovesAreUndoneAndEndTheRun) {
    Problem.Kind = Cost_Kind::Wall;
    Job.T_ini = 1.0e-3f;
    Job.Accept = 0.0f;
    Parameters({0.4f, 0.6f}, 0.0f, 1.0f, 0.2f);
    const Run_Output out = Run();
    // A single temperature: nothing accepted, <R> the current cost, Cp 0.
    ASSERT_EQ(Column(out.anl, 0).size(), 1u);
    EXPECT_EQ(Column(out.anl, 1), (std::vector<float>{10.0f}));
    EXPECT_EQ(Column(out.anl, 2), (std::vector<float>{0.0f}));
    EXPECT_EQ(Column(out.anl, 4), (std::vector<float>{0.0f}));
    for (std::size_t l = 0; l < 2; ++l) EXPECT_NEAR(Problem.Value[l], Problem.Start[l], 1e-6f);
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].R_Bragg, 10.0f);
    // The temperature's report in the listing, to the column.
    const auto expected = test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "annealing" / "temperature.txt");
    std::size_t at = 0;
    while (at < out.listing.size() && out.listing[at].rfind(" => NT:", 0) != 0) ++at;
    ASSERT_GE(at, 1u);
    ASSERT_LE(at - 1 + expected.size(), out.listing.size());
    EXPECT_EQ(std::vector<std::string>(out.listing.begin() + long(at - 1), out.listing.begin() + long(at - 1 + expected.size())),
              expected);
    EXPECT_NE(std::find(out.screen.begin(), out.screen.end(), expected[1]), out.screen.end());
}

TEST_F(SearchAnnealing, FixedStepsAreKept) {
    Job.NAlgor = 2;
    Job.Accept = 0.05f;  // above the mean step: NAlgor 2 must not stop on it
    Parameters({0.5f, 0.5f}, 0.0f, 1.0f, 0.03f);
    Problem.Target = {0.2f, 0.8f};
    const Run_Output out = Run();
    EXPECT_EQ(Column(out.anl, 0).size(), 3u);
    EXPECT_EQ(Column(out.anl, 3), (std::vector<float>{0.03f, 0.03f, 0.03f}));
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[0], 0.03f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[1], 0.03f);
}

TEST_F(SearchAnnealing, MovesFollowTheMetropolisRuleOnTheSeededDraws) {
    // The run replayed by hand from the same seeds: one draw per move for its trial value and,
    // for a worse move only, one more against exp(-dR/T); the temperatures T_ini, then times
    // Anneal. Fixed steps (NAlgor 2) keep every move of the schedule the same size.
    Job.NAlgor = 2;
    Job.T_ini = 5.0f;
    Job.Anneal = 0.2f;
    Job.NumTemps = 3;
    Job.Nconfg = 4;
    Job.NumThCyc = 1;
    Parameters({0.9f, 0.1f}, 0.0f, 1.0f, 0.3f);
    Problem.Target = {0.3f, 0.6f};
    const Run_Output out = Run();

    Refinement_Cycle::Init_Random_Seed(Job.Random_Seeds);
    std::vector<float> x = {0.9f, 0.1f};
    const auto cost = [&] {
        float c = 0.0f;
        for (std::size_t l = 0; l < 2; ++l) c += 100.0f * (x[l] - Problem.Target[l]) * (x[l] - Problem.Target[l]);
        return c;
    };
    float current = cost(), t = 0.0f;
    std::vector<float> temperatures, costs, x1, x2, accepted_percent;
    int accepted_both_ways = 0, rejected = 0;
    for (int nt = 1; nt <= 3; ++nt) {
        t = nt == 1 ? 5.0f : t * 0.2f;
        int accepted = 0;
        for (int cycle = 1; cycle <= 4; ++cycle) {
            for (std::size_t l = 0; l < 2; ++l) {
                const float kept = x[l];
                const float u = LTMD_Random_Generators::Uniform_Random_Draw();
                x[l] = std::clamp(kept + (2.0f * u - 1.0f) * 0.3f, 0.0f, 1.0f);
                const float c_new = cost(), delta = c_new - current;
                bool accept = delta <= 0.0f;
                if (!accept) {
                    accept = LTMD_Random_Generators::Uniform_Random_Draw() < std::exp(-delta / t);
                    accepted_both_ways += accept;
                }
                if (accept) {
                    current = c_new;
                    if (cycle > 1) ++accepted;
                } else {
                    x[l] = kept;
                    ++rejected;
                }
            }
            temperatures.push_back(t);
            costs.push_back(current);
            x1.push_back(x[0]);
            x2.push_back(x[1]);
        }
        accepted_percent.push_back(100.0f * float(accepted) / 6.0f);
    }
    // The replay meets worse moves taken and worse moves refused.
    EXPECT_GT(accepted_both_ways, 0);
    EXPECT_GT(rejected, 0);
    const auto expect_column = [](const std::vector<float>& got, const std::vector<float>& want, const char* what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f * (1.0f + std::fabs(want[i]))) << what << " " << i;
    };
    expect_column(Column(out.cfg, 0), temperatures, "cycle temperature");
    expect_column(Column(out.cfg, 1), costs, "cycle cost");
    expect_column(Column(out.cfg, 2), x1, "cycle x1");
    expect_column(Column(out.cfg, 3), x2, "cycle x2");
    expect_column(Column(out.anl, 2), accepted_percent, "%Acc");
}

TEST_F(SearchAnnealing, CoefficientSwitchesStopWhenRarelyAccepted) {
    Problem.Kind = Cost_Kind::Constant;  // every move and switch is accepted
    Job.NumTemps = 2;
    Job.Nconfg = 3;
    Job.NumThCyc = 1;
    Job.Var_Real_Imag = 1;
    Job.Real_Imag_Switch[0] = 2;
    struct Case {
        int nre, evaluations;
    };
    // 30 parameters: 2 accepted switches of 60 averaging trials (3.3 %) switch them off after
    // the first temperature; 10 parameters: 10 % keeps them on.
    for (const Case& c : {Case{30, 1 + 2 * 3 * 30 + 3 + 1}, Case{10, 1 + 2 * 3 * 10 + 2 * 3 + 1}}) {
        Parameters(std::vector<float>(std::size_t(c.nre), 0.5f), 0.0f, 1.0f, 0.1f);
        Run();
        EXPECT_EQ(Job.Current_Cycle, c.evaluations) << c.nre;
        EXPECT_TRUE(Phase[0].Coefficient_Kind[1] == 0 || Phase[0].Coefficient_Kind[1] == 1);
    }
}

TEST_F(SearchAnnealing, RandomStartOfDomainPopulations) {
    Job.InitConf = 0;
    Job.NumTemps = 0;
    Problem.Kind = Cost_Kind::Constant;
    Parameters({0.0f, 0.0f}, 0.2f, 0.9f, 0.1f);
    Parameter_Arrays.VX[0] = 1.0f;  // parameter 3: the population of domain 1
    Phase[0].Domain_Slot = 1;
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    set.N_Domains = 2;
    set.Domain[0].Population_Param_Number[0] = 3.0f;
    set.Domain[0].Population_Param_Number[1] = 3.0f;
    set.Domain[1].Population[0] = 0.5f;
    Run();
    // The flagged parameter and the dependent population (domain 2) were drawn in the box of
    // the flagged one and normalised to a sum of 1; the other parameter is drawn in its box.
    const float p1 = set.Domain[0].Population[0], p2 = set.Domain[1].Population[0];
    EXPECT_EQ(set.Domain[0].Population[1], p1);
    EXPECT_NEAR(p1 + p2, 1.0f, 1e-6f);
    EXPECT_GE(p1 / p2, 0.2f / 0.9f);
    EXPECT_LE(p1 / p2, 0.9f / 0.2f);
    EXPECT_EQ(Problem.Value[0], p1);
    EXPECT_GE(Problem.Value[1], 0.2f);
    EXPECT_LE(Problem.Value[1], 0.9f);
}

TEST_F(SearchAnnealing, ProfileSearchListsTheBestProfile) {
    Job.NumTemps = 0;
    Problem.Kind = Cost_Kind::Constant;
    Per_Pattern_Block[0].Ipr = -1;
    Profile_Intensity_Data.Npoi = 2;
    Profile_Intensity_Data.Points.resize(2);
    Profile_Intensity_Data.Points[0] = {100.0f, 1.0f, 90.0f, 5.0f, 10.25f, 0, 0, 0, {}};
    Profile_Intensity_Data.Points[1] = {50.0f, 1.0f, 55.5f, 4.0f, 10.5f, 0, 0, 0, {}};
    Parameters({0.5f}, 0.0f, 1.0f, 0.1f);
    const Run_Output out = Run();
    bool labelled = false;
    for (const std::string& line : out.listing) labelled = labelled || line == " Sol#: 1 <Rp-Factor(y)>:   42.125 :: ";
    EXPECT_TRUE(labelled);
    ASSERT_GE(out.listing.size(), 9u);
    const std::vector<std::string> tail(out.listing.end() - 9, out.listing.end());
    const std::vector<std::string> expected = {
        "", "", std::string(92, '-'),
        "--- OBSERVED AND CALCULATED PROFILE FOR THE BEST CONFIGURATION USING SIMULATED ANNEALING ---",
        std::string(92, '-'), "", "",
        "      10.25000     105.00000      95.00000       5.00000",
        "      10.50000      54.00000      59.50000       4.00000"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(out.summary.back().find("---"), std::string::npos);  // the profile goes to the listing only
    Profile_Intensity_Data = Profile_Intensity_Record{};
}

TEST_F(SearchAnnealing, RefusesSchedulesWithoutStatistics) {
    Parameters({0.5f}, 0.0f, 1.0f, 0.1f);
    struct Case {
        int ncyclm, numthcyc, nre;
        std::string message;
    };
    const Case cases[] = {
        {5, 5, 1, "NCyclM (5) must exceed NumThCyc (5)"},
        {2, 3, 1, "NCyclM (2) must exceed NumThCyc (3)"},
        {5, 1, 0, "at least one search parameter (Nre = 0)"},
    };
    for (const Case& c : cases) {
        Job.Nconfg = c.ncyclm;
        Job.NumThCyc = c.numthcyc;
        Screen_Message_Capture screen;
        EXPECT_THROW(Simulated_Annealing_Search(Process_Job, 1, c.nre), Refinement_Model::Refinement_Stop);
        ASSERT_FALSE(screen.Lines().empty());
        EXPECT_NE(screen.Lines().back().find(c.message), std::string::npos) << screen.Lines().back();
        EXPECT_FALSE(fs::exists("anneal.anl"));
        EXPECT_TRUE(Problem.Observed.empty());
    }
}


// ---------------------------------------------------------------------------------------------
// A search job from a control file, run as the console program runs it: the rock-salt
// single-crystal job of the console tests turned into an annealing over the two B values, with
// a synthetic cost on the model's own B values.

namespace job {

float& B(int atom) { return Atom[std::size_t(atom - 1)].Param[3]; }
void Cost(Refinement_Job&, int, int, int, int, int, float, float& cost, std::optional<std::string_view>) {
    cost = 100.0f * ((B(1) - 0.85f) * (B(1) - 0.85f) + (B(2) - 0.70f) * (B(2) - 0.70f));
}
void Shift_B(Refinement_Job&, int, int, int l, int&, Search_Reference_Lists&, float& step, bool& reduced) {
    B(l) += step;
    reduced = false;
}
void Collect_B(Refinement_Job&, int, int, int, int) {
    for (int b = 2; b <= 3; ++b) Parameter_Arrays.DVX[std::size_t(b - 1)] = B(b - 1);
}
void Set_B(Refinement_Job&, int, int, int, int, int b, float v) { B(b - 1) = v; }
void Store_B(Refinement_Job&, int, int rank, int, int, int, int, float cost, int) {
    if (rank == 1 && Job.Nsolu > 1) {
        Solution_Costs[2] = Solution_Costs[1];
        for (int b = 2; b <= 3; ++b) Parameter_Arrays.SOLUC(b - 1, 1) = Parameter_Arrays.SOLUC(b - 1, 0);
    }
    Solution_Costs[std::size_t(rank)] = cost;
    for (int b = 2; b <= 3; ++b) Parameter_Arrays.SOLUC(b - 1, rank - 1) = B(b - 1);
}
void Load_B(Refinement_Job&, int, int, int, int) {
    for (int b = 2; b <= 3; ++b) B(b - 1) = Parameter_Arrays.SOLUC(b - 1, 0);
}

}  // namespace job

TEST(SearchAnnealingJob, ControlFileSearchLeavesItsBestConfigurationToTheFinalOutput) {
    test_support::Scratch_Directory dir("annealing_job", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / ".." / ".." / "console" / "data" / "single_crystal";
    fs::copy_file(data / "nacl_sx.int", "nacl_sx.int");
    std::ofstream("refinora.dim", std::ios::binary) << "MaxPOINT = 4000 !\nMaxREFLX = 500 !\nMaxPARAM = 50 !\nMaxOVERL = 50 !\n";
    std::string control = test_support::Read_File(data / "nacl_sx.rcf");
    // Nre 2 and Cry 3 on the job line.
    const std::string job_line = "   0   0   0   0   0   0   0   0   0   0   1   0   0   0   0";
    const std::size_t at = control.find(job_line);
    ASSERT_NE(at, std::string::npos);
    control.replace(at, job_line.size(), "   0   0   0   0   0   0   0   0   0   2   3   0   0   0   0");
    control +=
        "! Limits for selected parameters (+ steps & BoundCond for SA):\n"
        "   2      0.1000      2.0000      0.1000   0  Biso_Na            \n"
        "   3      0.1000      2.0000      0.1000   0  Biso_Cl            \n"
        "!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random\n"
        "  5.00000   0.8500  0.00000       40        2        0        4321\n"
        "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
        "      12       2       0       0       0\n"
        "! ISwap     Var-Real/Imag\n"
        "       0       0\n";
    std::ofstream("nacl_sx.rcf", std::ios::binary) << control;

    const Annealing_Routine_Table saved = Annealing_Routines;
    const Refinement_Cycle::Job_Routine_Table saved_job = Refinement_Cycle::Job_Routines;
    Annealing_Routines = {job::Cost,  No_Tabulation, No_References, job::Shift_B, job::Collect_B,
                          job::Set_B, job::Store_B,  job::Load_B,   Write_Solutions, No_Coefficients};
    Problem = Synthetic_Problem{};
    Refinement_Output::Install_Final_Output_Routines();
    Install_Search_Routines();
    std::vector<std::string> screen;
    bool stopped = false;
    {
        Screen_Message_Capture capture;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>("nacl_sx").has_value();
        screen = capture.Lines();
    }
    Annealing_Routines = saved;
    Refinement_Cycle::Job_Routines = saved_job;
    const float b1 = job::B(1), b2 = job::B(2);
    Deallocate_Refinement_Arrays(Process_Job);
    std::string all;
    for (const auto& l : screen) all += l + "\n";
    ASSERT_FALSE(stopped) << all;

    EXPECT_NEAR(b1, 0.85f, 0.02f);
    EXPECT_NEAR(b2, 0.70f, 0.02f);
    EXPECT_EQ(Problem.Solution_Writes, 1);
    const std::string listing = test_support::Read_File("nacl_sx.out");
    EXPECT_NE(listing.find("SIMULATED ANNEALING SEARCH FOR STARTING CONFIGURATION"), std::string::npos);
    EXPECT_NE(listing.find("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:  1"), std::string::npos);
    EXPECT_GT(test_support::Read_Lines("nacl_sx.anl").size(), 3u);
    EXPECT_GT(test_support::Read_Lines("nacl_sx.cfg").size(), 2u);
    // Ls2 0 of the file is read as 4 (the live plot): a snapshot after every cycle.
    EXPECT_TRUE(fs::exists("simann.scn"));
}
}  // namespace
