// The Monte Carlo and grid searches run as whole jobs from a control-file text: a rutile
// crystal (P 42/m n m) whose one free coordinate, the oxygen x = y, is found from single-crystal
// neutron intensities computed in the test from the structure-factor sum over the cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/monte_carlo.hpp"
#include "tests/refinement/intensities/single_crystal_job_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using runtime::Format;

constexpr float A = 4.5937f, C = 2.9587f;
constexpr float X_True = 0.3053f;
// Coherent scattering lengths (fm) of Ti and O.
constexpr double B_Ti = -3.438, B_O = 5.803;

struct Search_Values {
    int cry = 2;  // the search's own switch; the control file says 2 (see Run_Search)
    int nconfg = 300;
    int nsolu = 3;
    int num_ref = 0;
    int nscalef = 1;
    int irf = 4;
    int jbt = 0;
    std::array<int, 2> seeds{271828, 314159};  // {0, 0}: from the clock
};

std::string Control_Text(const Search_Values& v) {
    std::string t;
    t += "Rutile, Monte Carlo search of the oxygen position\n";
    t += "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n";
    t += Format("(19i4)", 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0) + "\n";
    t += "!\n!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n";
    t += "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n!\n";
    t += "!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0\n";
    t += "  1  0.01  1.00  1.00  1.00  1.00     0.0000   0.000000     0.0000   0.000   0.000\n";
    t += "!\n!\n       1    !Number of refined parameters\n";
    t += "!-------------------------------------------------------------------------------\n";
    t += "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n";
    t += "!-------------------------------------------------------------------------------\n";
    t += "TiO2 rutile\n!\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n";
    t += Format("(a,2i4,a)", "   2   0   0 0.0 0.0 0.0", v.jbt, v.irf, "   0   0   0       159.730   0   0   1") + "\n";
    t += "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua   RMub   RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains\n";
    t += "   0   0   0   0   0   0  1.0000  1.0000  0.0000  0.0000    1      0       0       0\n!\n";
    t += "P 42/m n m                <--Space group symbol\n";
    t += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    t += "Ti     TI     0.00000  0.00000  0.00000  0.00000  0.12500   0   0   0    0\n";
    t += "                 0.00     0.00     0.00     0.00      0.00\n";
    t += "O      O      0.25000  0.25000  0.00000  0.00000  0.25000   0   0   0    0\n";
    t += "                11.00    11.00     0.00     0.00      0.00\n";
    t += "!-------> Scale, Extinction and  Cell Parameters for Pattern #  1\n";
    t += "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact\n";
    t += "  1.00000     0.00000     0.00000     0.00000     0.00000     0.00000     1\n";
    t += "    0.00000     0.000    0.000    0.000    0.000    0.000\n";
    t += "!  Extinction Parameters\n";
    t += "! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model\n";
    t += "  0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    1\n";
    t += "    0.000     0.000     0.000     0.000     0.000     0.000     0.000\n";
    t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    t += Format("(3f11.6,a)", A, A, C, "  90.000000  90.000000  90.000000") + "\n";
    t += "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n";
    t += "! x-Lambda/2  +          Not yet used parameters\n";
    t += "  0.00000    0.00000    0.00000    0.00000    0.00000\n";
    t += "     0.00       0.00       0.00       0.00       0.00\n";
    t += "!  Limits for selected parameters :\n";
    t += "    1      0.2000      0.4000      0.0100   0  X_O\n";
    t += "! Nconfg   Nsolu  Num_Ref  Nscalef\n";
    t += Format("(i8,3i8)", v.nconfg, v.nsolu, v.num_ref, v.nscalef) + "\n";
    return t;
}

// |F|^2 of the rutile cell summed atom by atom (Ti at 2a, O at 4f), times an arbitrary scale.
double Cell_F2(int h, int k, int l, double x) {
    const double two_pi = 2.0 * 3.14159265358979323846;
    const auto term = [&](double b, double px, double py, double pz) {
        // b may be negative (Ti's neutron scattering length): polar wants a modulus.
        return b * std::polar(1.0, two_pi * (h * px + k * py + l * pz));
    };
    std::complex<double> f = term(B_Ti, 0, 0, 0) + term(B_Ti, 0.5, 0.5, 0.5);
    f += term(B_O, x, x, 0) + term(B_O, -x, -x, 0) + term(B_O, 0.5 + x, 0.5 - x, 0.5) + term(B_O, 0.5 - x, 0.5 + x, 0.5);
    return 10.0 * std::norm(f);
}

