// The element and table-data keywords: the ion of SHANNON and MAG, the elements and plot of
// MENDEL, the isotope choice of DATA_NEUTRONS and the PLOT option of the other tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using Calculator::Keyword_Flags;
using Calculator::Shared_State;

using Element_Reading = Calculator_Test::Keyword_Reading;

// The tests compare the text returned by Read exactly, so the blank lines, the three spaces on the
// outer lines and the final line break are all part of this expectation.
const std::string Mendel_Warning = "   \n    Warning: Argument(s) is(are) mandatory for MENDEL keyword ...\n   \n";

// Seven lines share one loop. The label is the first field, upper-cased and then cut: "Sulfur O"
// gives "SULF", and the second field O is ignored.
TEST_F(Element_Reading, ShannonAndMagTakeTheFirstFieldCutToFourCharacters) {
    struct Case {
        std::string line;
        // A pointer to member picks the label that the line must write, which lets SHANNON and MAG
        // go through the same checks.
        std::string Keyword_Flags::*label;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"SHANNON fe3+", &Keyword_Flags::SHANNON_ATOM_LABEL, "FE3+"},
        {"SHAN Sulfur O", &Keyword_Flags::SHANNON_ATOM_LABEL, "SULF"},
        {"SHANNON", &Keyword_Flags::SHANNON_ATOM_LABEL, ""},
        {"MAG Mn2+", &Keyword_Flags::MAG_ATOM_LABEL, "MN2+"},
        {"MAGNETISM Gd", &Keyword_Flags::MAG_ATOM_LABEL, "GD"},
        {"MAGNETIC", &Keyword_Flags::MAG_ATOM_LABEL, ""},
        {"MAG Co,Ni", &Keyword_Flags::MAG_ATOM_LABEL, "CO"},  // a free-format text ends at a comma
    };
    for (const Case& c : cases) {
        // Seeding a value that no case expects separates a label that was blanked from one that
        // was never touched; an untouched default could otherwise pass for the expected empty
        // string.
        Shared_State().KEYWORD_FLAGS.*c.label = "OLD";  // a line without a field blanks the earlier ion
        EXPECT_EQ(Read(c.line), "") << c.line;
        // A line without an ion still counts as a recognised command: it prints nothing and does
        // not raise the unknown-keyword mark.
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*c.label, c.expected) << c.line;
    }
    // These checks stand after the loop on purpose: nothing in the loop resets the two flags, so
    // they cover the lines read above and not just the last one.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SHANNON);  // these two keywords have no flag
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_MAG);
}

// A PLOT in the last field switches the plot on and is left out of the element count, yet it
// remains in the label array. "MENDEL FE CU PLOT" has three fields, so the count is 2 and PLOT
// sits at index 2. A PLOT in first place leaves no element before it, and the line is refused like
// an empty one.
TEST_F(Element_Reading, MendelCountsTheElementsBeforeAFinalPlot) {
    struct Case {
        std::string line;
        bool accepted;
        int count;
        bool plot;
        // Only as many array entries as listed here are compared. The refused lines list none, so
        // the array contents are left open for them.
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {"MENDEL FE CU PLOT", true, 2, true, {"FE", "CU", "PLOT"}},
        {"MENDEL 26", true, 1, false, {"26"}},
        {"mendel Iron o", true, 2, false, {"IRON", "O"}},
        {"MENDEL Copper plot", true, 1, true, {"COPP", "PLOT"}},
        {"MENDEL PLOT FE", false, 0, false, {}},
        {"MENDEL", false, 0, false, {}},
    };
    for (const Case& c : cases) {
        // Starting from fresh flags matters for the refused lines: KEYWORD_MENDEL raised by an
        // accepted case would otherwise still be up when false is expected.
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().KEYWORD_FLAGS.NB_MENDEL_ATOM_LABEL = 7;  // what an earlier line left
        // The raised switch and the count of 7 must be overwritten by refused lines too: these are
        // expected to leave a count of 0 and no plot, not the earlier values.
        Shared_State().KEYWORD_FLAGS.MENDEL_PLOT = true;
        EXPECT_EQ(Read(c.line), c.accepted ? "" : Mendel_Warning) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_MENDEL, c.accepted) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_MENDEL_ATOM_LABEL, c.count) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MENDEL_PLOT, c.plot) << c.line;
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MENDEL_ATOM_LABEL[i], c.labels[i]) << c.line;
    }
}

