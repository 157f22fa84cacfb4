// Parameters the data do not determine: zero and dependent columns of the normal matrix found
// with their combinations, deviations beyond the range of a kind, and the solution that holds
// the zero columns and deviations (no shift, NaN variance) and gives the shifts no component
// along what dependent columns leave undetermined, checked against the systems with the held
// parameters left out and the dependent ones tied by one code, solved directly. Parameters with
// a lower bound: held there when the step would take them beyond (named as such, never as
// undetermined, with the deviation of the solution that has them free), and their shifts
// shortened on the way down (and on the way up for the terms whose effect saturates); the run
// says they push against their bounds only where the data want them beyond by more than their
// deviation, and names the terms carried away.
#include "refinement/cycle/held_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refinement/cycle/normal_equations.hpp"
#include "refinement/cycle/parameter_bounds.hpp"
#include "refinement/model/model_arrays.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using Refinement_Cycle::Find_Undetermined_Columns;
using Refinement_Cycle::Held_Parameter;
using Refinement_Cycle::Meaningful_Range;
using Reason = Held_Parameter::Reason;

// The normal matrix J^T J of the columns (each a list of derivatives at the same points).
std::vector<float> Normal_Matrix(const std::vector<std::vector<double>>& columns) {
    const std::size_t n = columns.size();
    std::vector<float> m(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            double s = 0.0;
            for (std::size_t p = 0; p < columns[i].size(); ++p) s += columns[i][p] * columns[j][p];
            m[i + n * j] = float(s);
        }
    return m;
}

