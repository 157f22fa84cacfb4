// The X-ray attenuation fields of the element table: the rows that must hold given values,
// coverage and ranges, deuterium as hydrogen, the cross section against mu/rho and the weight,
// and repeat fills.
#include "calculator/elements/xray_attenuation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "calculator/elements/element_table.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Calculator::Atom_Entry;
using Seven = std::array<float, 7>;

// Fills the X-ray fields CAM (mu/rho) and TICS (cross section per atom) of an emptied element
// table and checks them in seven columns per entry. Entries 1 to 98 carry positive data, 99 to 200
// the marker -1, and 201 repeats hydrogen. The tests compare chosen rows, scan the whole range for
// extremes and precision, and tie the two fields to each other through the atomic weight. The last
// test covers filling again, both directly and through Fill_Element_Table, which obeys the
// XRAYS_DATA_DEFINED flag.
class Xray_Attenuation_Test : public testing::Test {
  protected:
    void SetUp() override {
        Calculator::VERNADIN_INIT();
        // Emptied after the initialisation and before the fill, so values left in the shared table
        // by an earlier test cannot satisfy a check.
        Shared_State().ATOM = {};
        Calculator::DEFINITION_DATA_X();
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Xray_Attenuation_Test, GivenRowsHoldTheirValues) {
    struct Row {
        int entry;
        Seven cam, tics;
    };
    const Row rows[] = {
        {1, {0.367f, 0.373f, 0.391f, 0.394f, 0.397f, 0.400f, 0.412f}, {0.614f, 0.624f, 0.655f, 0.659f, 0.664f, 0.670f, 0.689f}},
        {6, {0.374f, 0.576f, 4.51f, 5.62f, 7.07f, 8.99f, 15.0f}, {7.45f, 11.5f, 89.9f, 112, 141, 179, 299}},
        {8, {0.685f, 1.22f, 11.5f, 14.3f, 18.0f, 22.8f, 37.8f}, {18.2f, 32.5f, 304, 380, 478, 606, 1000}},
        {14, {3.35f, 6.64f, 63.7f, 78.7f, 97.8f, 122, 196}, {156, 310, 2970, 3670, 4560, 5710, 9160}},
        {26, {19.4f, 37.6f, 302, 362, 57.2f, 71.0f, 113}, {1800, 3490, 28000, 33500, 5310, 6590, 10400}},
        {29, {25.6f, 49.1f, 51.8f, 63.3f, 78.0f, 96.8f, 153}, {2710, 5180, 5470, 6680, 8230, 10200, 16100}},
        {42, {72.0f, 18.8f, 154, 188, 230, 284, 442}, {11500, 3000, 24600, 29900, 36600, 45200, 70500}},
        {47, {14.0f, 26.5f, 213, 259, 316, 389, 602}, {2510, 4760, 38200, 46400, 56600, 69700, 108000}},
        {74, {50.5f, 93.8f, 168, 203, 246, 301, 457}, {15400, 28600, 51300, 61900, 75100, 91500, 140000}},
        {83, {69.1f, 126, 244, 295, 355, 434, 666}, {24000, 43800, 84300, 102000, 123000, 151000, 232000}},
    };
    for (const Row& row : rows) {
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_FLOAT_EQ(Atom_Entry(row.entry).CAM[k], row.cam[k]) << row.entry << " column " << k + 1;
            EXPECT_FLOAT_EQ(Atom_Entry(row.entry).TICS[k], row.tics[k]) << row.entry << " column " << k + 1;
        }
    }
    // Entry 98 is the last one with data, so a table cut short or shifted by a row shows here.
    EXPECT_FLOAT_EQ(Atom_Entry(98).CAM[0], 69.2f);
    EXPECT_FLOAT_EQ(Atom_Entry(98).CAM[6], 871.0f);
    EXPECT_FLOAT_EQ(Atom_Entry(98).TICS[6], 363000.0f);
}

// The number of significant figures of a positive value, up to 7.
int Significant_Figures(float value) {
    // Tries 1 figure, then 2, and so on, and returns the first count at which rounding leaves the
    // value unchanged. For 0.374 the scale at two figures is 100, giving 0.37, which is too far
    // off; at three it is 1000, giving 374 and an exact return.
    for (int figures = 1; figures < 7; ++figures) {
        const double scale = std::pow(10.0, figures - 1 - std::floor(std::log10(double(value))));
        // A float does not hold 0.374 exactly, so the match allows one part in a million, well
        // above float rounding and well below a real fourth figure.
        if (std::abs(std::round(value * scale) / scale - value) <= 1e-6 * value) return figures;
    }
    return 7;
}