// The reader passes at most 20 fields: a PLOT in the 21st is not seen.
TEST_F(Element_Reading, MendelTakesAtMostTwentyElements) {
    std::string line = "MENDEL";
    // Elements can be given as numbers, so the fields are simply "1" to "20", and the PLOT
    // appended below becomes field 21.
    for (int i = 1; i <= 20; ++i) line += " " + std::to_string(i);
    Read(line + " PLOT");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MENDEL);
    // The last field that arrives is "20" and not PLOT, so nothing is taken off the count.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_MENDEL_ATOM_LABEL, 20);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.MENDEL_PLOT);
    // Index 19 is the twentieth label, which shows that the last permitted field is still stored.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MENDEL_ATOM_LABEL[19], "20");
}

// Each isotope word selects its own label and number of tabulated energies.
TEST_F(Element_Reading, EveryIsotopeWordSelectsItsLabelAndEnergyCount) {
    struct Isotope {
        std::string label;
        int energies;
    };
    // The order of the rows is part of the expectation. Row k must give RE_SELECTED k + 1 and the
    // mark DATA_NEUTRONS_RE[k]: Gd_157 in row 6 is selection 7. Inserting or swapping rows changes
    // the expected numbers of the rows that move.
    const std::vector<Isotope> table = {
        {"Sm_nat", 50}, {"Sm_149", 50}, {"Eu_nat", 60}, {"Eu_151", 60}, {"Gd_nat", 66},
        {"Gd_155", 90}, {"Gd_157", 100}, {"Dy_164", 11}, {"Er_nat", 60}, {"Er_167", 60},
        {"Yb_nat", 40}, {"Yb_168", 40}, {"Yb_174", 11}, {"Lu_176", 50},
    };
    for (std::size_t k = 0; k < table.size(); ++k) {
        Read("DATA_NEUTRONS " + table[k].label);  // typed in mixed case: words compare upper-cased
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.RE_SELECTED, static_cast<int>(k) + 1) << table[k].label;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.RE_SELECTED_N, table[k].energies) << table[k].label;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.RE_SELECTED_LABEL, table[k].label);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE_ANY);
        // The flags are not reset between the lines, so this also proves that each line removes
        // the mark of the isotope chosen before it.
        for (std::size_t j = 0; j < table.size(); ++j) EXPECT_EQ(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE[j], j == k);
    }
}

// The selection follows the table order and not the typing order: GD_157 (selection 7) typed
// before SM_NAT (selection 1) gives 1. PLOT_ALL switches on both plot flags, while a word such as
// PLOTS or GD is passed over without a message.
TEST_F(Element_Reading, DataNeutronsOptionsAndTheLowestIsotope) {
    struct Case {
        std::string line;
        bool plot, plot_all, any;
        int selected;  // RE_SELECTED after the line; an earlier choice of 3 stays without isotope
    };
    const std::vector<Case> cases = {
        {"DATA_NEUTRONS GD_157 SM_NAT", false, false, true, 1},
        {"NEUTRON_DATA PLOT_ALL", true, true, false, 3},
        {"NEUTRONS_DATA plot yb_174", true, false, true, 13},
        {"DATA_NEUTRON PLOTS GD", false, false, false, 3},  // whole words only
        {"DATA_NEUTRONS", false, false, false, 3},
        {"DATA_NEUTRONS PLOT_ALL LU_176 PLOT", true, true, true, 14},
    };
    for (const Case& c : cases) {
        // Selection 3, 60 energies and "Eu_nat" belong to the same row of the isotope table, so
        // the earlier choice is a consistent one.
        Shared_State().KEYWORD_FLAGS.RE_SELECTED = 3;
        Shared_State().KEYWORD_FLAGS.RE_SELECTED_N = 60;
        Shared_State().KEYWORD_FLAGS.RE_SELECTED_LABEL = "Eu_nat";
        // Both switches start raised, so an expected false means that the line lowered them
        // itself.
        Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT = Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT_ALL = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_DATA_NEUTRONS = false;
        EXPECT_EQ(Read(c.line), "") << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_DATA_NEUTRONS) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT, c.plot) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT_ALL, c.plot_all) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE_ANY, c.any) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.RE_SELECTED, c.selected) << c.line;
        // No case names Eu_nat, so 3 here means that the earlier choice was kept, and its label
        // must have been kept with it.
        if (c.selected == 3) {
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.RE_SELECTED_LABEL, "Eu_nat") << c.line;
        }
    }
    // Both isotopes of the first line are marked; only the lowest is listed.
    Read("DATA_NEUTRONS GD_157 SM_NAT");
    // Index 0 is SM_NAT and index 6 is GD_157, counted from zero in the isotope table.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE[0]);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE[6]);
}