std::vector<sx_job::Observation> Rutile_Observations() {
    std::vector<sx_job::Observation> rows;
    for (int h = 0; h <= 6; ++h)
        for (int k = 0; k <= h; ++k)
            for (int l = 0; l <= 4; ++l) {
                if (h + k + l == 0) continue;
                const float s = 0.5f * std::sqrt(float(h * h + k * k) / (A * A) + float(l * l) / (C * C));
                const double f2 = Cell_F2(h, k, l, X_True);
                if (s > 0.6f || f2 < 1e-3) continue;
                rows.push_back({h, k, l, float(f2), float(0.01 * f2 + 0.1), 1});
            }
    return rows;
}

struct Search_Result {
    bool ran = false;
    float x = 0.0f, y = 0.0f;
    float best_cost = 0.0f;
    float scale = 0.0f;
    std::array<int, 2> seeds{};  // the job's seeds after the search
    int irf = 0;
    double calculated_sum = 0.0, observed_sum = 0.0;  // scale FF CORR and F2obs over the phase
    std::vector<std::string> screen;
    std::vector<std::string> listing;
    std::vector<std::string> solution_files;
};

Search_Result Run_Search(const Search_Values& v) {
    Search_Result result;
    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    // The control file of a Monte Carlo job gives no seed: the test gives the job one, so that
    // its draws are those of that seed. The reader takes only Cry 2 as a search of integrated
    // intensities, so a grid search (Cry -2) is switched on here, after the reading.
    static Search_Values values;
    values = v;
    Refinement_Cycle::Job_Routines.Monte_Carlo = [](Refinement_Model::Refinement_Job&, int pattern) {
        Job.Random_Seeds.fill(0);
        Job.Random_Seeds[0] = values.seeds[0];
        Job.Random_Seeds[1] = values.seeds[1];
        Job.Cry = values.cry;
        Refinement_Search::Monte_Carlo_Search(Process_Job, pattern);
        Job.Cry = 2;
    };
    result.ran = sx_job::Run_Job(
        Control_Text(v), Rutile_Observations(),
        [&] {
            result.x = Atom[1].Param[0];
            result.y = Atom[1].Param[1];
            result.best_cost = Refinement_Search::Solution_Costs[1];
            result.scale = Per_Pattern_Block[0].Phase[0].Profile_Value[0];
            result.seeds = {Job.Random_Seeds[0], Job.Random_Seeds[1]};
            result.irf = Per_Pattern_Block[0].Phase[0].Irf;
            const auto& ra = Reflection_Arrays;
            const auto block = Refinement_Intensities::Phase_Intensity_Block(Process_Job, 1, 1);
            for (int i = block.first; i <= block.last; ++i) {
                result.calculated_sum += double(result.scale) * ra.FF(i - 1, 0) * ra.CORR(i - 1, 0);
                result.observed_sum += ra.FOBS(i - 1, 0);
            }
        },
        &result.screen);
    Refinement_Cycle::Job_Routines = saved;
    result.listing = test_support::Read_Lines(std::string(sx_job::Code) + ".out");
    for (int j = 1; j <= 9; ++j) {
        const std::string name = std::string(sx_job::Code) + ".so" + std::to_string(j);
        if (std::filesystem::exists(name)) result.solution_files.push_back(name);
    }
    return result;
}

