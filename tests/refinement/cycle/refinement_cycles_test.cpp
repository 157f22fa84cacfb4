// The refinement cycle's decisions, driven through its routine table by stand-in routines: a
// small linear least-squares problem (three basis functions on one pattern) whose point
// routine fills YC, RJAC and VX exactly as a profile routine does, and stand-ins that script
// Chi2, shifts and diagonals where a decision needs exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Cycle_Routines;
using Refinement_Cycle::Run_Refinement_Cycles;

constexpr int Points = 50;
constexpr int Max_Reflections = 20;
constexpr int Reflections = 5;

// The stand-in world: parameters of a linear model, the observations and what the loop did.
struct World {
    std::vector<double> params;               // current values
    std::vector<int> reflection_calls;        // reflection numbers in the order prepared
    std::vector<int> first_point_of;          // point at which each reflection was prepared
    std::vector<int> point_calls;             // points computed, in order (last cycle)
    std::vector<std::array<int, 2>> windows;  // the window each point routine saw
    int order_calls = 0;
    std::vector<int> order_cycles;
    std::vector<std::pair<int, int>> results;   // (cycle, code) of each listing
    std::vector<std::vector<float>> shifts;     // VX seen by each listing
    std::vector<std::vector<float>> diagonals;  // RJAC(a, a) seen by each listing
    std::vector<float> scripted_chi2;           // by cycle: the Chi2 the agreement stand-in gives
    std::vector<std::vector<float>> scripted_shifts;  // by cycle: VX set by the solve stand-in
    float scripted_diagonal = 4.0f;
    int current_cycle = 0;
    std::function<void(int&)> stop_request;
    std::vector<std::array<int, 4>> viewer_calls;  // (phase, offset, unit, mode)
    int neg_g_at = 0, neg_l_at = 0;              // reflection that reports a negative width
    std::vector<double> restraint_chi2;
};
World* world = nullptr;

double Basis(int a, double x) {
    switch (a) {
    case 1: return 1.0;
    case 2: return x / 50.0;
    default: return std::exp(-std::pow((x - 25.0) / 5.0, 2));
    }
}
const std::array<double, 3> Truth = {10.0, -4.0, 30.0};
// Deterministic noise of unit variance.
double Noise(int i) { return (i % 2 == 0 ? 1.0 : -1.0) * (i % 3 == 0 ? 1.2 : 0.9); }

float& YC(int i) { return Pattern_Point_Arrays.YC(i - 1, 0); }
float& Y(int i) { return Pattern_Point_Arrays.Y(i - 1, 0); }
float& VAR(int i) { return Pattern_Point_Arrays.VAR(i - 1, 0); }
float& RJAC(int a, int b) { return Parameter_Arrays.RJAC(a - 1, b - 1); }
float& VX(int a) { return Parameter_Arrays.VX[std::size_t(a - 1)]; }
int& KR(int i) { return Pattern_Point_Arrays.KR(i - 1, 0); }

// The point routine of a profile: YC from the parameters, the derivatives, and the weighted
// point added to the upper triangle of RJAC and to VX.
void Toy_Point(Refinement_Model::Refinement_Job&, int i, int n, float x) {
    EXPECT_EQ(n, 1);
    world->point_calls.push_back(i);
    world->windows.push_back({Per_Pattern_Block[0].Point_Window_First, Per_Pattern_Block[0].Point_Window_Last});
    const int npar = int(world->params.size());
    double yc = 0.0;
    std::array<double, 3> d{};
    for (int a = 1; a <= npar; ++a) {
        d[std::size_t(a - 1)] = Basis(a, x);
        yc += world->params[std::size_t(a - 1)] * d[std::size_t(a - 1)];
    }
    YC(i) = float(yc);
    const double w = 1.0 / VAR(i);
    for (int a = 1; a <= npar; ++a) {
        VX(a) += float(w * (Y(i) - yc) * d[std::size_t(a - 1)]);
        for (int b = a; b <= npar; ++b) RJAC(a, b) += float(w * d[std::size_t(a - 1)] * d[std::size_t(b - 1)]);
    }
}

void Toy_Reflection(Refinement_Model::Refinement_Job&, int k, int n, int& neg_g, int& neg_l) {
    EXPECT_EQ(n, 1);
    world->reflection_calls.push_back(k);
    if (k == world->neg_g_at) neg_g = -1;
    if (k == world->neg_l_at) neg_l = -1;
}

void Toy_Order(Refinement_Model::Refinement_Job&, int n, int npts) {
    EXPECT_EQ(n, 1);
    EXPECT_EQ(npts, Points);
    ++world->order_calls;
    world->order_cycles.push_back(Job.Current_Cycle);
}

void No_Background(Refinement_Model::Refinement_Job&, int) {}

// Agreement sums: the residual over the points computed, or the scripted Chi2 times the divisor.
void Toy_Agreement(Refinement_Model::Refinement_Job&, int n, int c, int) {
    float residual = 0.0f;
    if (!world->scripted_chi2.empty()) {
        const std::size_t k = std::min(world->scripted_chi2.size(), std::size_t(c)) - 1;
        const int divisor = Per_Pattern_Block[0].Cycle_Bragg_Points - Job.N_Refined_Parameters / Job.NPATT;
        residual = world->scripted_chi2[k] * float(divisor);
    } else {
        for (int i = 1; i <= Points; ++i)
            if (KR(i) != Max_Reflections) residual += (Y(i) - YC(i)) * (Y(i) - YC(i)) / VAR(i);
    }
    Refinement_Setup::Pattern_Agreement[std::size_t(n - 1)].All.Residual = residual;
}

void Real_Solve(Refinement_Model::Refinement_Job&, int npar, float& condition,
                Refinement_Cycle::Normal_Matrix_Diagnosis* diagnosis) {
    Refinement_Cycle::Default_Cycle_Routines().Solve(Refinement_Model::Process_Job, npar, condition, diagnosis);
}