// For these tables only the first field is looked at, and only the whole word counts: "DATA_XRAYS
// FE PLOT" and "XRAY_DATA PLOTS" both leave the plot off without a message.
TEST_F(Element_Reading, TheOtherTablesTakePlotOnlyAsFirstField) {
    struct Case {
        std::string line;
        // The two member pointers name the flag that the line raises and its plot switch. Aliases
        // of one table share the same pair.
        bool Keyword_Flags::*flag;
        bool Keyword_Flags::*plot;
        bool plot_expected;
    };
    using F = Keyword_Flags;
    const std::vector<Case> cases = {
        {"DATA_XRAYS PLOT", &F::KEYWORD_DATA_XRAYS, &F::DATA_XRAYS_PLOT, true},
        {"DATA_XRAYS FE PLOT", &F::KEYWORD_DATA_XRAYS, &F::DATA_XRAYS_PLOT, false},
        {"DATA_XRAY", &F::KEYWORD_DATA_XRAYS, &F::DATA_XRAYS_PLOT, false},
        {"XRAYS_DATA plot", &F::KEYWORD_DATA_XRAYS, &F::DATA_XRAYS_PLOT, true},
        {"XRAY_DATA PLOTS", &F::KEYWORD_DATA_XRAYS, &F::DATA_XRAYS_PLOT, false},
        {"DATA_DENSITY PLOT", &F::KEYWORD_DATA_ATOMIC_DENSITY, &F::DATA_DENSITY_PLOT, true},
        {"DENSITY_DATA", &F::KEYWORD_DATA_ATOMIC_DENSITY, &F::DATA_DENSITY_PLOT, false},
        {"DATA_ATOMIC_DENSITY PLOT", &F::KEYWORD_DATA_ATOMIC_DENSITY, &F::DATA_DENSITY_PLOT, true},
        {"ATOMIC_DENSITY", &F::KEYWORD_DATA_ATOMIC_DENSITY, &F::DATA_DENSITY_PLOT, false},
        {"DATA_RADIUS PLOT", &F::KEYWORD_DATA_ATOMIC_RADIUS, &F::DATA_RADIUS_PLOT, true},
        {"RADIUS_DATA", &F::KEYWORD_DATA_ATOMIC_RADIUS, &F::DATA_RADIUS_PLOT, false},
        {"DATA_ATOMIC_RADIUS PLOT", &F::KEYWORD_DATA_ATOMIC_RADIUS, &F::DATA_RADIUS_PLOT, true},
        {"ATOMIC_RADIUS", &F::KEYWORD_DATA_ATOMIC_RADIUS, &F::DATA_RADIUS_PLOT, false},
        {"DATA_WEIGHT PLOT", &F::KEYWORD_DATA_ATOMIC_WEIGHT, &F::DATA_WEIGHT_PLOT, true},
        {"WEIGHT_DATA", &F::KEYWORD_DATA_ATOMIC_WEIGHT, &F::DATA_WEIGHT_PLOT, false},
        {"DATA_ATOMIC_WEIGHT PLOT", &F::KEYWORD_DATA_ATOMIC_WEIGHT, &F::DATA_WEIGHT_PLOT, true},
        {"ATOMIC_WEIGHT", &F::KEYWORD_DATA_ATOMIC_WEIGHT, &F::DATA_WEIGHT_PLOT, false},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().KEYWORD_FLAGS.*c.plot = true;  // each line sets the switch afresh
        // The copy is taken after the switch is raised, so it holds the exact state in which the
        // line is read.
        const Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
        EXPECT_EQ(Read(c.line), "") << c.line;
        Keyword_Flags expected = before;
        expected.*c.flag = true;
        expected.*c.plot = c.plot_expected;
        // Comparing the complete flag set also catches an alias that raises the flag of another
        // table or changes an unrelated switch.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == expected) << c.line;
    }
}

}  // namespace
