// Chemical formula from CIF lines: symbols and counts of "_chemical_formula_sum".
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/formats/cif_formula.hpp"

namespace {

using LTMD_Chemical_Formula::Extract_Cif_Formula_Sum;

struct Formula {
    int count = 0;
    int first = 1;
    std::array<std::string, 15> symbols;
    std::array<float, 15> counts{};
};

Formula Read(const std::vector<std::string>& lines, bool with_counts = true) {
    Formula f;
    f.symbols.fill("junk");
    f.counts.fill(-1.0f);
    if (with_counts)
        Extract_Cif_Formula_Sum(lines, f.first, static_cast<int>(lines.size()), f.count, f.symbols, f.counts);
    else
        Extract_Cif_Formula_Sum(lines, f.first, static_cast<int>(lines.size()), f.count, f.symbols);
    return f;
}

TEST(Cif_Formula, SymbolsAndCountsOfTheValue) {
    struct Case {
        std::string value;
        std::vector<std::string> symbols;
        std::vector<float> counts;
    };
    const Case cases[] = {
        {"'C6 H12 O6'", {"C", "H", "O"}, {6.0f, 12.0f, 6.0f}},
        {"'Fe2 O3'", {"Fe", "O"}, {2.0f, 3.0f}},
        {"'Fe O'", {"Fe", "O"}, {1.0f, 1.0f}},
        {"'Cl2 Na'", {"Cl", "Na"}, {2.0f, 1.0f}},
        {"'H2.5 N'", {"H", "N"}, {2.5f, 1.0f}},
        {"  'Ba Ti O3'  ", {"Ba", "Ti", "O"}, {1.0f, 1.0f, 3.0f}},
        {"'Nd0.5 Sr0.5 Mn O3'", {"Nd", "Sr", "Mn", "O"}, {0.5f, 0.5f, 1.0f, 3.0f}},
        {"?", {}, {}},
        {"Fe2 O3", {}, {}},
        {"\"Fe2 O3\"", {}, {}},
        {"'Fe2 O3", {}, {}},
        {"''", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Formula f = Read({"data_x", "_cell_length_a 5.0", "_chemical_formula_sum " + c.value});
        ASSERT_EQ(f.count, static_cast<int>(c.symbols.size()));
        for (std::size_t i = 0; i < c.symbols.size(); ++i) {
            EXPECT_EQ(f.symbols[i], c.symbols[i]);
            EXPECT_FLOAT_EQ(f.counts[i], c.counts[i]);
        }
        for (std::size_t i = c.symbols.size(); i < 15; ++i) {
            EXPECT_EQ(f.symbols[i], "");
            EXPECT_EQ(f.counts[i], 0.0f);
        }
        EXPECT_EQ(f.first, 3);
    }
}

TEST(Cif_Formula, ValueOnTheNextLineAndMissingItem) {
    const Formula next = Read({"! comment _chemical_formula_sum 'X'", "_chemical_formula_sum", "  'Fe2 O3'"});
    EXPECT_EQ(next.count, 2);
    EXPECT_EQ(next.first, 2);
    EXPECT_EQ(next.symbols[0], "Fe");
    EXPECT_FLOAT_EQ(next.counts[1], 3.0f);

    const Formula missing = Read({"data_x", "_chemical_name_common 'rust'"});
    EXPECT_EQ(missing.count, 0);
    EXPECT_EQ(missing.first, 1);
    EXPECT_EQ(missing.symbols[0], "");
}

TEST(Cif_Formula, AtMostFifteenWordsAndSymbolsWithoutCounts) {
    std::string value = "'";
    for (int i = 0; i < 17; ++i) value += (i ? " " : "") + std::string("C") + std::to_string(i + 1);
    value += "'";
    const Formula many = Read({"_chemical_formula_sum " + value});
    EXPECT_EQ(many.count, 15);
    EXPECT_FLOAT_EQ(many.counts[14], 15.0f);

    const Formula symbols = Read({"_chemical_formula_sum 'Fe2 C O3'"}, false);
    EXPECT_EQ(symbols.count, 3);
    EXPECT_EQ(symbols.symbols[0], "Fe");
    EXPECT_EQ(symbols.symbols[1], "C");
    EXPECT_EQ(symbols.symbols[2], "O");
    EXPECT_EQ(symbols.counts[0], -1.0f);  // not given, not touched
}

}  // namespace