// A solve that leaves the scripted shifts of the cycle and a diagonal of its own (and no
// diagnosis).
void Scripted_Solve(Refinement_Model::Refinement_Job&, int npar, float& condition,
                    Refinement_Cycle::Normal_Matrix_Diagnosis* diagnosis) {
    if (diagnosis) *diagnosis = Refinement_Cycle::Normal_Matrix_Diagnosis{};
    const int c = Job.Current_Cycle;
    const auto& s = world->scripted_shifts[std::min(world->scripted_shifts.size(), std::size_t(c)) - 1];
    for (int a = 1; a <= npar; ++a) {
        VX(a) = s[std::size_t(a - 1)];
        for (int b = 1; b <= npar; ++b) RJAC(a, b) = a == b ? world->scripted_diagonal : 0.0f;
    }
    condition = 1.0f;
}

void Toy_Results(Refinement_Model::Refinement_Job&, int c, int code) {
    world->results.emplace_back(c, code);
    const int npar = int(world->params.size());
    std::vector<float> shift(static_cast<std::size_t>(npar)), diag(static_cast<std::size_t>(npar));
    for (int a = 1; a <= npar; ++a) {
        shift[std::size_t(a - 1)] = VX(a);
        diag[std::size_t(a - 1)] = RJAC(a, a);
        world->params[std::size_t(a - 1)] += VX(a);
    }
    world->shifts.push_back(shift);
    world->diagonals.push_back(diag);
}

void Toy_Stop_Request(Refinement_Model::Refinement_Job&, int& cycle) {
    if (world->stop_request) world->stop_request(cycle);
}
void Toy_Viewer(Refinement_Model::Refinement_Job&, int ph, int offset, int unit, int mode) { world->viewer_calls.push_back({ph, offset, unit, mode}); }
void Toy_Restraints(Refinement_Model::Refinement_Job&, float chi2) { world->restraint_chi2.push_back(chi2); }

struct Cycle_Loop : ::testing::Test {
    World w;
    Refinement_Cycle::Cycle_Routine_Table saved = Cycle_Routines;

