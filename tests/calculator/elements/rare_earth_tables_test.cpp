// The energy-dependent scattering lengths of the 14 rare-earth nuclides: row counts, grids, the
// first, peak and last rows, signs, the modulus against the two parts, and repeat fills.
#include "calculator/elements/rare_earth_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calculator/elements/element_table.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Rare_Earth_Row;
using Calculator::Rare_Earth_Table;

class Rare_Earth_Tables_Test : public testing::Test {
  protected:
    void SetUp() override {
        Calculator::VERNADIN_INIT();
        Calculator::DEFINITION_DATA_NEUTRONS_RARE_EARTH();
    }
    Calculator_Test::Scratch_Folder folder_;
};

void Expect_Row(const Rare_Earth_Row& row, float e, float re, float im, float mod, int k) {
    EXPECT_FLOAT_EQ(row[0], e) << k;
    EXPECT_FLOAT_EQ(row[1], re) << k;
    EXPECT_FLOAT_EQ(row[2], im) << k;
    EXPECT_FLOAT_EQ(row[3], mod) << k;
}

TEST_F(Rare_Earth_Tables_Test, CountsAndTellingRows) {
    struct Telling {
        Rare_Earth_Row first, peak, last;  // peak E 0: no peak row inside the table
    };
    const Telling rows[14] = {
        {{0.01f, 1.24f, -1.16f, 1.70f}, {0.11f, 7.29f, -7.99f, 10.82f}, {0.50f, 4.78f, -0.08f, 4.78f}},
        {{0.01f, -15.84f, -8.30f, 17.88f}, {0.10f, 11.02f, -65.46f, 66.38f}, {0.50f, 9.59f, -0.55f, 9.61f}},
        {{0.01f, 7.28f, -1.64f, 7.46f}, {0.48f, 13.54f, -11.97f, 18.07f}, {0.60f, 12.02f, -1.39f, 12.10f}},
        {{0.01f, 6.62f, -3.33f, 7.41f}, {0.47f, 14.98f, -28.56f, 32.25f}, {0.60f, 16.52f, -2.80f, 16.76f}},
        {{0.002f, 1.04f, -10.73f, 10.78f}, {0.05f, 11.31f, -12.21f, 16.64f}, {0.50f, 8.39f, -0.24f, 8.39f}},
        {{0.001f, -0.06f, -13.35f, 13.35f}, {0.046f, 11.98f, -15.14f, 19.31f}, {0.50f, 8.69f, -0.22f, 8.69f}},
        {{0.001f, -24.36f, -54.67f, 59.85f}, {0.036f, 13.31f, -71.74f, 72.97f}, {0.50f, 14.85f, -1.32f, 14.90f}},
        {{0.05f, 48.74f, -0.80f, 48.75f}, {0, 0, 0, 0}, {0.55f, 42.89f, -0.80f, 42.90f}},
        {{0.01f, 8.13f, -0.04f, 8.13f}, {0, 0, 0, 0}, {0.60f, 9.87f, -1.80f, 10.03f}},
        {{0.01f, 3.90f, -0.17f, 3.90f}, {0, 0, 0, 0}, {0.60f, 11.49f, -7.81f, 13.89f}},
        {{0.02f, 12.36f, -0.02f, 12.36f}, {0.64f, 12.37f, -0.13f, 12.37f}, {0.80f, 12.27f, -0.05f, 12.27f}},
        {{0.02f, -3.95f, -0.61f, 3.99f}, {0.60f, 23.93f, -191.11f, 192.60f}, {0.80f, 37.62f, -5.10f, 37.97f}},
        {{0.05f, 19.18f, -0.04f, 19.18f}, {0, 0, 0, 0}, {0.55f, 18.89f, -0.08f, 18.89f}},
        {{0.01f, 6.30f, -0.44f, 6.31f}, {0.16f, 11.88f, -6.25f, 13.42f}, {0.50f, 8.91f, -0.26f, 8.91f}},
    };
    int total = 0;
    for (int k = 1; k <= Calculator::Rare_Earth_Table_Count; ++k) {
        const auto table = Rare_Earth_Table(k);
        ASSERT_NE(table.rows, nullptr);
        ASSERT_EQ(table.n, Calculator::Keyword_Flags::RE_N[std::size_t(k - 1)]) << k;
        total += table.n;
        const Telling& t = rows[k - 1];
        Expect_Row(table.rows[0], t.first[0], t.first[1], t.first[2], t.first[3], k);
        Expect_Row(table.rows[table.n - 1], t.last[0], t.last[1], t.last[2], t.last[3], k);
        float largest = 0.0f;
        int peak = -1;
        for (int i = 0; i < table.n; ++i) {
            largest = std::max(largest, table.rows[i][3]);
            if (table.rows[i][0] == t.peak[0]) peak = i;
        }
        if (t.peak[0] != 0.0f) {
            // The named row holds the largest modulus (natural Yb has it twice, at 0.62 and 0.64).
            ASSERT_GE(peak, 0) << k;
            Expect_Row(table.rows[peak], t.peak[0], t.peak[1], t.peak[2], t.peak[3], k);
            EXPECT_EQ(table.rows[peak][3], largest) << k;
        } else {
            EXPECT_TRUE(table.rows[0][3] == largest || table.rows[table.n - 1][3] == largest) << k;
        }
    }
    EXPECT_EQ(total, 748);
    EXPECT_EQ(Rare_Earth_Table(0).rows, nullptr);
    EXPECT_EQ(Rare_Earth_Table(15).n, 0);
    EXPECT_FLOAT_EQ(Calculator::Shared_State().RE_GD_157[99][0], 0.50f);
}