TEST(HeldParameters, ZeroAndDependentColumnsWithTheirCombinations) {
    const std::vector<double> a = {1, 2, 3, 4, 5, 6}, b = {1, -1, 2, 0, 1, 3}, c = {0.5, 0, 1, 2, -1, 1};
    std::vector<double> a_plus_b(a.size()), scaled(a.size()), zero(a.size(), 0.0);
    for (std::size_t p = 0; p < a.size(); ++p) a_plus_b[p] = 2.0 * a[p] - 3.0 * b[p], scaled[p] = 1.0e3 * c[p];
    struct Case {
        const char* what;
        std::vector<std::vector<double>> columns;
        std::vector<int> held;
        std::vector<Reason> why;
        std::vector<std::vector<int>> combination;
    };
    const std::vector<Case> cases = {
        {"independent", {a, b, c}, {}, {}, {}},
        {"two equal columns (S_L and D_L from equal values)", {a, b, a}, {3}, {Reason::Dependent}, {{1}}},
        {"a zero column", {a, zero, b}, {2}, {Reason::No_Derivative}, {{}}},
        {"a combination of two earlier columns", {a, c, b, a_plus_b}, {4}, {Reason::Dependent}, {{1, 3}}},
        {"a column of another scale", {c, a, scaled}, {3}, {Reason::Dependent}, {{1}}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const int n = int(t.columns.size());
        const std::vector<float> m = Normal_Matrix(t.columns);
        const std::vector<Held_Parameter> held = Find_Undetermined_Columns(m.data(), n, n, {});
        ASSERT_EQ(held.size(), t.held.size());
        for (std::size_t k = 0; k < held.size(); ++k) {
            EXPECT_EQ(held[k].Number, t.held[k]);
            EXPECT_EQ(held[k].Why, t.why[k]);
            EXPECT_EQ(held[k].Combination, t.combination[k]);
        }
    }
}

// The part of v orthogonal to the columns of `basis`, to unit length (Gram-Schmidt).
std::vector<double> Orthogonal_Part(std::vector<double> v, const std::vector<std::vector<double>>& basis) {
    std::vector<std::vector<double>> q;
    const auto dot = [](const std::vector<double>& x, const std::vector<double>& y) {
        double t = 0.0;
        for (std::size_t p = 0; p < x.size(); ++p) t += x[p] * y[p];
        return t;
    };
    for (std::vector<double> u : basis) {
        for (const auto& e : q) {
            const double t = dot(u, e);
            for (std::size_t p = 0; p < u.size(); ++p) u[p] -= t * e[p];
        }
        const double norm = std::sqrt(dot(u, u));
        for (double& x : u) x /= norm;
        q.push_back(u);
    }
    for (const auto& e : q) {
        const double t = dot(v, e);
        for (std::size_t p = 0; p < v.size(); ++p) v[p] -= t * e[p];
    }
    const double norm = std::sqrt(dot(v, v));
    for (double& x : v) x /= norm;
    return v;
}

// A fifth column made of three others, plus k times a scale-like first one, plus a part of its
// own of relative size e (its pivot about e^2 / 4): the dependence is found from the first call
// on below 1e-4, not only below 1e-6 (the cell edges and Dtt1 of a time-of-flight job have
// pivots near 1e-5, and were shifted along their valley until a later cycle tied them), and the
// combination names only the columns it needs: a column whose share the others can take over
// within the tolerance (the scale at k = 0.01) leaves the valley when those are fixed, and is
// not named, though the tie direction keeps its small share.
TEST(HeldParameters, ACombinationNamesTheColumnsItNeeds) {
    const std::vector<double> s = {2, 1, 1, 1, 1, 2}, a = {1, 2, 3, 4, 5, 6}, b = {1, -1, 2, 0, 1, 3},
                              c = {0.5, 0, 1, 2, -1, 1};
    const std::vector<double> own = Orthogonal_Part({1, -1, 1, -1, 1, -1}, {s, a, b, c});
    double size_a = 0.0;
    for (double x : a) size_a += x * x;
    size_a = std::sqrt(size_a);
    struct Case {
        const char* what;
        double e, k;
        std::vector<int> held, combination;
    };
    for (const Case& t : std::vector<Case>{{"pivot 6e-6, a small share of the scale", 3.0e-3, 0.01, {5}, {2, 3, 4}},
                                           {"pivot 5e-6, the scale needed", 3.0e-3, 0.2, {5}, {1, 2, 3, 4}},
                                           {"pivot 5e-4: determined", 3.0e-2, 0.01, {}, {}}}) {
        SCOPED_TRACE(t.what);
        std::vector<double> made(a.size());
        for (std::size_t p = 0; p < a.size(); ++p) made[p] = a[p] + b[p] - c[p] + t.k * s[p] + t.e * size_a * own[p];
        const std::vector<float> m = Normal_Matrix({s, a, b, c, made});
        const std::vector<Held_Parameter> held = Find_Undetermined_Columns(m.data(), 5, 5, {});
        std::vector<int> numbers;
        for (const Held_Parameter& h : held) numbers.push_back(h.Number);
        ASSERT_EQ(numbers, t.held);
        if (held.empty()) continue;
        EXPECT_EQ(held[0].Why, Reason::Dependent);
        EXPECT_EQ(held[0].Combination, t.combination);
        ASSERT_EQ(held[0].Null_Direction.size(), 4u);  // the tie keeps every share
        EXPECT_EQ(held[0].Null_Direction[0].first, 1);
        EXPECT_LT(held[0].Null_Direction[0].second, 0.0);
    }
}

TEST(HeldParameters, RangesOfTheKindsOfParameter) {
    for (const char* name : {"X_O1_ph1", "Y_Pb_ph1", "Z_S_ph2", "Occ_O3_ph1", "Dom_x2", "PO_Frac_1"})
        EXPECT_EQ(Meaningful_Range(name), 1.0) << name;
    for (const char* name : {"Scale_ph1_pat1", "Biso_Pb_ph1", "Cell_A_ph1_pat1", "SL_asym_ph1_pat1", ""})
        EXPECT_EQ(Meaningful_Range(name), 0.0) << name;
}

// A job's RJAC, VX and names for n parameters.
struct Held_Job : ::testing::Test {
    void Set(const std::vector<float>& m, const std::vector<float>& v, const std::vector<std::string>& names) {
        const int n = int(v.size());
        auto& p = Refinement_Model::Process_Job.Parameter_Arrays;
        p.RJAC.assign(std::size_t(n * n), 0.0f);
        p.RJAC.Rows = p.RJAC.Columns = n;
        for (int k = 0; k < n * n; ++k) p.RJAC[std::size_t(k)] = m[std::size_t(k)];
        p.VX.assign(v.begin(), v.end());
        p.NAMPAR.assign(names.begin(), names.end());
    }
    // The job's system solved with the undetermined parameters held or tied, variance scale 1.
    static void Solve(int n, Refinement_Cycle::Normal_Matrix_Diagnosis& d, std::vector<Held_Parameter>& held) {
        float condition = 0.0f;
        Refinement_Cycle::Solve_Holding_Undetermined(
            Refinement_Model::Process_Job,
            static_cast<Refinement_Cycle::Normal_Equation_Solver>(&Refinement_Cycle::Solve_Normal_Equations), n, 1.0,
            condition, d, held);
    }
    void TearDown() override {
        auto& p = Refinement_Model::Process_Job.Parameter_Arrays;
        p.RJAC.clear();
        p.VX.clear();
        p.NAMPAR.clear();
    }
};

TEST_F(Held_Job, HeldParametersGetNoShiftAndADependentOneTheShiftOfItsCombination) {
    // 1 a scale, 2 a y on a mirror (a derivative of round-off size: its deviation is far beyond
    // a cell edge), 3 an x, 4 equal to 1 (two codes for one quantity)
    const std::vector<double> s = {10, 20, 30, 25, 15, 5}, y = {1e-6, -2e-6, 1e-6, 3e-6, -1e-6, 2e-6},
                              x = {3, -1, 4, -2, 5, 1};
    const std::vector<float> m = Normal_Matrix({s, y, x, s});
    const std::vector<float> v = {7.0f, 1.0e-5f, -2.0f, 7.0f};
    Set(m, v, {"Scale_ph1_pat1", "Y_O1_ph1", "X_O1_ph1", "Scale_ph2_pat1"});
    Refinement_Cycle::Normal_Matrix_Diagnosis d;
    std::vector<Held_Parameter> held;
    Solve(4, d, held);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].Number, 2);
    EXPECT_EQ(held[0].Why, Reason::Deviation_Beyond_Range);
    EXPECT_GT(held[0].Deviation, 1.0);
    EXPECT_EQ(held[1].Number, 4);
    EXPECT_EQ(held[1].Why, Reason::Dependent);
    auto& p = Refinement_Model::Process_Job.Parameter_Arrays;
    EXPECT_EQ(p.VX[1], 0.0f);
    EXPECT_TRUE(std::isnan(p.RJAC[1 + 4 * 1]));
    EXPECT_TRUE(std::isnan(p.RJAC[3 + 4 * 3]));
    EXPECT_TRUE(std::isnan(d.Variance(2)));
    // The shifts are those of the system with 1 and 4 tied by one code (the column 2 s) and x:
    // each of the two gets the tied shift, nothing moves along the difference of the two.
    const double a11 = 4.0 * m[0], a13 = 2.0 * m[0 + 4 * 2], a33 = m[2 + 4 * 2], det = a11 * a33 - a13 * a13;
    const double v1 = 2.0 * v[0], tied = (a33 * v1 - a13 * v[2]) / det, shift_x = (a11 * v[2] - a13 * v1) / det;
    EXPECT_NEAR(p.VX[0], tied, 1e-5 * std::fabs(tied));
    EXPECT_NEAR(p.VX[3], tied, 1e-5 * std::fabs(tied));
    EXPECT_NEAR(p.VX[2], shift_x, 1e-5 * std::fabs(shift_x));
    // 1 is named with 4 as not determined: neither has a variance (the tied quantity's, a33 /
    // det, is not that of 1 alone, whose difference from 4 the data leave open); x keeps its own
    EXPECT_TRUE(std::isnan(p.RJAC[0]));
    EXPECT_TRUE(std::isnan(d.Variance(1)));
    EXPECT_EQ(p.RJAC[0 + 4 * 2], 0.0f);
    EXPECT_NEAR(p.RJAC[2 + 4 * 2], a11 / det, 1e-5 * a11 / det);
    EXPECT_EQ(p.RJAC[0 + 4 * 1], 0.0f);

    const std::vector<std::string> lines = Refinement_Cycle::Held_Parameter_Lines(Refinement_Model::Process_Job, 3, held);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " => W A R N I N G: parameters the data do not determine at cycle:   3");
    EXPECT_EQ(lines[1], "    -> held at their values (no shift, standard deviation printed as NaN):");
    EXPECT_EQ(lines[2].rfind("       Y_O1_ph1: standard deviation ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3],
              "    -> no shift along the combination they leave undetermined (standard deviation printed as NaN):");
    EXPECT_EQ(lines[4], "       Scale_ph2_pat1: its column is a combination of Scale_ph1_pat1");
    EXPECT_EQ(Refinement_Cycle::Undetermined_Numbers(held), (std::vector<int>{1, 2, 4}));
}