    void SetUp() override {
        world = &w;
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {Points + 10, Max_Reflections, 10, 10};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "toy";
        Job.NCY = 10;
        Job.Eps = 0.1f;
        Job.Cry = 0;
        Job.Stop_On_Divergence = true;
        Job.Reference_Chi2 = 1.0e8f;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Pattern_Flag = 1;
        p.W_PAT = 1.0f;
        p.NPTS = Points;
        p.Job = 0;
        p.Nba = 0;  // a background computed every cycle: points without reflections enter too
        p.Data_File_Name = "toy_data";
        // Reflection j (1..5) reaches points 8j-4 .. 8j+5; points 46 and 47 are excluded.
        for (int i = 1; i <= Points; ++i) {
            Pattern_Point_Arrays.TXV(i - 1, 0) = float(i - 1);
            int first = 0, last = 0;
            for (int j = 1; j <= Reflections; ++j)
                if (i >= 8 * j - 4 && i <= 8 * j + 5) {
                    if (first == 0) first = j;
                    last = j;
                }
            KR(i) = first + Max_Reflections * last;
            if (i == 46 || i == 47) KR(i) = Max_Reflections;
            double y = Noise(i);
            for (int a = 1; a <= 3; ++a) y += Truth[std::size_t(a - 1)] * Basis(a, double(i - 1));
            Y(i) = float(y);
            VAR(i) = 1.0f;
        }
        Use_Parameters({8.0, -1.0, 20.0});

        Refinement_Cycle::Cycle_Routine_Table t = Refinement_Cycle::Default_Cycle_Routines();
        t.Order_Reflections = Toy_Order;
        t.Compute_Background = No_Background;
        t.Reflection_CW = Toy_Reflection;
        t.Point_CW = Toy_Point;
        t.Agreement_Sums = Toy_Agreement;
        t.Solve = Real_Solve;
        t.Cycle_Results = Toy_Results;
        t.Stop_Request = Toy_Stop_Request;
        t.Structure_Viewer_File = Toy_Viewer;
        t.Distance_Angle_Restraints = Toy_Restraints;
        t.Linear_Restraints = Toy_Restraints;
        Cycle_Routines = t;
    }
    void TearDown() override {
        Cycle_Routines = saved;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
        world = nullptr;
    }
    void Use_Parameters(std::vector<double> start) {
        w.params = std::move(start);
        const int npar = int(w.params.size());
        Job.N_Refined_Parameters = npar;
        for (int a = 1; a <= npar; ++a) Parameter_Arrays.NAMPAR[std::size_t(a - 1)] = "P" + std::to_string(a);
    }
    // Shifts of many standard deviations every cycle: the loop runs all its cycles.
    void Never_Converge() {
        Cycle_Routines.Solve = Scripted_Solve;
        w.scripted_shifts = {{1000.0f, 1000.0f, 1000.0f}};
        w.scripted_diagonal = 4.0f;
        w.scripted_chi2 = {1.0f};  // the shifts do not reach the Chi2
        Job.Eps = 0.1f;
    }
    int Run() {
        int end_flag = -7;
        Run_Refinement_Cycles(Refinement_Model::Process_Job, end_flag, Job.N_Refined_Parameters);
        return end_flag;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The whole loop on a linear problem: the first cycle lands on the least-squares solution
// (computed here in double from the normal equations), the second one converges, and the
// listing gets the inverse scaled by max(1, Chi2) and, after convergence, zero shifts.
TEST_F(Cycle_Loop, LinearProblemConvergesWithScaledInverse) {
    Screen_Message_Capture screen;
    EXPECT_EQ(Run(), 0);

    // Normal equations in double over the points that take part.
    std::array<std::array<double, 3>, 3> a{};
    std::array<double, 3> b{};
    int n = 0;
    for (int i = 1; i <= Points; ++i) {
        if (i == 46 || i == 47) continue;
        ++n;
        for (int r = 1; r <= 3; ++r) {
            b[std::size_t(r - 1)] += Y(i) * Basis(r, i - 1);
            for (int s = 1; s <= 3; ++s) a[std::size_t(r - 1)][std::size_t(s - 1)] += Basis(r, i - 1) * Basis(s, i - 1);
        }
    }
    // Inverse by cofactors.
    const auto& m = a;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    std::array<std::array<double, 3>, 3> inv{};
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) {
            const int r1 = (s + 1) % 3, r2 = (s + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[std::size_t(r)][std::size_t(s)] = (m[std::size_t(r1)][std::size_t(c1)] * m[std::size_t(r2)][std::size_t(c2)] -
                                                   m[std::size_t(r1)][std::size_t(c2)] * m[std::size_t(r2)][std::size_t(c1)]) / det;
        }
    std::array<double, 3> solution{};
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) solution[std::size_t(r)] += inv[std::size_t(r)][std::size_t(s)] * b[std::size_t(s)];
    double residual = 0.0;
    for (int i = 1; i <= Points; ++i) {
        if (i == 46 || i == 47) continue;
        double yc = 0.0;
        for (int r = 1; r <= 3; ++r) yc += solution[std::size_t(r - 1)] * Basis(r, i - 1);
        residual += (Y(i) - yc) * (Y(i) - yc);
    }

    // Cycle 2 is listed twice: with its own (tiny) shifts, then after convergence.
    ASSERT_EQ(w.results.size(), 3u);
    EXPECT_EQ(w.results[0], std::make_pair(1, 0));
    EXPECT_EQ(w.results[1], std::make_pair(2, 0));
    EXPECT_EQ(w.results[2], std::make_pair(2, 123));
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(w.params[std::size_t(r)], solution[std::size_t(r)], 2e-3 * std::max(1.0, std::fabs(solution[std::size_t(r)])));
        EXPECT_EQ(w.shifts[2][std::size_t(r)], 0.0f);  // convergence: the listing keeps the values
    }
    // Cycle 1's Chi2 is that of the start; the inverse of cycle 2 is scaled by that cycle's
    // Chi2, the residual of the solution over N_B - P.
    const int bragg = Per_Pattern_Block[0].Cycle_Bragg_Points;
    EXPECT_EQ(Per_Pattern_Block[0].Cycle_Points, Points - 2);
    EXPECT_EQ(bragg, 42);  // points 4 .. 45
    const double chi2 = residual / (bragg - 3);
    EXPECT_NEAR(Job.Current_Chi2, chi2, 1e-3 * chi2);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(w.diagonals[2][std::size_t(r)], inv[std::size_t(r)][std::size_t(r)] * std::max(1.0, chi2),
                    1e-3 * inv[std::size_t(r)][std::size_t(r)] * std::max(1.0, chi2));
    EXPECT_GT(Job.Reference_Chi2, 0.0f);  // the recorded 1e8 stays: it was not below 0.0001
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 1.0e8f);

    const auto& lines = screen.Lines();
    EXPECT_TRUE(Has(lines, "    ===================>>> CYCLE:       1"));
    EXPECT_TRUE(Has(lines, " =>  Control file *.rcf: toy"));
    EXPECT_TRUE(Has(lines, " =>  Pattern:   1  toy_data"));
    EXPECT_TRUE(Has(lines, " =>  Calculation of Yi for all points + Normal Matrix & Vector..."));
    EXPECT_TRUE(Has(lines, " => Calculation for pattern:       1"));
    EXPECT_TRUE(Has(lines, " =>  Solving L.S. equations..."));
    EXPECT_TRUE(Has(lines, " => Writing results for cycle       2"));
    EXPECT_TRUE(Has(lines, " =>  Normal end, final calculations and writing..."));
}

