// The MENDEL report: the library block and the calculator-table block line by line, the
// coherent cross section against the tabulated 4 pi b^2, deuterium without X-ray lines, the
// elements without attenuation data, and the driver's handling of good and bad labels.
#include "calculator/elements/mendel_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/elements/element_table.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

class Mendel_Report : public Calculator_Test::Report_Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        Report_Test::SetUp();
        Fill_Element_Table(true, true);
        LTMD_Element_Scattering_Data::Fill_Element_Table();
    }
    void Labels(const std::vector<std::string>& labels) {
        Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
        for (std::size_t i = 0; i < labels.size(); ++i) K.MENDEL_ATOM_LABEL[i] = labels[i];
        K.NB_MENDEL_ATOM_LABEL = static_cast<int>(labels.size());
    }
    static int Count(const Lines& lines, const std::string& text) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

TEST_F(Mendel_Report, LibraryBlockOfCopper) {
    WRITE_ATOMIC_FEATURES_FROM_LTMD("Cu");
    EXPECT_EQ(Texts(), (Lines{"   . Atomic features:",
                              "    . Symbole                  : Cu",
                              "    . Name                     : Copper",
                              "    . Atomic number            :  29",
                              "    . Atomic weight            :  63.5460",
                              "    . Covalent radius (A)      :   1.1700",
                              "    . van der Waals radius (A) :   2.6200",
                              "    . Atomic volume (A3)       :   7.1000",
                              "    . Oxydation state          :   1  2",
                              "    . Ionic radius (A)         :   0.9600  0.6900"}));
}

TEST_F(Mendel_Report, LibraryBlockEdges) {
    // Hydrogen: a radius of 0 before the last oxidation state is written.
    WRITE_ATOMIC_FEATURES_FROM_LTMD("h");
    Lines h = Texts();
    ASSERT_GE(h.size(), 2u);
    EXPECT_EQ(h[h.size() - 2], "    . Oxydation state          :  -1  1");
    EXPECT_EQ(h.back(), "    . Ionic radius (A)         :   2.0800  0.0000");
    // B is boron, not boron-11.
    WRITE_ATOMIC_FEATURES_FROM_LTMD("B");
    EXPECT_EQ(Texts()[2], "    . Name                     : Boron");
    // Lw is the library's LR; no radius, volume or oxidation state: the block ends at the weight.
    WRITE_ATOMIC_FEATURES_FROM_LTMD("Lw");
    EXPECT_EQ(Texts(), (Lines{"   . Atomic features:",
                              "    . Symbole                  : Lr",
                              "    . Name                     : Lawrencium",
                              "    . Atomic number            : 103",
                              "    . Atomic weight            : 260.0000"}));
    // Deuterium is the library's last entry.
    WRITE_ATOMIC_FEATURES_FROM_LTMD("D");
    EXPECT_EQ(Texts()[2], "    . Name                     : Deuterium");
}

TEST_F(Mendel_Report, CalculatorBlockOfIron) {
    WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE("Fe");
    const Lines lines = Texts();
    ASSERT_EQ(lines.size(), 4u + 5u + 1u + 2u + 14u);
    EXPECT_EQ(lines[0].substr(0, 33), "    . Atomic density           : ");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "   . Neutron data:");
    EXPECT_EQ(lines[4], "    . coherent scattering length:               0.9450 10-12 cm");
    // The tabulated coherent cross section of iron is 11.22 barns.
    const std::string sigma = lines[5].substr(44, 10);
    EXPECT_NEAR(std::stod(sigma), 11.22, 0.005);
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "   . X-rays data:");
    EXPECT_EQ(lines[10], "      - Mass Attenuation Coefficient:");
    const Lines labels = {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"};
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(lines[11 + k].substr(0, 25), "        . for " + labels[k] + " Ka:     ");
        EXPECT_EQ(lines[11 + k].substr(lines[11 + k].size() - 6), " cm2/g");
        EXPECT_EQ(lines[19 + k].substr(lines[19 + k].size() - 6), " barns");
    }
    EXPECT_EQ(lines[18], "      - Total interaction cross sections:");
}