// A dependent column in other units (the same quantity, three times the derivative): the
// shifts leave the calculated values as the solution without it does, and none goes along
// the undetermined direction measured in the parameters scaled to a unit diagonal.
TEST_F(Held_Job, TheUndeterminedDirectionIsTakenInTheScaledParameters) {
    const std::vector<double> a = {1, 2, 3, 4, 5, 6}, b = {1, -1, 2, 0, 1, 3};
    std::vector<double> three_a(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) three_a[k] = 3.0 * a[k];
    const std::vector<float> m = Normal_Matrix({a, b, three_a});
    const std::vector<float> v = {4.0f, -1.0f, 12.0f};
    Set(m, v, {"Cell_A_ph1_pat1", "Zero_pat1", "Cell_B_ph1_pat1"});
    Refinement_Cycle::Normal_Matrix_Diagnosis d;
    std::vector<Held_Parameter> held;
    Solve(3, d, held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].Number, 3);
    auto& p = Refinement_Model::Process_Job.Parameter_Arrays;
    // the system of a and b alone
    const double a11 = m[0], a12 = m[0 + 3 * 1], a22 = m[1 + 3 * 1], det = a11 * a22 - a12 * a12;
    const double x1 = (a22 * v[0] - a12 * v[1]) / det, x2 = (a11 * v[1] - a12 * v[0]) / det;
    EXPECT_NEAR(p.VX[0] + 3.0 * p.VX[2], x1, 1e-5 * std::fabs(x1));  // the same calculated values
    EXPECT_NEAR(p.VX[0], 3.0 * p.VX[2], 1e-5 * std::fabs(x1));      // sqrt(d) shift equal on both
    EXPECT_NEAR(p.VX[1], x2, 1e-5 * std::fabs(x2));
}