// Each reflection is prepared once per cycle, in increasing order, just before the first point
// whose window reaches it; excluded points are skipped, points without reflections still run
// while the background is recomputed, and not at all otherwise.
TEST_F(Cycle_Loop, ReflectionsPreparedOnceBeforeTheirFirstPoint) {
    Job.NCY = 1;
    Run();
    EXPECT_EQ(w.reflection_calls, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<int> expected;
    for (int i = 1; i <= Points; ++i)
        if (i != 46 && i != 47) expected.push_back(i);
    EXPECT_EQ(w.point_calls, expected);
    // Each point routine sees its own window in the pattern's record: none for point 2,
    // reflection 1 alone for point 4, reflections 1 and 2 for point 12.
    ASSERT_EQ(w.windows.size(), expected.size());
    EXPECT_EQ(w.windows[1], (std::array<int, 2>{0, 0}));   // point 2
    EXPECT_EQ(w.windows[3], (std::array<int, 2>{1, 1}));   // point 4
    EXPECT_EQ(w.windows[11], (std::array<int, 2>{1, 2}));  // point 12

    // Without a recomputed background only the points with reflections run.
    w.point_calls.clear();
    w.reflection_calls.clear();
    Per_Pattern_Block[0].Nba = 2;
    Run();
    expected.clear();
    for (int i = 4; i <= 45; ++i) expected.push_back(i);
    EXPECT_EQ(w.point_calls, expected);
    EXPECT_EQ(w.reflection_calls, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The reflection order is built in cycle 1 only, unless Ias = 1.
TEST_F(Cycle_Loop, ReflectionOrderByIas) {
    Never_Converge();
    Job.NCY = 3;
    for (int ias : {0, 1}) {
        w.order_cycles.clear();
        Job.Ias = ias;
        Use_Parameters({8.0, -1.0, 20.0});
        Run();
        EXPECT_EQ(w.order_cycles, ias == 1 ? (std::vector<int>{1, 2, 3}) : (std::vector<int>{1})) << ias;
    }
}

// Divergence is measured against cycle 1's Chi2: exactly 5000 times it goes on; more ends the
// run abnormally at once, even when the previous cycle was worse.
TEST_F(Cycle_Loop, DivergenceAgainstFirstCycle) {
    struct Case {
        std::vector<float> chi2;
        int end_flag;
        std::size_t listings;
    } cases[] = {
        {{2.0f, 10000.0f, 1.0f}, 0, 3},
        {{2.0f, 10000.5f, 1.0f}, 1, 1},
        {{2.0f, 9000.0f, 10002.0f}, 1, 2},
    };
    Never_Converge();
    Job.NCY = 3;
    for (const Case& c : cases) {
        w.scripted_chi2 = c.chi2;
        w.results.clear();
        Use_Parameters({8.0, -1.0, 20.0});
        Screen_Message_Capture screen;
        test_support::Report_File listing(Listing_Unit, "cycle_divergence");
        EXPECT_EQ(Run(), c.end_flag) << c.chi2[1];
        EXPECT_EQ(w.results.size(), c.listings);
        const std::string out = listing.Output();
        if (c.end_flag == 1) {
            const int at = int(c.listings) + 1;
            EXPECT_NE(out.find(" ==> Strong DIVERGENCE!!, at cycle no.:  " + std::to_string(at) + "\n"
                               "  -> Please, fix some parameters in order to determine the origin of divergence\n"
                               "  -> Check wrong box constraints, 0-initial values, etc\n"
                               " => Chi2_Previous:          2.000\n"),
                      std::string::npos)
                << out;
            EXPECT_TRUE(Has(screen.Lines(), " =>  Unrecoverable divergence!!"));
            EXPECT_TRUE(Has(screen.Lines(), " =>  WARNING: Abnormal end, final calculations and writing..."));
            EXPECT_FALSE(Has(screen.Lines(), " =>  Normal end, final calculations and writing..."));
        } else {
            EXPECT_TRUE(Has(screen.Lines(), " =>  Normal end, final calculations and writing..."));
        }
    }
}

// A Chi2 that is not a number (a zero variance somewhere) ends the run as a divergence, in any
// cycle, before its shifts reach the listing.
TEST_F(Cycle_Loop, ChiSquareNotANumberEndsTheRun) {
    Never_Converge();
    Job.NCY = 3;
    for (std::size_t at : {0u, 1u}) {
        w.scripted_chi2 = {1.0f, 1.0f, 1.0f};
        w.scripted_chi2[at] = std::nanf("");
        w.results.clear();
        Screen_Message_Capture screen;
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(w.results.size(), at);
        EXPECT_TRUE(Has(screen.Lines(), " =>  Unrecoverable divergence!!"));
    }
}

// The singular test reads the completed diagonal: 1.0e-30 passes, a negative one or not a
// number ends the run with the parameter's number and name; a zero one (below 1e-30) is held
// at its value and named while the run goes on.
TEST_F(Cycle_Loop, SingularDiagonal) {
    struct Case {
        float diagonal;
        bool singular;
        bool held;  // no derivative: held at its value while the run goes on
    } cases[] = {{1.0e-30f, false, false},
                 {9.9e-31f, false, true},
                 {0.0f, false, true},
                 {-1.0f, true, false},
                 {std::nanf(""), true, false}};
    Job.NCY = 1;
    for (const Case& c : cases) {
        // Parameter 2 is set by a restraint stand-in only (the point routine does not see it).
        Use_Parameters({8.0, 0.0});
        static float diagonal;
        diagonal = c.diagonal;
        Cycle_Routines.Distance_Angle_Restraints = [](Refinement_Model::Refinement_Job&, float) {
            for (int a = 1; a <= 2; ++a) RJAC(a, 2) = 0.0f;
            RJAC(2, 2) = diagonal;
        };
        Job.Restraints_Present = true;
        w.results.clear();
        Screen_Message_Capture screen;
        test_support::Report_File listing(Listing_Unit, "cycle_singular");
        // The solver stops on a tiny pivot; keep it out of the way of the diagonal test.
        Cycle_Routines.Solve = [](Refinement_Model::Refinement_Job&, int, float&,
                                  Refinement_Cycle::Normal_Matrix_Diagnosis*) {};
        EXPECT_EQ(Run(), c.singular ? 1 : 0) << c.diagonal;
        const std::string out = listing.Output();
        if (c.singular) {
            EXPECT_NE(out.find(" ==> Singular matrix!!, problem with parameter no.:    2 ->P2"), std::string::npos) << out;
            EXPECT_TRUE(Has(screen.Lines(), "    ==> Singular matrix!!, problem with P2 no.:       2"));
            EXPECT_TRUE(Has(screen.Lines(), " =>  Singular Matrix!!"));
            EXPECT_TRUE(w.results.empty());
        } else {
            EXPECT_EQ(w.results.size(), 1u);
            EXPECT_EQ(out.find("Singular"), std::string::npos) << out;
            EXPECT_EQ(Has(screen.Lines(), " =>        P2: no derivative"), c.held) << c.diagonal;
            EXPECT_EQ(out.find("       P2: no derivative") != std::string::npos, c.held) << out;
            if (c.held) EXPECT_EQ(VX(2), 0.0f);
        }
    }
}

// A diagonal term that fails after Chi2 grew over the cycles is the symptom of a divergence:
// the run says that Chi2 grew and which relaxation factors to lower, and names no parameter.
// Where Chi2 did not grow, a zero diagonal (no derivative) is held and the cycles go on, and a
// negative one keeps the singular-matrix message.
TEST_F(Cycle_Loop, GrowingChiSquareBeforeASingularDiagonalIsADivergence) {
    enum class End { Divergence, Held, Singular };
    struct Case {
        std::vector<float> chi2;
        float diagonal;  // of parameter 2 in the third cycle
        End end;
    } cases[] = {{{2.0f, 3.0f, 5.0f}, 0.0f, End::Divergence},
                 {{5.0f, 3.0f, 2.0f}, 0.0f, End::Held},
                 {{5.0f, 3.0f, 2.0f}, -1.0f, End::Singular},
                 {{2.0f, 2.01f, 2.015f}, -1.0f, End::Singular}};
    Never_Converge();
    Job.NCY = 3;
    Job.R_pr = 0.8f;
    static float diagonal = 0.0f;
    for (const Case& c : cases) {
        Use_Parameters({8.0, 0.0});
        w.scripted_chi2 = c.chi2;
        w.results.clear();
        diagonal = c.diagonal;
        Cycle_Routines.Distance_Angle_Restraints = [](Refinement_Model::Refinement_Job&, float) {
            if (Job.Current_Cycle == 3) RJAC(2, 2) = diagonal;
        };
        Job.Restraints_Present = true;
        Screen_Message_Capture screen;
        test_support::Report_File listing(Listing_Unit, "cycle_growth");
        const int status = Run();
        const std::string out = listing.Output();
        const std::string advice =
            "  -> Lower the relaxation factors R_at R_an R_pr R_gl (now 1.00 1.00 0.80 1.00), e.g. to 0.5, and run again";
        if (c.end == End::Divergence) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(w.results.size(), 2u);
            EXPECT_NE(out.find(" ==> DIVERGENCE!!, Chi2 grew from         2.000 at cycle 1 to         5.000 at cycle 3\n" +
                               advice + "\n"),
                      std::string::npos)
                << out;
            EXPECT_EQ(out.find("Singular matrix"), std::string::npos) << out;
            EXPECT_TRUE(Has(screen.Lines(), " =>  Divergence: Chi2 grew over the cycles!!"));
            EXPECT_EQ(Refinement_Model::Process_Job.Cycle_Loop_State.End_Cause, "divergence, Chi2 grew from         2.000 to         5.000 by cycle 3");
        } else if (c.end == End::Held) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(w.results.size(), 3u);
            EXPECT_NE(out.find("       P2: no derivative"), std::string::npos) << out;
            EXPECT_EQ(out.find("DIVERGENCE"), std::string::npos) << out;
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(w.results.size(), 2u);
            EXPECT_NE(out.find(" ==> Singular matrix!!, problem with parameter no.:    2 ->P2"), std::string::npos) << out;
            EXPECT_EQ(out.find("DIVERGENCE"), std::string::npos) << out;
            EXPECT_EQ(Refinement_Model::Process_Job.Cycle_Loop_State.End_Cause, "singular matrix, problem with P2");
        }
    }
}

// A run that comes to rest (converged, or at its last cycle) with a Chi2 far above the least of
// its cycles ends as a divergence with status 1, in the listing, the summary and on the screen;
// a Chi2 that wobbles a little above its least ends normally.
TEST_F(Cycle_Loop, SettlingFarAboveTheLeastChiSquareIsADivergence) {
    struct Case {
        const char* what;
        std::vector<float> chi2;
        bool converges;  // zero shifts in cycle 3, else shifts of many esds in every cycle
        int status;
    } cases[] = {
        {"converged 20 times above", {2.0f, 40.0f, 40.0f}, true, 1},
        {"last cycle 2.5 times above", {2.0f, 5.0f, 5.0f}, false, 1},
        {"converged a little above", {2.0f, 2.5f, 2.5f}, true, 0},
        {"last cycle a little above", {2.0f, 1.5f, 2.2f}, false, 0},
        {"converged at the least", {40.0f, 5.0f, 2.0f}, true, 0},
    };
    Use_Parameters({0.0, 0.0, 0.0});
    Cycle_Routines.Solve = Scripted_Solve;
    w.scripted_diagonal = 4.0f;
    Job.Eps = 0.1f;
    Job.NCY = 3;
    for (const Case& c : cases) {
        w.results.clear();
        w.scripted_chi2 = c.chi2;
        w.scripted_shifts = {{1000.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}};
        w.scripted_shifts.push_back(c.converges ? std::vector<float>{0.0f, 0.0f, 0.0f}
                                                : std::vector<float>{1000.0f, 0.0f, 0.0f});
        Screen_Message_Capture screen;
        test_support::Report_File listing(Listing_Unit, "cycle_settled");
        test_support::Report_File summary(Summary_Unit, "cycle_settled_sum");
        EXPECT_EQ(Run(), c.status) << c.what;
        const std::string out = listing.Output();
        const std::string sum = summary.Output();
        if (c.status == 1) {
            const float least = *std::min_element(c.chi2.begin(), c.chi2.end());
            const std::string lines =
                " ==> DIVERGENCE!!, Chi2 grew from" + runtime::Format("(F14.3)", least) + " at cycle 1 to" +
                runtime::Format("(F14.3)", c.chi2[2]) +
                " at cycle 3\n"
                "  -> The cycles settled far above the least Chi2 of the run: a shift overshot, the result is not the fit\n"
                "  -> Lower the relaxation factors R_at R_an R_pr R_gl (now 1.00 1.00 1.00 1.00), e.g. to 0.5, and run again\n"
                "  -> or give the parameters freed a limits line (Nre), or start them nearer their expected values\n";
            EXPECT_NE(out.find(lines), std::string::npos) << c.what << "\n" << out;
            EXPECT_NE(sum.find(lines), std::string::npos) << c.what << "\n" << sum;
            EXPECT_TRUE(Has(screen.Lines(), " =>  Divergence: Chi2 grew over the cycles!!")) << c.what;
            EXPECT_FALSE(Has(screen.Lines(), " =>  Normal end, final calculations and writing...")) << c.what;
            // No convergence listing: the run is not reported as converged.
            EXPECT_EQ(w.results.size(), 3u) << c.what;
            EXPECT_EQ(w.results.back().second, 0) << c.what;
        } else {
            EXPECT_EQ(out.find("DIVERGENCE"), std::string::npos) << c.what << "\n" << out;
            EXPECT_TRUE(Has(screen.Lines(), " =>  Normal end, final calculations and writing...")) << c.what;
            EXPECT_EQ(w.results.back().second, c.converges ? 123 : 0) << c.what;
        }
    }
}

TEST(Cycle_Damping, ShiftRuleTable) {
    struct Case {
        float s, q, used, q_after;
    } cases[] = {
        {-1.0f, 0.0f, -1.0f, -1.0f},   // a first shift is used whole, whatever its sign
        {1.0f, 0.0f, 1.0f, 1.0f},
        {0.5f, 2.0f, 0.5f, 0.5f},      // same sign
        {-1.4f, 2.0f, -1.4f, -1.4f},   // sign change below 0.75 of the stored shift
        {-1.5f, 2.0f, -0.75f, 2.0f},   // exactly 0.75: halved, the stored shift stays
        {3.0f, -2.0f, 1.5f, -2.0f},
        {0.0f, -2.0f, 0.0f, 0.0f},     // zero counts as positive, and is below 0.75 |q|
    };
    for (const Case& c : cases) {
        float q = c.q;
        EXPECT_FLOAT_EQ(Refinement_Cycle::Damped_Shift(c.s, q), c.used) << c.s << " " << c.q;
        EXPECT_FLOAT_EQ(q, c.q_after) << c.s << " " << c.q;
    }
}

// The damping in the loop: shifts negative in every cycle are used whole; the shifts reach the
// listing after the damping.
TEST_F(Cycle_Loop, DampingAcrossCycles) {
    Use_Parameters({0.0, 0.0});
    Cycle_Routines.Solve = Scripted_Solve;
    w.scripted_diagonal = 1.0e-4f;  // tiny sigmas: no convergence
    w.scripted_shifts = {{-1.0f, 2.0f}, {-1.0f, -1.5f}, {-1.0f, -1.0f}};
    Job.NCY = 3;
    Run();
    ASSERT_EQ(w.shifts.size(), 3u);
    EXPECT_EQ(w.shifts[0], (std::vector<float>{-1.0f, 2.0f}));
    EXPECT_EQ(w.shifts[1], (std::vector<float>{-1.0f, -0.75f}));
    EXPECT_EQ(w.shifts[2], (std::vector<float>{-1.0f, -1.0f}));
}

// Convergence: the largest |shift / (eps sigma)| decides; exactly 1 converges, ties name the
// first parameter, and a Chi2 that does not decrease stops the program when Dum = 2.
TEST_F(Cycle_Loop, ConvergenceRatio) {
    Use_Parameters({0.0, 0.0, 0.0});
    Cycle_Routines.Solve = Scripted_Solve;
    w.scripted_diagonal = 4.0f;  // sigma 2
    Job.Eps = 0.5f;              // eps sigma = 1
    w.scripted_chi2 = {0.5f};    // no scaling of the inverse

    struct Case {
        std::vector<float> shifts;
        std::size_t listings;
        const char* line;
    } cases[] = {
        {{1.0f, -1.0f, 0.25f}, 2, nullptr},
        {{0.5f, -3.0f, 3.0f}, 3, " =>  Conv. not yet reached -> [Max] Shift(P2)/(eps*Sigma)=   -3.00 abs> 1"},
    };
    for (const Case& c : cases) {
        w.results.clear();
        Job.NCY = 2;
        w.scripted_shifts = {c.shifts, {0.0f, 0.0f, 0.0f}};
        Screen_Message_Capture screen;
        EXPECT_EQ(Run(), 0);
        ASSERT_EQ(w.results.size(), c.listings);
        if (c.line) {
            EXPECT_TRUE(Has(screen.Lines(), c.line));
            EXPECT_EQ(w.results[2], std::make_pair(2, 123));
        } else {
            EXPECT_EQ(w.results[1], std::make_pair(1, 123));  // converged in cycle 1
        }
    }

    // Dum = 2: cycle 2's Chi2 equal to cycle 1's stops the program.
    Job.Dum = 2;
    Job.NCY = 3;
    w.scripted_chi2 = {0.5f, 0.5f};
    w.scripted_shifts = {{5.0f, 0.0f, 0.0f}};
    Screen_Message_Capture screen;
    EXPECT_THROW(Run(), Refinement_Model::Refinement_Stop);
    EXPECT_TRUE(Has(screen.Lines(), " => STOP at cycle       2"));
    EXPECT_TRUE(Has(screen.Lines(), " =>  because of divergence"));
    EXPECT_TRUE(Has(screen.Lines(), " =>  STOP because of divergence"));
}

// Without the shift test (profile matching with a fixed scale) Chi2 decides: converged when it
// changes by 0.001 or less.
TEST_F(Cycle_Loop, ChiSquareConvergenceWithoutShiftTest) {
    Job.Stop_On_Divergence = false;
    Job.NCY = 5;
    Run();
    // The linear problem is solved in cycle 1; cycle 2 repeats cycle 1's solution Chi2 and
    // cycle 3 confirms it.
    ASSERT_GE(w.results.size(), 3u);
    EXPECT_EQ(w.results.back().second, 123);
    EXPECT_EQ(w.results.back().first, 3);
}

// Without the shift test, a Chi2 that stands still while the shifts are still many eps esd is
// no convergence (a slow profile-matching descent stopped there, far above its minimum): the
// cycles go on, saying so, until the shifts are within eps esd too.
TEST_F(Cycle_Loop, ChiSquareStandingStillWithLargeShiftsIsNoConvergence) {
    Never_Converge();
    Job.Stop_On_Divergence = false;
    Job.NCY = 4;
    struct Case {
        std::vector<std::vector<float>> shifts;
        int last_cycle, code;
    };
    const Case cases[] = {
        {{{1000.0f, 1000.0f, 1000.0f}}, 4, 0},                            // never within eps esd
        {{{1000.0f, 1000.0f, 1000.0f}, {1000.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, 3, 123},
    };
    for (const Case& c : cases) {
        w.scripted_shifts = c.shifts;
        w.results.clear();
        Screen_Message_Capture screen;
        EXPECT_EQ(Run(), 0);
        ASSERT_FALSE(w.results.empty());
        EXPECT_EQ(w.results.back(), std::make_pair(c.last_cycle, c.code));
        EXPECT_TRUE(Has(screen.Lines(), " =>  Conv. not yet reached -> [Max] Shift(P1)/(eps*Sigma)= 5000.00 abs> 1"));
    }
}

// With no refined parameter nothing is solved; the shift test converges in cycle 1, the Chi2
// test in cycle 2.
TEST_F(Cycle_Loop, NoRefinedParameters) {
    Use_Parameters({});
    Job.NCY = 5;
    for (bool shift_test : {true, false}) {
        Job.Stop_On_Divergence = shift_test;
        w.results.clear();
        Screen_Message_Capture screen;
        EXPECT_EQ(Run(), 0);
        EXPECT_FALSE(Has(screen.Lines(), " =>  Solving L.S. equations..."));
        ASSERT_FALSE(w.results.empty());
        EXPECT_EQ(w.results.back(), std::make_pair(shift_test ? 1 : 2, 123)) << shift_test;
    }
}

// A run without a recorded Chi2 records that of its first cycle.
TEST_F(Cycle_Loop, InitialChiSquareRecorded) {
    Job.NCY = 2;
    Job.Reference_Chi2 = 0.0f;
    w.scripted_chi2 = {7.5f, 2.0f};
    Run();
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 7.5f);
    EXPECT_FLOAT_EQ(Job.Current_Chi2, 2.0f);
}

// NCY below 1: nothing is computed, the closing lines follow, end flag 0.
TEST_F(Cycle_Loop, NoCycles) {
    Job.NCY = 0;
    Screen_Message_Capture screen;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(w.point_calls.empty());
    EXPECT_TRUE(w.results.empty());
    EXPECT_TRUE(Has(screen.Lines(), " =>  Normal end, final calculations and writing..."));
}

// A finish request read after cycle 2 ends the loop after that cycle's listing; the stop
// request is read only for Ls2 = -4.
TEST_F(Cycle_Loop, FinishRequestAfterListing) {
    Never_Converge();
    Job.NCY = 6;
    w.stop_request = [](int& cycle) {
        if (cycle == 2) cycle = Job.NCY + 1;
    };
    for (int ls2 : {-4, 4}) {
        Per_Pattern_Block[0].Ls2 = ls2;
        w.results.clear();
        Use_Parameters({8.0, -1.0, 20.0});
        Screen_Message_Capture screen;
        EXPECT_EQ(Run(), 0);
        if (ls2 == -4) {
            EXPECT_EQ(w.results.size(), 2u);
            EXPECT_TRUE(Has(screen.Lines(), " => Termination forced by user at cycle       2"));
            EXPECT_TRUE(Has(screen.Lines(), " =>  The program proceeds with final calculations"));
        } else {
            EXPECT_EQ(w.results.size(), 6u);
        }
    }
}

// The Chi2 divisor N_B - P div NPATT: zero or negative gives a warning and no term, never an
// infinite or negative Chi2.
TEST_F(Cycle_Loop, ChiSquareDivisorGuarded) {
    struct Case {
        int bragg, npar, npatt;
        bool defined;
        float term;
    } cases[] = {{10, 3, 1, true, 2.0f * 14.0f / 7.0f}, {3, 3, 1, false, 0.0f}, {2, 5, 1, false, 0.0f},
                 {3, 5, 2, true, 2.0f * 14.0f / 1.0f}, {2, 5, 2, false, 0.0f}};
    for (const Case& c : cases) {
        float term = -1.0f;
        EXPECT_EQ(Refinement_Cycle::Pattern_Chi2_Term(2.0f, 14.0f, c.bragg, c.npar, c.npatt, term), c.defined);
        EXPECT_FLOAT_EQ(term, c.term);
    }
    // In the loop: every point excluded but three with reflections, three parameters.
    for (int i = 1; i <= Points; ++i)
        if (i < 20 || i > 22) KR(i) = Max_Reflections;
    Job.NCY = 1;
    Screen_Message_Capture screen;
    Run();
    EXPECT_TRUE(Has(screen.Lines(),
                    " => W A R N I N G: not enough points with Bragg contributions for the Chi2 of pattern:       1"));
    EXPECT_EQ(Job.Current_Chi2, 0.0f);
}

// Negative widths: a warning after the pattern and a reminder at the end.
TEST_F(Cycle_Loop, NegativeWidthWarnings) {
    Job.NCY = 1;
    w.neg_g_at = 3;
    w.neg_l_at = 4;
    Screen_Message_Capture screen;
    Run();
    const auto& l = screen.Lines();
    EXPECT_TRUE(Has(l, " => W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:       1"));
    EXPECT_TRUE(Has(l, " => W A R N I N G: negative LORENTZIAN FWHM somewhere in pattern:       1"));
    EXPECT_TRUE(Has(l, " =>  The program continue ... but check FWHM parameters next run!"));
    EXPECT_TRUE(Has(l, " =>  Negative GAUSSIAN and/or LORENTZIAN FWHM detected ..."));
}

// Mat = 2: the diagonal, eight to a line; Mat = 3: the rows with their vector element, before
// restraints and before inversion.
TEST_F(Cycle_Loop, NormalEquationListings) {
    Job.NCY = 1;
    Use_Parameters({8.0, -1.0, 20.0});
    Job.Mat = 2;
    // The sums of squares of bases 2 and 3 over the points that take part (46 and 47 do not).
    double d2 = 0.0, d3 = 0.0;
    for (int i = 1; i <= Points; ++i)
        if (i != 46 && i != 47) {
            d2 += Basis(2, i - 1) * Basis(2, i - 1);
            d3 += Basis(3, i - 1) * Basis(3, i - 1);
        }
    // The diagonal: 48 points of basis 1, then the sums of x^2/2500 and of the Gaussian. Points
    // of tiny variance make the elements too wide for the fixed field (a pattern of counts gives
    // 1e8 to 1e12): they are written in the exponent form of the same width, never as asterisks.
    struct Diagonal_Case {
        float variance;
        const char* layout;
    } diagonal_cases[] = {{1.0f, "  1:%9.2f  2:%9.2f  3:%9.2f\n\n"}, {1.0e-7f, "  1:%9.2E  2:%9.2E  3:%9.2E\n\n"}};
    for (const Diagonal_Case& c : diagonal_cases) {
        for (int i = 1; i <= Points; ++i) VAR(i) = c.variance;
        Use_Parameters({8.0, -1.0, 20.0});
        test_support::Report_File listing(Listing_Unit, "cycle_mat2");
        Run();
        const std::string out = listing.Output();
        const std::string head = "\n => Diagonal of LSQ matrix before inversion at cycle:    1\n\n";
        ASSERT_NE(out.find(head), std::string::npos) << out;
        const std::string body = out.substr(out.find(head) + head.size());
        const double w = 1.0 / double(c.variance);
        char expected[80];
        std::snprintf(expected, sizeof expected, c.layout, 48.0 * w, d2 * w, d3 * w);
        EXPECT_EQ(body.substr(0, std::strlen(expected)), expected) << c.variance;
        EXPECT_EQ(body.substr(0, body.find('\n')).find('*'), std::string::npos) << c.variance;
    }
    for (int i = 1; i <= Points; ++i) VAR(i) = 1.0f;
    Job.Mat = 3;
    Use_Parameters({8.0, -1.0, 20.0});
    {
        test_support::Report_File listing(Listing_Unit, "cycle_mat3");
        Run();
        const std::string out = listing.Output();
        EXPECT_NE(out.find("\n => LSQ matrix and vector before applying restraints and inversion at cycle:    1\n\n"),
                  std::string::npos);
        const std::string head = "\n => LSQ matrix and vector before inversion at cycle:    1\n\n";
        ASSERT_NE(out.find(head), std::string::npos) << out;
        const std::string first_row = out.substr(out.find(head) + head.size(), 45);
        // 48 (G10.3), then the two off-diagonal sums, then the vector element in G14.3.
        EXPECT_EQ(first_row.substr(0, 10), "  48.0    ");
    }
}

// Ls2 = 5: a magnetic phase whose tag "magph2" is on the name line of phase 1 goes into phase 1's
// file; without the tag it has a file of its own, named by its number. Offsets count atoms.
TEST_F(Cycle_Loop, ViewerFiles) {
    Job.NCY = 1;
    Job.Nph = 3;
    Phase[0].Phase_Name = "nuclear magph2";
    Phase[0].Nat = 4;
    Phase[0].Jbt = 0;
    Phase[1].Jbt = 1;
    Phase[1].Nat = 2;
    Phase[2].Jbt = -10;
    Phase[2].Nat = 1;
    Per_Pattern_Block[0].Ls2 = 5;
    test_support::Scratch_Directory dir("cycle_viewer", true);
    Run();
    ASSERT_EQ(w.viewer_calls.size(), 3u);
    EXPECT_EQ(w.viewer_calls[0], (std::array<int, 4>{1, 0, 131, 0}));
    EXPECT_EQ(w.viewer_calls[1], (std::array<int, 4>{2, 4, 131, 1}));
    EXPECT_EQ(w.viewer_calls[2], (std::array<int, 4>{3, 6, 133, -10}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "toy1.scn"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "toy2.scn"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "toy3.scn"));
    for (int u = 131; u <= 133; ++u) EXPECT_FALSE(runtime::Is_Connected(u));

    // Without the tag (and with the tag of another phase) phase 2 gets its own file.
    w.viewer_calls.clear();
    Phase[0].Phase_Name = "nuclear magph21";
    Run();
    ASSERT_EQ(w.viewer_calls.size(), 3u);
    EXPECT_EQ(w.viewer_calls[1], (std::array<int, 4>{2, 4, 132, -1}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "toy2.scn"));
}

// A calculation (|Job| of pattern 1 above 1, not 4) leaves after the profiles of cycle 1; with
// the live plot on, the observed profile becomes the calculated one plus background.
TEST_F(Cycle_Loop, CalculationOnly) {
    Per_Pattern_Block[0].Job = 2;
    Per_Pattern_Block[0].Ls2 = 4;
    for (int i = 1; i <= Points; ++i) Pattern_Point_Arrays.BK(i - 1, 0) = 1.5f;
    Screen_Message_Capture screen;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(w.results.empty());
    EXPECT_FALSE(Has(screen.Lines(), " =>  Solving L.S. equations..."));
    EXPECT_FLOAT_EQ(Y(10), YC(10) + 1.5f);
    EXPECT_TRUE(Has(screen.Lines(), " =>  Normal end, final calculations and writing..."));
}

// The restraints get the cycle's Chi2 and run only when they are in force.
TEST_F(Cycle_Loop, RestraintsGetTheCycleChiSquare) {
    Job.NCY = 1;
    w.scripted_chi2 = {3.25f};
    Job.Restraints_Present = true;
    Job.NLI = 2;
    Run();
    EXPECT_EQ(w.restraint_chi2, (std::vector<double>{3.25, 3.25}));
    w.restraint_chi2.clear();
    Job.Restraints_Present = false;
    Job.NLI = 0;
    Run();
    EXPECT_TRUE(w.restraint_chi2.empty());
}

}  // namespace