bool Has_Line(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

struct Search_Monte_Carlo_Job : ::testing::Test {
    test_support::Scratch_Directory dir{"monte_carlo_job", true};
};

TEST_F(Search_Monte_Carlo_Job, FindsTheOxygenPositionAndReportsTheKeptConfigurations) {
    const Search_Result r = Run_Search({});
    ASSERT_TRUE(r.ran);
    // The box is 0.2 wide and 300 draws fall on average 0.0007 apart: the best one lies
    // within a few thousandths of the truth, and its partner y follows x.
    EXPECT_NEAR(r.x, X_True, 0.004f);
    EXPECT_FLOAT_EQ(r.y, r.x);
    EXPECT_LT(r.best_cost, 2.0f);
    // The scale factor is set from the data: the calculated intensities sum to the observed.
    EXPECT_NEAR(r.calculated_sum / r.observed_sum, 1.0, 1e-4);
    EXPECT_TRUE(Has_Line(r.screen, "MONTECARLO SEARCH FOR STARTING CONFIGURATION"));
    EXPECT_FALSE(Has_Line(r.screen, "GRID SEARCH"));
    EXPECT_TRUE(Has_Line(r.screen, "RF2-Factor for the best solution (all reflections):"));
    EXPECT_TRUE(Has_Line(r.listing, "     => BEST STARTING CONFIGURATIONS FOR PHASE:  1"));
    const int n = int(Rutile_Observations().size());
    EXPECT_TRUE(Has_Line(r.listing, " -> Configuration parameters (" + Format("(I6)", n) + " reflections):"));
    EXPECT_TRUE(Has_Line(r.listing, " Sol#: 1 RF2=" + Format("(F8.3)", r.best_cost) + " :: "));
    EXPECT_TRUE(Has_Line(r.listing, " Sol#: 3 RF2="));
    EXPECT_TRUE(Has_Line(r.listing, "  " + Format("(I9)", 1)));
    const std::vector<std::string> expected = {std::string(sx_job::Code) + ".so1", std::string(sx_job::Code) + ".so2",
                                               std::string(sx_job::Code) + ".so3"};
    EXPECT_EQ(r.solution_files, expected);
}

// A grid search differs from the Monte Carlo search only in its banner: the same seed gives the
// same configurations.
TEST_F(Search_Monte_Carlo_Job, GridSearchShowsItsBannerAndFindsTheSameConfiguration) {
    Search_Values grid;
    grid.cry = -2;
    grid.nconfg = 40;
    Search_Values monte_carlo = grid;
    monte_carlo.cry = 2;
    const Search_Result g = Run_Search(grid);
    const Search_Result m = Run_Search(monte_carlo);
    ASSERT_TRUE(g.ran);
    ASSERT_TRUE(m.ran);
    EXPECT_TRUE(Has_Line(g.screen, "GRID SEARCH FOR STARTING CONFIGURATION"));
    EXPECT_FALSE(Has_Line(g.screen, "MONTECARLO"));
    EXPECT_EQ(g.x, m.x);
    EXPECT_EQ(g.best_cost, m.best_cost);
}

// Fewer used reflections (Num_Ref) are the last ones of the phase's block; the final pass still
// judges the best configuration on all of them.
TEST_F(Search_Monte_Carlo_Job, NumRefLimitsTheUsedReflections) {
    Search_Values few;
    few.num_ref = 12;
    few.nconfg = 60;
    const Search_Result r = Run_Search(few);
    ASSERT_TRUE(r.ran);
    EXPECT_TRUE(Has_Line(r.listing, " -> Configuration parameters (    12 reflections):"));
    EXPECT_NEAR(r.x, X_True, 0.02f);
}

}  // namespace

namespace {

// One configuration keeps none (a kept one needs a second to rank it): the final pass judges
// the drawn configuration on all reflections, and no solution file is written from the empty
// store.
TEST_F(Search_Monte_Carlo_Job, SingleConfigurationKeepsNoneAndWritesNoSolutionFile) {
    Search_Values one;
    one.nconfg = 1;
    const Search_Result r = Run_Search(one);
    ASSERT_TRUE(r.ran);
    EXPECT_TRUE(Has_Line(r.screen, "RF2-Factor for the best solution (all reflections):"));
    EXPECT_FALSE(Has_Line(r.screen, "th solution:"));
    EXPECT_TRUE(r.solution_files.empty());
    EXPECT_GE(r.x, 0.2f);
    EXPECT_LE(r.x, 0.4f);
}

// Without Nscalef the scale factor is the control file's, untouched by the search.
TEST_F(Search_Monte_Carlo_Job, WithoutNscalefTheScaleFactorIsKept) {
    Search_Values fixed;
    fixed.nscalef = 0;
    fixed.nconfg = 20;
    const Search_Result r = Run_Search(fixed);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.scale, 1.0f);
}

}  // namespace

namespace {

// A search seeded from the clock records the seeds it drew in the job: the same search from
// those seeds draws the same configurations.
TEST_F(Search_Monte_Carlo_Job, ClockSeededSearchIsReproducedFromTheSeedsItRecords) {
    Search_Values clock;
    clock.seeds = {0, 0};
    clock.nconfg = 30;
    const Search_Result first = Run_Search(clock);
    ASSERT_TRUE(first.ran);
    EXPECT_NE(first.seeds, (std::array<int, 2>{0, 0}));
    Search_Values again = clock;
    again.seeds = first.seeds;
    const Search_Result second = Run_Search(again);
    ASSERT_TRUE(second.ran);
    EXPECT_EQ(second.seeds, first.seeds);
    EXPECT_EQ(second.x, first.x);
    EXPECT_EQ(second.best_cost, first.best_cost);
}

}  // namespace

namespace {

// A phase whose reflections are not integrated intensities for the search (Irf not +-4; the
// reader gives a profile-matching phase another Irf) is left alone: no report, no change of its
// parameters, and no solution file from a store that no phase of this job filled.
TEST_F(Search_Monte_Carlo_Job, PhaseWithoutIntegratedIntensitiesIsSkipped) {
    Search_Values other;
    other.jbt = 2;
    other.nconfg = 5;
    const Search_Result r = Run_Search(other);
    ASSERT_TRUE(r.ran);
    EXPECT_NE(std::abs(r.irf), 4);
    EXPECT_EQ(r.x, 0.25f);
    EXPECT_FALSE(Has_Line(r.screen, "MONTECARLO"));
    EXPECT_FALSE(Has_Line(r.listing, "BEST STARTING CONFIGURATIONS"));
    EXPECT_TRUE(r.solution_files.empty());
}

}  // namespace