// 1 a scale, 2 an extinction term at its bound 1e-5 whose solution wants it below, 3 another
// bounded term at its bound with no derivative, 4 a bounded term at its bound that the data
// pull up. 2 and 3 are held at their bounds: no shift; 2 with the variance of the solution with
// it free, 3 with none (0); neither counts as undetermined. The shifts of 1 and 4 are those of
// the system without 2 and 3, solved directly.
TEST_F(Held_Job, AParameterAtItsBoundThatTheStepWouldTakeBeyondIsHeldThere) {
    const std::vector<double> scale = {4, 3, 5, 2, 6, 1}, ext1 = {-2, -1, -3, 0, -2, -1}, none(6, 0.0),
                              ext2 = {-1, 0.5, -2, -1, 0.3, -0.2};
    const std::vector<float> m = Normal_Matrix({scale, ext1, none, ext2});
    const std::vector<float> v = {2.0f, -3.0f, 0.0f, 1.0f};
    Set(m, v, {"Scale", "Ext1", "Ext2_ph2", "Ext1_ph2"});
    // the solution with every column free but 3, for the variance and the wanted value of 2
    const double b11 = m[0], b12 = m[0 + 4 * 1], b14 = m[0 + 4 * 3], b22 = m[1 + 4 * 1], b24 = m[1 + 4 * 3],
                 b44 = m[3 + 4 * 3];
    const double det3 = b11 * (b22 * b44 - b24 * b24) - b12 * (b12 * b44 - b24 * b14) + b14 * (b12 * b24 - b22 * b14);
    const double var2 = (b11 * b44 - b14 * b14) / det3;
    const double free2 = (b11 * (v[1] * b44 - b24 * v[3]) - v[0] * (b12 * b44 - b24 * b14) + b14 * (b12 * v[3] - v[1] * b14)) / det3;
    ASSERT_LT(free2, 0.0);  // the free solution takes 2 below its bound
    // relaxation 0.5: the step is half the solution's shift, what the data want is its whole
    const std::vector<Refinement_Cycle::Bounded_Parameter> bounded = {{2, 1.0e-5f, 0.5f, 1.0e-5f, false, 1.0f},
                                                                      {3, 1.0e-5f, 0.5f, 1.0e-5f, false, 1.0f},
                                                                      {4, 1.0e-5f, 0.5f, 1.0e-5f, false, 1.0f}};
    Refinement_Cycle::Normal_Matrix_Diagnosis d;
    std::vector<Held_Parameter> held;
    float condition = 0.0f;
    Refinement_Cycle::Solve_Within_Bounds(Refinement_Model::Process_Job,
                                          static_cast<Refinement_Cycle::Normal_Equation_Solver>(&Refinement_Cycle::Solve_Normal_Equations),
                                          4, 1.0, condition, d, held, bounded);
    ASSERT_EQ(held.size(), 2u);
    for (const Held_Parameter& h : held) EXPECT_EQ(h.Why, Reason::At_Bound) << h.Number;
    EXPECT_EQ(held[0].Number, 2);
    EXPECT_EQ(held[1].Number, 3);
    auto& p = Refinement_Model::Process_Job.Parameter_Arrays;
    EXPECT_EQ(p.VX[1], 0.0f);
    EXPECT_EQ(p.VX[2], 0.0f);
    EXPECT_NEAR(p.RJAC[1 + 4 * 1], var2, 1e-4 * var2);
    EXPECT_NEAR(held[0].Wanted, 1.0e-5 + free2, 1e-4 * std::fabs(free2));
    EXPECT_EQ(p.RJAC[2 + 4 * 2], 0.0f);
    const double det = b11 * b44 - b14 * b14, x1 = (b44 * v[0] - b14 * v[3]) / det, x4 = (b11 * v[3] - b14 * v[0]) / det;
    EXPECT_NEAR(p.VX[0], x1, 1e-4 * std::fabs(x1));
    EXPECT_NEAR(p.VX[3], x4, 1e-4 * std::fabs(x4));
    ASSERT_GT(p.VX[3], 0.0f);  // 4 is pulled up from its bound: free

    EXPECT_TRUE(Refinement_Cycle::Undetermined_Numbers(held).empty());
    EXPECT_TRUE(Refinement_Cycle::Held_Parameter_Lines(Refinement_Model::Process_Job, 2, held).empty());
    const std::vector<std::string> lines = Refinement_Cycle::Bound_Hold_Lines(Refinement_Model::Process_Job, 2, held);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " => W A R N I N G: parameters held at their bounds at cycle:   2");
    EXPECT_EQ(lines[2].rfind("       Ext1: held at its bound,  1.000E-05, the data want", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "       Ext2_ph2: held at its bound,  1.000E-05, where the data give it no derivative");
}

