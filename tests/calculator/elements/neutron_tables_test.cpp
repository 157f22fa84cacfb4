// The neutron fields of the element table: the rows that must hold given values, the entries
// without values, a comparison with an independent copy of the 1992 table (cctbx, fixture
// data/neutron_oracle.tsv written by data/make_neutron_oracle.py), and repeat fills.
#include "calculator/elements/neutron_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Calculator::Atom_Entry;

// Fills the neutron fields of the shared element table afresh for each test, then reads them back
// by entry number. The set-up empties ATOM after the general initialisation, so a value seen by a
// test comes from DEFINITION_DATA_NEUTRONS and not from an earlier fill. The tests go from fixed
// rows, through the pattern of filled and empty entries, to a row-by-row comparison with a fixture
// file. The last one overwrites the table with marker values and fills it again to see which
// fields the fill replaces.
class Neutron_Tables_Test : public testing::Test {
  protected:
    void SetUp() override {
        Calculator::VERNADIN_INIT();
        Shared_State().ATOM = {};
        Calculator::DEFINITION_DATA_NEUTRONS();
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Neutron_Tables_Test, GivenRowsHoldTheirValues) {
    struct Row {
        int entry;
        float b, inc, abs;
    };
    // Entry numbers count from 1 and equal the atomic number here, except 201, which holds
    // deuterium beside hydrogen in entry 1.
    for (const Row& row : {Row{1, -0.3739f, 80.26f, 0.3326f}, {3, -0.19f, 0.92f, 70.5f}, {5, 0.53f, 1.7f, 767.0f},
                           {8, 0.5803f, 0.0f, 0.00019f}, {23, -0.03824f, 5.08f, 5.08f}, {26, 0.945f, 0.4f, 2.56f},
                           {48, 0.487f, 3.46f, 2520.0f}, {62, 0.08f, 39.0f, 5922.0f}, {66, 1.69f, 54.4f, 994.0f},
                           {88, 1.0f, 0.0f, 12.8f}, {92, 0.8417f, 0.005f, 7.57f}, {94, 1.41f, 0.0f, 558.0f},
                           {96, 0.95f, 0.0f, 16.2f}, {201, 0.6671f, 2.05f, 0.00052f}}) {
        const auto& e = Atom_Entry(row.entry);
        EXPECT_FLOAT_EQ(e.B_COH, row.b) << row.entry;
        EXPECT_FLOAT_EQ(e.SIG_INC, row.inc) << row.entry;
        EXPECT_FLOAT_EQ(e.SIG_ABS, row.abs) << row.entry;
    }
    EXPECT_FLOAT_EQ(Atom_Entry(22).B_COH, -0.3438f);
    EXPECT_FLOAT_EQ(Atom_Entry(25).B_COH, -0.373f);
}

TEST_F(Neutron_Tables_Test, ValuesStandOnlyWhereTheTableHasThem) {
    std::set<int> covered;
    for (int i = 1; i <= 83; ++i) covered.insert(i);
    for (int i : {88, 90, 91, 92, 93, 94, 95, 96, 201}) covered.insert(i);
    // Covered entries whose incoherent cross section is tabulated as zero, so a zero there is a
    // value and not a gap.
    const std::set<int> zero_incoherent = {2, 8, 51, 54, 58, 77, 88, 90, 94, 96};
    float largest_absorption = 0.0f;
    int largest_entry = 0;
    std::set<int> negative;
    for (int i = 1; i <= Calculator::Atom_Entry_Count; ++i) {
        const auto& e = Atom_Entry(i);
        SCOPED_TRACE(i);
        // Entries outside the table must read exactly zero in all three fields, which is how a gap
        // looks to a reader of the table.
        if (!covered.count(i)) {
            EXPECT_EQ(e.B_COH, 0.0f);
            EXPECT_EQ(e.SIG_INC, 0.0f);
            EXPECT_EQ(e.SIG_ABS, 0.0f);
            continue;
        }
        EXPECT_NE(e.B_COH, 0.0f);
        EXPECT_GT(e.SIG_ABS, 0.0f);
        // Comparing the two truth values checks both directions: oxygen (8) must be zero, and
        // hydrogen (1), with 80.26, must not be.
        EXPECT_EQ(e.SIG_INC == 0.0f, zero_incoherent.count(i) == 1);
        if (e.B_COH < 0.0f) negative.insert(i);
        // The strict comparison keeps the lowest entry number if two absorptions are equal.
        if (e.SIG_ABS > largest_absorption) {
            largest_absorption = e.SIG_ABS;
            largest_entry = i;
        }
    }
    EXPECT_EQ(largest_entry, 64);
    EXPECT_FLOAT_EQ(largest_absorption, 49700.0f);
    // Negative lengths: H, Li, Ti, V, Mn and those of the 1992 table past them (Sm, of the
    // real part, is positive).
    for (int i : {1, 3, 22, 23, 25}) EXPECT_TRUE(negative.count(i)) << i;
}

TEST_F(Neutron_Tables_Test, AgreesWithAnIndependentCopyOfTheTable) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/neutron_oracle.tsv");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    // The first line of the fixture is a heading and is dropped.
    std::getline(in, line);
    // The one known difference: cctbx's copy holds 7.7 fm for the Hf length, the 1992 table
    // 7.77 fm.
    const std::set<std::string> known = {"Hf b"};
    int compared = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int z = 0;
        std::string symbol;
        double b = 0.0, absorption = 0.0, incoherent = 0.0;
        fields >> z >> symbol >> b >> absorption >> incoherent;
        // A short or malformed row stops the test here, before its default zeros could be compared
        // as data.
        ASSERT_FALSE(fields.fail()) << line;
        const auto& e = Atom_Entry(z);
        if (!known.count(symbol + " b")) {
            // The tolerance is relative above 1 and absolute below: a length of -0.3739 may differ
            // by 0.0001, and in the absorption check below 49700 may differ by 49.7.
            EXPECT_NEAR(e.B_COH, b, 1e-4 * std::max(1.0, std::abs(b))) << symbol;
        }
        if (!known.count(symbol + " abs")) {
            EXPECT_NEAR(e.SIG_ABS, absorption, 1e-3 * std::max(1.0, absorption)) << symbol;
        }
        EXPECT_NEAR(e.SIG_INC, incoherent, 1e-3 * std::max(1.0, incoherent)) << symbol;
        ++compared;
    }
    // Without this floor, a fixture cut down to its heading would pass with nothing compared.
    EXPECT_GE(compared, 80);
}