TEST_F(Xray_Attenuation_Test, CoverageRangesAndDeuterium) {
    // The lows start above and the highs below every tabulated value, so the first entry replaces
    // them all.
    float cam_low = 1e30f, cam_high = 0.0f, tics_low = 1e30f, tics_high = 0.0f;
    int cam_low_entry = 0, cam_high_entry = 0, tics_low_entry = 0, tics_high_entry = 0;
    // Stops at 200 because 201 holds real data again and is compared with hydrogen after the loop.
    for (int i = 1; i <= 200; ++i) {
        const auto& e = Atom_Entry(i);
        for (std::size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(testing::Message() << "entry " << i << " column " << k + 1);
            // -1 marks an entry without data; zero would look like a measured absence of
            // absorption.
            if (i > 98) {
                EXPECT_EQ(e.CAM[k], -1.0f);
                EXPECT_EQ(e.TICS[k], -1.0f);
                continue;
            }
            // These two checks must be fatal: Significant_Figures takes the logarithm of the
            // value, which has no meaning at zero or below.
            ASSERT_GT(e.CAM[k], 0.0f);
            ASSERT_GT(e.TICS[k], 0.0f);
            EXPECT_LE(Significant_Figures(e.CAM[k]), 3);
            EXPECT_LE(Significant_Figures(e.TICS[k]), 3);
            // Stores a new extreme together with the entry it came from; with the strict
            // comparisons at the calls, the first entry stays on a tie.
            auto keep = [i](bool better, float value, float& extreme, int& entry) {
                if (!better) return;
                extreme = value;
                entry = i;
            };
            keep(e.CAM[k] < cam_low, e.CAM[k], cam_low, cam_low_entry);
            keep(e.CAM[k] > cam_high, e.CAM[k], cam_high, cam_high_entry);
            keep(e.TICS[k] < tics_low, e.TICS[k], tics_low, tics_low_entry);
            keep(e.TICS[k] > tics_high, e.TICS[k], tics_high, tics_high_entry);
        }
    }
    // The smallest mu/rho belongs to lithium and not to hydrogen (0.179 against 0.367), while the
    // smallest cross section per atom is hydrogen's.
    EXPECT_EQ(cam_low_entry, 3);
    EXPECT_FLOAT_EQ(cam_low, 0.179f);
    EXPECT_EQ(cam_high_entry, 98);
    EXPECT_FLOAT_EQ(cam_high, 871.0f);
    EXPECT_EQ(tics_low_entry, 1);
    EXPECT_FLOAT_EQ(tics_low, 0.614f);
    EXPECT_EQ(tics_high_entry, 98);
    EXPECT_FLOAT_EQ(tics_high, 363000.0f);

    EXPECT_EQ(Atom_Entry(201).CAM, Atom_Entry(1).CAM);
    EXPECT_EQ(Atom_Entry(201).TICS, Atom_Entry(1).TICS);
    // Absorption edges show as drops between neighbouring columns.
    EXPECT_LT(Atom_Entry(26).CAM[4], Atom_Entry(26).CAM[3]);
    // Molybdenum falls from 72.0 to 18.8 here, as iron falls from 362 to 57.2 in the line above.
    EXPECT_LT(Atom_Entry(42).CAM[1], Atom_Entry(42).CAM[0]);
}

TEST_F(Xray_Attenuation_Test, CrossSectionIsMuOverRhoTimesTheWeight) {
    // sigma (barn) = mu/rho (cm2/g) * weight (g/mol) / N_A * 1e24; both three-figure values, so
    // they agree to the rounding of each (a little over 0.5 % together) wherever both exist.
    Calculator::DEF_ATOMIC_FEATURES();
    // The weights come from DEF_ATOMIC_FEATURES; the set-up emptied the table and the X-ray fill
    // leaves WEIGHT alone, so without that call sigma would be wrong for every entry.
    for (int i = 1; i <= 98; ++i) {
        const auto& e = Atom_Entry(i);
        for (std::size_t k = 0; k < 7; ++k) {
            // The factor 1e24 / N_A is 1 / 0.602214076. For iron in the first column, 19.4 times a
            // weight of about 55.85 gives about 1799, against the tabulated 1800.
            const double sigma = double(e.CAM[k]) * e.WEIGHT / 0.602214076;
            // Three-figure rounding can shift a value by up to 0.5 %, the worst case being near
            // 1.00, so two rounded values stay within 1.2 %.
            EXPECT_NEAR(e.TICS[k], sigma, 0.012 * sigma) << i << " column " << k + 1;
        }
    }
}

TEST_F(Xray_Attenuation_Test, RepeatFillTouchesNothingElse) {
    // CAM gets a marker that the fill must replace; the other three fields belong to other
    // routines and must come through unchanged.
    for (auto& e : Shared_State().ATOM) {
        e.CAM.fill(3.0f);
        e.TICS_CALC = 4.0f;
        e.B_COH = 5.0f;
        e.WEIGHT = 6.0f;
    }
    Calculator::DEFINITION_DATA_X();
    EXPECT_FLOAT_EQ(Atom_Entry(26).CAM[0], 19.4f);
    // An entry without data gets its -1 written again, so a refill also repairs the gaps.
    EXPECT_EQ(Atom_Entry(150).CAM[0], -1.0f);
    for (const auto& e : Shared_State().ATOM) {
        EXPECT_EQ(e.TICS_CALC, 4.0f);
        EXPECT_EQ(e.B_COH, 5.0f);
        EXPECT_EQ(e.WEIGHT, 6.0f);
    }
    // A set flag blocks the refill; the start-up initialisation clears it.
    Calculator::Shared_State().ATOMIC_DATA_FLAGS.XRAYS_DATA_DEFINED = true;
    // A value unlike the tabulated 19.4, so that a refill that should have been blocked would be
    // visible.
    Atom_Entry(26).CAM[0] = 1.0f;
    Calculator::Fill_Element_Table(false, true);
    EXPECT_EQ(Atom_Entry(26).CAM[0], 1.0f);
    Calculator::VERNADIN_INIT();
    Calculator::Fill_Element_Table(false, true);
    EXPECT_FLOAT_EQ(Atom_Entry(26).CAM[0], 19.4f);
}

}  // namespace