// Shifts of bounded parameters: one that would take the value below half of it stops at half,
// one that would cross the bound from near it stops at the bound, and others (a smaller step
// down, a step up, a held parameter) keep their shift; the parameters shortened are named.
TEST_F(Held_Job, ShiftsTowardsABoundAreShortened) {
    Set(std::vector<float>(25, 0.0f), {-0.03f, -0.01f, -0.004f, -0.02f, -0.5f}, {"Ext1", "Ext2", "Ext3", "Ext4", "Ext5"});
    const std::vector<Refinement_Cycle::Bounded_Parameter> bounded = {
        {1, 0.01f, 1.0f, 1.0e-5f},  {2, 1.5e-5f, 0.5f, 1.0e-5f}, {3, 0.01f, 1.0f, 1.0e-5f},
        {4, 0.01f, -1.0f, 1.0e-5f}, {5, 0.01f, 1.0f, 1.0e-5f}};
    std::vector<Held_Parameter> held = {{5, Reason::At_Bound, {}, {}, 0.0}};
    std::vector<int> limited;
    Refinement_Cycle::Limit_Step_At_Bounds(Refinement_Model::Process_Job, bounded, held, limited);
    const auto& vx = Refinement_Model::Process_Job.Parameter_Arrays.VX;
    EXPECT_NEAR(0.01f + vx[0], 0.005f, 1e-8f);             // half its value
    EXPECT_NEAR(1.5e-5f + 0.5f * vx[1], 1.0e-5f, 1e-11f);  // its bound
    EXPECT_EQ(vx[2], -0.004f);
    EXPECT_EQ(vx[3], -0.02f);  // a negative multiplier: the value goes up
    EXPECT_EQ(vx[4], -0.5f);
    EXPECT_EQ(limited, (std::vector<int>{1, 2}));
}

