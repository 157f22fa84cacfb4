/*
 * Checks CELL_const by feeding it a cell and six codewords and reading back what it leaves in the
 * shared records. Each case clears those records, loads its input, makes the call, then compares
 * the working cell, the codewords and the reciprocal metric with values listed or computed here.
 * Without a counter the call imposes the symmetry of the Laue class and builds the metric; with a
 * counter it numbers codewords and leaves the metric and the stored cell alone.
 */
#include "refinement/model/cell_constraints.hpp"
#include "tests/refinement/process_job_names.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "refinement/model/model_records.hpp"

namespace {

using namespace Refinement_Model;
using Six = std::array<float, 6>;

constexpr double Pi = 3.14159265358979323846;

// Reciprocal metric G* as the inverse of the direct metric tensor, in double precision
// (Giacovazzo, Fundamentals of Crystallography, ch. 2), independent of the cell module.
std::array<std::array<double, 3>, 3> Reciprocal_Metric(const Six& c) {
    const double ca = std::cos(c[3] * Pi / 180), cb = std::cos(c[4] * Pi / 180), cg = std::cos(c[5] * Pi / 180);
    const double g[3][3] = {{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
                            {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
                            {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    std::array<std::array<double, 3>, 3> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cyclic indices give each cofactor its sign without a separate factor: for i = 0, j =
            // 1 the numerator is g[2][1] * g[0][2] - g[2][2] * g[0][1], already the negated minor.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
        }
    return r;
}

class CellConstraints : public ::testing::Test {
protected:
    // The table-driven tests also call this before each case, because a phase cell stored by one
    // call is kept by the next.
    void SetUp() override {
        for (int n = 0; n < 2; ++n) Phase[std::size_t(n)] = Phase_Record{};
        for (int k = 0; k < 2; ++k) Per_Pattern_Block[std::size_t(k)].Phase[0] = Phase_Pattern_Record{};
        Job.Reciprocal_Metric = {};
    }
    // The working cell is shared by all patterns while the codewords belong to one, in slots 5 to
    // 10 as a, b, c, alpha, beta, gamma. Loading pattern 2 therefore replaces the cell loaded for
    // pattern 1.
    static void Load(const Six& cell, const Six& codes, int pattern = 1) {
        Job.Working_Cell = cell;
        auto& c = Per_Pattern_Block[std::size_t(pattern - 1)].Phase[0].Profile_Code;
        for (int i = 0; i < 6; ++i) c[std::size_t(5 + i)] = codes[std::size_t(i)];
    }
    static Six Codes(int pattern = 1) {
        const auto& c = Per_Pattern_Block[std::size_t(pattern - 1)].Phase[0].Profile_Code;
        return {c[5], c[6], c[7], c[8], c[9], c[10]};
    }
};

TEST_F(CellConstraints, MetricOfEachCrystalFamilyAndItsCodewords) {
    // Six different values, so that a copied codeword shows its source: 11 in the slot of b can
    // only have come from a.
    const Six codes{11, 21, 31, 41, 51, 61};
    struct Case {
        int laue;
        const char* setting;
        // Most input cells break their own symmetry on purpose: for Laue 5, b = 4.0 must become a
        // = 4.2 and the angles 90. A zero expected code marks an angle that symmetry fixes.
        Six cell, expect_cell, expect_codes;
    } cases[] = {
        {1, "", {5.1f, 6.2f, 7.3f, 81, 95, 102}, {5.1f, 6.2f, 7.3f, 81, 95, 102}, {11, 21, 31, 41, 51, 61}},
        {2, "b1", {5.1f, 6.2f, 7.3f, 88, 104, 92}, {5.1f, 6.2f, 7.3f, 90, 104, 90}, {11, 21, 31, 0, 51, 0}},
        {2, "-c1", {5.1f, 6.2f, 7.3f, 88, 91, 112}, {5.1f, 6.2f, 7.3f, 90, 90, 112}, {11, 21, 31, 0, 0, 61}},
        {2, "a1", {5.1f, 6.2f, 7.3f, 97, 91, 92}, {5.1f, 6.2f, 7.3f, 97, 90, 90}, {11, 21, 31, 41, 0, 0}},
        {2, "x", {5.1f, 6.2f, 7.3f, 97, 91, 92}, {5.1f, 6.2f, 7.3f, 97, 91, 92}, {11, 21, 31, 41, 51, 61}},
        {3, "", {5.1f, 6.2f, 7.3f, 88, 91, 92}, {5.1f, 6.2f, 7.3f, 90, 90, 90}, {11, 21, 31, 0, 0, 0}},
        {5, "", {4.2f, 4.0f, 9.3f, 88, 91, 92}, {4.2f, 4.2f, 9.3f, 90, 90, 90}, {11, 11, 31, 0, 0, 0}},
        {7, "", {5.5f, 5.0f, 5.2f, 75, 80, 85}, {5.5f, 5.5f, 5.5f, 75, 75, 75}, {11, 11, 11, 41, 41, 41}},
        {9, "", {4.9f, 4.0f, 5.4f, 90, 90, 90}, {4.9f, 4.9f, 5.4f, 90, 90, 120}, {11, 11, 31, 0, 0, 0}},
        {14, "", {4.0f, 4.1f, 4.2f, 89, 91, 92}, {4.0f, 4.0f, 4.0f, 90, 90, 90}, {11, 11, 11, 0, 0, 0}},
        {15, "", {5.1f, 6.2f, 7.3f, 81, 95, 102}, {5.1f, 6.2f, 7.3f, 81, 95, 102}, {11, 21, 31, 41, 51, 61}},
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Laue = c.laue;
        Phase[0].Phase_Space_Group.Setting_Choice = c.setting;
        Load(c.cell, codes);
        CELL_const(Process_Job, 1, 1);
        const std::string what = "Laue " + std::to_string(c.laue) + " " + c.setting;
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(Job.Working_Cell[std::size_t(i)], c.expect_cell[std::size_t(i)]) << what << " cell " << i;
            EXPECT_EQ(Codes()[std::size_t(i)], c.expect_codes[std::size_t(i)]) << what << " code " << i;
        }
        // Taken from the expected cell, not the input, so a metric built before the symmetry is
        // imposed would fail.
        const auto g = Reciprocal_Metric(c.expect_cell);
        const auto& q = Job.Reciprocal_Metric;
        // The off-diagonal terms are doubled because the upper triangle alone carries each cross
        // term, such as hk, of the quadratic form in h, k, l.
        const double expect[6] = {g[0][0], g[1][1], g[2][2], 2 * g[0][1], 2 * g[0][2], 2 * g[1][2]};
        const float got[6] = {q[0][0], q[1][1], q[2][2], q[0][1], q[0][2], q[1][2]};
        // The absolute part of the tolerance covers cross terms that vanish at 90 degrees, where a
        // relative one would allow nothing.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expect[i], 2e-6 + 1e-5 * std::fabs(expect[i])) << what << " Q" << i;
        EXPECT_EQ(q[1][0], 0.0f) << "lower triangle not written";
        EXPECT_TRUE(Phase[0].Cell_Stored);
    }
}

TEST_F(CellConstraints, PhaseCellKeptFromFirstPatternMetricRecomputed) {
    Phase[0].Laue = 14;
    Load({4, 4, 4, 90, 90, 90}, {});
    CELL_const(Process_Job, 1, 1);
    Load({5, 5, 5, 90, 90, 90}, {}, 2);
    CELL_const(Process_Job, 1, 2);
    EXPECT_FLOAT_EQ(Phase[0].Cell.Lengths[0], 4.0f);
    // The metric follows the second cell, 1/25 = 0.04; the stored 4.0 would give 0.0625.
    EXPECT_FLOAT_EQ(Job.Reciprocal_Metric[0][0], 1.0f / 25.0f);
}

TEST_F(CellConstraints, NumberingModeGivesBareCodewordsNumbersAndBuildsNothing) {
    struct Case {
        int laue;
        Six codes;
        // A codeword of size 1 takes the next number n and becomes 10 n + 1: counter 5 goes to 6
        // and gives 61. 21 and 0.005 stay as they are and use no number.
        int counter_before, counter_after;
        Six expect;
    } cases[] = {
        {1, {1.0f, 0, 0, 0, 0, 0}, 5, 6, {61, 0, 0, 0, 0, 0}},
        {1, {-1.0f, 0, 0, 0, 0, 0}, 5, 6, {61, 0, 0, 0, 0, 0}},  // sign not kept
        {1, {21.0f, 0, 0, 0, 0, 0}, 5, 5, {21, 0, 0, 0, 0, 0}},
        {1, {0.005f, 0, 0, 0, 0, 0}, 5, 5, {0.005f, 0, 0, 0, 0, 0}},
        {14, {1.0f, 0, 0, 0, 0, 0}, 0, 1, {11, 11, 11, 0, 0, 0}},
        {6, {1.0f, 0, 0, 1.0f, 0, 0}, 5, 7, {61, 61, 61, 71, 71, 71}},
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Laue = c.laue;
        Load({5, 5, 5, 80, 80, 80}, c.codes);
        int counter = c.counter_before;
        // Codewords tied by symmetry share one number: for Laue 6 the lengths get 61 and the
        // angles 71, so the counter rises by two, not six.
        CELL_const(Process_Job, 1, 1, &counter);
        EXPECT_EQ(counter, c.counter_after) << c.laue;
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Codes()[std::size_t(i)], c.expect[std::size_t(i)]) << c.laue << " " << i;
        EXPECT_FALSE(Phase[0].Cell_Stored);
        EXPECT_EQ(Job.Reciprocal_Metric[0][0], 0.0f);
    }
}

}  // namespace