TEST_F(Mendel_Report, UnknownValuesAndDeuterium) {
    // Einsteinium has no attenuation data; the neutron values of element 84 are 0.
    WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE("ES");
    const Lines es = Texts();
    EXPECT_EQ(Count(es, "        . for Ag Ka:     unknown"), 2);
    EXPECT_EQ(Count(es, "        . for Cr Ka:     unknown"), 2);
    Atom_Entry(84).B_COH = 1.0e-5f;  // the test is strict
    Atom_Entry(84).SIG_INC = 1.0e-4f;
    Atom_Entry(84).SIG_ABS = 0.0f;
    WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE("Po");
    const Lines po = Texts();
    EXPECT_EQ(Count(po, "    . coherent scattering length:           unknown"), 1);
    EXPECT_EQ(Count(po, "    . coherent scattering cross section:    unknown"), 1);
    EXPECT_EQ(Count(po, "    . incoherent scattering cross section:  unknown or zero"), 1);
    EXPECT_EQ(Count(po, "    . absorption cross section (v=2200m/s): unknown or zero"), 1);
    // Hydrogen's negative length keeps its sign; its cross section is positive.
    WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE("H");
    const Lines h = Texts();
    EXPECT_EQ(h[4], "    . coherent scattering length:              -0.3739 10-12 cm");
    EXPECT_NEAR(std::stod(h[5].substr(44, 10)), 1.7568, 0.0002);
    // Deuterium: the block ends with the empty line after the neutron data.
    WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE("D");
    const Lines d = Texts();
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d.back(), "");
}

TEST_F(Mendel_Report, DriverReportsEveryGoodLabelAndNamesTheBadOnes) {
    Labels({"Ti", "Xx", "29", "0", "99", "C"});
    WRITE_ATOMIC_FEATURES();
    const Lines lines = Texts();
    EXPECT_EQ(Count(lines, "  >> Ti:"), 1);
    EXPECT_EQ(Count(lines, "  >> Cu:"), 1);
    EXPECT_EQ(Count(lines, "  >> C:"), 1);
    EXPECT_EQ(Count(lines, "   !!! Xx: unknown element !!"), 1);
    EXPECT_EQ(Count(lines, "   !!! 0: unknown element !!"), 1);
    EXPECT_EQ(Count(lines, "   !!! 99: incorrect atomic number !!"), 1);
    EXPECT_EQ(Count(lines, "   . Atomic features:"), 3);
    EXPECT_EQ(Count(lines, "   . X-rays data:"), 3);
    // The order of the labels is kept.
    const auto at = [&lines](const std::string& text) { return std::find(lines.begin(), lines.end(), text); };
    EXPECT_LT(at("  >> Ti:"), at("   !!! Xx: unknown element !!"));
    EXPECT_LT(at("   !!! Xx: unknown element !!"), at("  >> Cu:"));
    EXPECT_LT(at("  >> Cu:"), at("  >> C:"));
    // The number became the symbol.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MENDEL_ATOM_LABEL[2], "CU");
}

TEST_F(Mendel_Report, DriverIonAndDeuterium) {
    Labels({"Fe+3", "201", "Lw"});
    WRITE_ATOMIC_FEATURES();
    const Lines lines = Texts();
    EXPECT_EQ(Count(lines, "  >> Fe+3:"), 1);
    EXPECT_EQ(Count(lines, "    . Symbole                  : Fe"), 1);
    EXPECT_EQ(Count(lines, "  >> D:"), 1);
    EXPECT_EQ(Count(lines, "    . Name                     : Deuterium"), 1);
    EXPECT_EQ(Count(lines, "  >> Lw:"), 1);
    EXPECT_EQ(Count(lines, "    . Name                     : Lawrencium"), 1);
    // Iron and lawrencium have X-ray lines, deuterium has none.
    EXPECT_EQ(Count(lines, "   . X-rays data:"), 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MENDEL_ATOM_LABEL[1], "D");
}

TEST_F(Mendel_Report, FillsTheTablesItNeeds) {
    VERNADIN_INIT();
    Shared_State().ATOM = {};
    Labels({"Cu"});
    WRITE_ATOMIC_FEATURES();
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.NEUTRONS_DATA_DEFINED);
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.XRAYS_DATA_DEFINED);
    EXPECT_EQ(Atom_Entry(29).SYMB, "CU");
    EXPECT_EQ(Count(Texts(), "    . coherent scattering length:               0.7718 10-12 cm"), 1);
}

}  // namespace