TEST_F(Rare_Earth_Tables_Test, GridsSignsAndModulus) {
    // Tables whose real part changes sign somewhere (in the order of the tables).
    const bool sign_change[14] = {true, true, false, true, false, true, true, false, false, true, false, true, false, false};
    float largest = 0.0f;
    int largest_table = 0;
    for (int k = 1; k <= Calculator::Rare_Earth_Table_Count; ++k) {
        const auto table = Rare_Earth_Table(k);
        bool negative_re = false;
        for (int i = 0; i < table.n; ++i) {
            const Rare_Earth_Row& r = table.rows[i];
            if (i > 0) {
                EXPECT_GT(r[0], table.rows[i - 1][0]) << k << " row " << i + 1;
            }
            EXPECT_LT(r[2], 0.0f) << k << " row " << i + 1;
            // The tabulated modulus, not recomputed, agrees with the two parts within 0.1 fm in
            // every row but one: natural Eu at 0.37 eV, listed by the source table itself as
            // Re 3.17, Im -3.38, |b| 4.78 fm, whose parts give 4.63 fm. The row is kept as the
            // source has it (no rounding of values to 0.01 fm gives 0.15 fm).
            EXPECT_NEAR(r[3], std::hypot(r[1], r[2]), (k == 3 && i == 36) ? 0.15f : 0.1f) << k << " row " << i + 1;
            if (r[1] < 0.0f) negative_re = true;
            if (r[3] > largest) {
                largest = r[3];
                largest_table = k;
            }
        }
        EXPECT_EQ(negative_re, sign_change[k - 1]) << k;
    }
    EXPECT_EQ(largest_table, 12);
    EXPECT_FLOAT_EQ(largest, 192.60f);
    // Natural Sm: negative from 0.05 to 0.07 eV only.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Calculator::Shared_State().RE_SM_NAT[std::size_t(i)][1] < 0.0f, i >= 4 && i <= 6) << i;
}

TEST_F(Rare_Earth_Tables_Test, RepeatFillAndTheNeutronFlag) {
    const auto gd = Calculator::Shared_State().RE_GD_157;
    Calculator::Shared_State().RE_GD_157[0][1] = 99.0f;
    Calculator::DEFINITION_DATA_NEUTRONS_RARE_EARTH();
    EXPECT_EQ(Calculator::Shared_State().RE_GD_157, gd);

    // The neutron flag is set only after both neutron fills, and a set flag blocks a refill.
    Calculator::Shared_State().RE_SM_NAT = {};
    Calculator::Fill_Element_Table(true, false);
    EXPECT_TRUE(Calculator::Shared_State().ATOMIC_DATA_FLAGS.NEUTRONS_DATA_DEFINED);
    EXPECT_FLOAT_EQ(Calculator::Shared_State().RE_SM_NAT[0][0], 0.01f);
    Calculator::Shared_State().RE_SM_NAT[0][0] = 5.0f;
    Calculator::Fill_Element_Table(true, false);
    EXPECT_EQ(Calculator::Shared_State().RE_SM_NAT[0][0], 5.0f);
}

}  // namespace