TEST_F(Neutron_Tables_Test, RepeatFillKeepsTheValuesAndOtherFields) {
    // Marker values that differ from the tabulated ones; B_COH must lose its marker, while the
    // checked fields that belong to other fills must keep theirs.
    for (auto& e : Shared_State().ATOM) {
        e.WEIGHT = 7.0f;
        e.SYMB = "XX";
        e.SIG_COH_CALC = e.SIG_INC_CALC = e.SIG_ABS_CALC = 8.0f;
        e.CAM.fill(9.0f);
        e.B_COH = 123.0f;
    }
    Calculator::DEFINITION_DATA_NEUTRONS();
    for (int i = 1; i <= Calculator::Atom_Entry_Count; ++i) {
        const auto& e = Atom_Entry(i);
        EXPECT_EQ(e.WEIGHT, 7.0f);
        EXPECT_EQ(e.SYMB, "XX");
        EXPECT_EQ(e.SIG_ABS_CALC, 8.0f);
        EXPECT_EQ(e.CAM[3], 9.0f);
        // Holds for entries without a tabulated length too, so the fill has to write these entries
        // and not skip them.
        EXPECT_NE(e.B_COH, 123.0f) << i;
    }
    EXPECT_FLOAT_EQ(Atom_Entry(1).B_COH, -0.3739f);
}

}  // namespace