// Whether a bounded parameter pushes against its bound, by the deviation of what the data want:
// held at its bound (or at 0 given as its start) or its step shortened onto it, it pushes only
// where the solution wants it below by more than its standard deviation (scaled by max(1, Chi2)
// and by its multiplier). The Shelx-like term at 1e-5 that wants -1.4e-5 +- 7.2e-4 does not (it
// ended the run with status 1); held where the data give it no derivative nothing pushes it.
TEST_F(Held_Job, OnlyAWantedValueBeyondItsDeviationPushesAgainstTheBound) {
    using Refinement_Cycle::Bounded_Parameter;
    const auto at_bound = [](int n, double held_at, double wanted, double deviation) {
        Held_Parameter h{n, Reason::At_Bound, {}, {}, deviation};
        h.Held_At = held_at;
        h.Wanted = wanted;
        return h;
    };
    struct Case {
        const char* what;
        Held_Parameter held;
        double scale;
        float multiplier;
        bool pushes;
    };
    const Case cases[] = {
        {"wanted within its deviation of the bound", at_bound(1, 1.0e-5, -1.4e-5, 7.2e-4), 1.0, 1.0f, false},
        {"wanted a deviation and a half below", at_bound(1, 1.0e-5, 1.0e-5 - 1.5e-3, 1.0e-3), 1.0, 1.0f, true},
        {"the deviation scaled by Chi2 4 covers it", at_bound(1, 1.0e-5, 1.0e-5 - 1.5e-3, 1.0e-3), 4.0, 1.0f, false},
        {"a multiplier of 0.5 halves the deviation", at_bound(1, 1.0e-5, 1.0e-5 - 0.7e-3, 1.0e-3), 1.0, 0.5f, true},
        {"held at 0 given as the start", at_bound(1, 0.0, -2.0e-3, 1.0e-3), 1.0, 1.0f, true},
        {"no derivative at its bound", at_bound(1, 1.0e-5, 1.0e-5, 0.0), 1.0, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Bounded_Parameter> bounded = {{1, float(c.held.Held_At), c.multiplier, 1.0e-5f, false, c.multiplier}};
        EXPECT_EQ(Refinement_Cycle::Pushing_Beyond_Deviation(bounded, {c.held}, {}, {}, c.scale).empty(), !c.pushes);
    }
    // Steps shortened onto the bound: what the solution wants is read from it, the whole shift
    // (multiplier 2, relaxation 0.5) and the deviation the inverse gives (scaled by Chi2 2).
    Set({1.0e-7f, 0.0f, 0.0f, 4.0e-6f}, {-3.0e-4f, -3.0e-4f}, {"Ext1", "Ext1_ph2"});
    const std::vector<Bounded_Parameter> bounded = {{1, 2.0e-5f, 1.0f, 1.0e-5f, false, 2.0f},
                                                    {2, 2.0e-5f, 1.0f, 1.0e-5f, false, 2.0f}};
    const std::vector<Refinement_Cycle::Wanted_Value> wanted = Refinement_Cycle::Wanted_Values(Refinement_Model::Process_Job, bounded, {}, 2.0);
    ASSERT_EQ(wanted.size(), 2u);
    EXPECT_NEAR(wanted[0].Value, 2.0e-5 - 6.0e-4, 1e-9);
    EXPECT_NEAR(wanted[0].Deviation, 2.0 * std::sqrt(2.0e-7), 1e-9);  // 8.9e-4: covers 5.9e-4
    EXPECT_NEAR(wanted[1].Deviation, 2.0 * std::sqrt(8.0e-6), 1e-8);
    // both shortened; 1 wants 5.9e-4 below its bound with a deviation of 8.9e-4, 2 the same
    // with a deviation of 5.7e-3; one not shortened is not looked at
    EXPECT_TRUE(Refinement_Cycle::Pushing_Beyond_Deviation(bounded, {}, {1, 2}, wanted, 2.0).empty());
    Refinement_Model::Process_Job.Parameter_Arrays.RJAC[0] = 1.0e-8f;  // deviation 2.8e-4: it pushes
    const std::vector<Refinement_Cycle::Wanted_Value> sharper = Refinement_Cycle::Wanted_Values(Refinement_Model::Process_Job, bounded, {}, 2.0);
    EXPECT_EQ(Refinement_Cycle::Pushing_Beyond_Deviation(bounded, {}, {1, 2}, sharper, 2.0), (std::vector<int>{1}));
    EXPECT_TRUE(Refinement_Cycle::Pushing_Beyond_Deviation(bounded, {}, {2}, sharper, 2.0).empty());
}

// The rise of a term whose effect saturates stops at twice its value (at twice its bound from
// below it); a term that does not saturate, a held one and a smaller rise or a step down keep
// their shifts. A shortened rise counts as carrying the term away only where the solution wants
// it higher than where it stops by more than its deviation.
TEST_F(Held_Job, TheRiseOfASaturatingTermIsShortened) {
    std::vector<float> variances(25, 0.0f);
    variances[0] = 1.0e-8f;  // of 1 (the solution's inverse: its diagonal)
    variances[3 + 5 * 3] = 1.0f;
    Set(variances, {0.05f, 0.05f, 0.004f, 0.05f, 0.5f}, {"Ext2", "Ext1", "Ext1_ph2", "Ext2_ph2", "Ext2_ph3"});
    const std::vector<Refinement_Cycle::Bounded_Parameter> bounded = {
        {1, 0.004f, 0.5f, 1.0e-5f, true, 1.0f},    // to 0.029: stops at 0.008
        {2, 0.004f, 0.5f, 1.0e-5f, false, 1.0f},   // a Shelx-like term: no limit up
        {3, 0.004f, 0.5f, 1.0e-5f, true, 1.0f},    // to 0.006
        {4, 0.0f, 1.0f, 1.0e-5f, true, 1.0f},      // from below its bound: to 2e-5
        {5, 0.004f, 1.0f, 1.0e-5f, true, 1.0f}};   // held
    const std::vector<Refinement_Cycle::Wanted_Value> wanted = Refinement_Cycle::Wanted_Values(
        Refinement_Model::Process_Job, bounded, {{5, Reason::At_Bound, {}, {}, 0.0}}, 1.0);
    std::vector<int> raised;
    Refinement_Cycle::Limit_Rise_Of_Saturating_Terms(Refinement_Model::Process_Job, bounded,
                                                     {{5, Reason::At_Bound, {}, {}, 0.0}}, raised);
    const auto& vx = Refinement_Model::Process_Job.Parameter_Arrays.VX;
    EXPECT_NEAR(0.004f + 0.5f * vx[0], 0.008f, 1e-8f);
    EXPECT_EQ(vx[1], 0.05f);
    EXPECT_EQ(vx[2], 0.004f);
    EXPECT_NEAR(vx[3], 2.0e-5f, 1e-11f);
    EXPECT_EQ(vx[4], 0.5f);
    EXPECT_EQ(raised, (std::vector<int>{1, 4}));
    // 1 wants 0.054 with a deviation of 1e-4: carried up; 4 wants 0.05 with a deviation of 1
    EXPECT_EQ(Refinement_Cycle::Rising_Beyond_Deviation(bounded, raised, wanted), (std::vector<int>{1}));
}

// A bounded term held for no derivative that an earlier cycle gave one was carried away by the
// steps: named so (with its value), never among the parameters the data do not determine, and
// a run that ends with it says so. Without a derivative in every cycle, or not bounded, it is
// undetermined as before.
TEST_F(Held_Job, ABoundedTermThatLostItsDerivativeIsCarriedAwayNotUndetermined) {
    Set({4.0f, 0, 0, 0, 0, 0, 0, 0, 0}, {1.0f, 0.0f, 0.0f}, {"Scale1", "Ext2", "Ext1_ph2"});
    std::vector<char> had;
    Refinement_Cycle::Note_Derivatives(Refinement_Model::Process_Job, 3, had);
    EXPECT_EQ(had, (std::vector<char>{1, 0, 0}));
    const std::vector<Refinement_Cycle::Bounded_Parameter> bounded = {{2, 3.1e5f, 0.5f, 1.0e-5f, true, 1.0f},
                                                                      {3, 0.004f, 0.5f, 1.0e-5f, true, 1.0f}};
    std::vector<Held_Parameter> held = {{2, Reason::No_Derivative, {}, {}, 0.0}, {3, Reason::No_Derivative, {}, {}, 0.0}};
    EXPECT_TRUE(Refinement_Cycle::Mark_Carried_Away(bounded, held, had).empty());  // none had one
    had = {1, 1, 0};
    EXPECT_EQ(Refinement_Cycle::Mark_Carried_Away(bounded, held, had), (std::vector<int>{2}));
    EXPECT_EQ(held[0].Why, Reason::Carried_Away);
    EXPECT_NEAR(held[0].Held_At, 3.1e5, 1.0);
    EXPECT_EQ(held[1].Why, Reason::No_Derivative);
    held = {{1, Reason::No_Derivative, {}, {}, 0.0}};  // had one, but no bound: undetermined
    had = {1, 1, 1};
    EXPECT_TRUE(Refinement_Cycle::Mark_Carried_Away(bounded, held, had).empty());

    held = {{2, Reason::Carried_Away, {}, {}, 0.0}};
    held[0].Held_At = 3.1e5;
    EXPECT_TRUE(Refinement_Cycle::Undetermined_Numbers(held).empty());
    EXPECT_TRUE(Refinement_Cycle::Held_Parameter_Lines(Refinement_Model::Process_Job, 3, held).empty());
    EXPECT_EQ(Refinement_Cycle::Carried_Away_Lines(Refinement_Model::Process_Job, 3, held),
              (std::vector<std::string>{
                  " => W A R N I N G: terms carried away from the fit at cycle:   3",
                  "    -> the steps took them where their effect saturates (no shift, standard deviation printed as NaN):",
                  "       Ext2: no derivative any more at  3.100E+05"}));
    Refinement_Model::Process_Job.Cycle_Loop_State.Carried_Away = {2};
    const std::vector<std::string> end = Refinement_Cycle::Bound_End_Lines(Refinement_Model::Process_Job);
    Refinement_Model::Process_Job.Cycle_Loop_State.Carried_Away.clear();
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0], " => The cycles carried away: Ext2");
    EXPECT_NE(end[1].find("(status 1)"), std::string::npos);
}

}  // namespace
