// Chemical formula from CIF lines: symbols and counts of "_chemical_formula_sum".
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/formats/cif_formula.hpp"

namespace {

using LTMD_Chemical_Formula::Extract_Cif_Formula_Sum;

// Output of one extraction call. first goes in as the 1-based line where the search starts and
// comes back as the line of the item's name. The arrays hold 15 entries whatever count says, so
// only the first count of them belong to the formula.
struct Formula {
    int count = 0;
    int first = 1;
    std::array<std::string, 15> symbols;
    std::array<float, 15> counts{};
};

// Fills the arrays with "junk" and -1 before the call, so a test can tell an entry the extractor
// cleared ("" and 0) from one it never wrote. Without with_counts the overload that takes no
// counts runs, and the -1 values must survive.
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
    // symbols and counts run in parallel and need equal lengths, because the loop below indexes
    // both by the symbols' size.
    struct Case {
        std::string value;
        std::vector<std::string> symbols;
        std::vector<float> counts;
    };
    // A word without a number counts as 1, so 'Fe O' gives 1 and 1, and the words keep their
    // written order. An unknown, unclosed or empty value gives count 0 rather than a partial
    // formula.
    const Case cases[] = {
        {"'C6 H12 O6'", {"C", "H", "O"}, {6.0f, 12.0f, 6.0f}},
        {"'Fe2 O3'", {"Fe", "O"}, {2.0f, 3.0f}},
        {"'Fe O'", {"Fe", "O"}, {1.0f, 1.0f}},
        {"'Cl2 Na'", {"Cl", "Na"}, {2.0f, 1.0f}},
        {"'H2.5 N'", {"H", "N"}, {2.5f, 1.0f}},
        {"  'Ba Ti O3'  ", {"Ba", "Ti", "O"}, {1.0f, 1.0f, 3.0f}},
        {"'Nd0.5 Sr0.5 Mn O3'", {"Nd", "Sr", "Mn", "O"}, {0.5f, 0.5f, 1.0f, 3.0f}},
        {"?", {}, {}},
        {"Fe2 O3", {}, {}},  // two bare words are no CIF value
        {"\"Fe2 O3\"", {"Fe", "O"}, {2.0f, 3.0f}},
        {"Si", {"Si"}, {1.0f}},
        {"'Na Cl' # rock salt", {"Na", "Cl"}, {1.0f, 1.0f}},
        {".", {}, {}},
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
        // Entries past the formula must have lost the "junk" and -1 that Read put there.
        for (std::size_t i = c.symbols.size(); i < 15; ++i) {
            EXPECT_EQ(f.symbols[i], "");
            EXPECT_EQ(f.counts[i], 0.0f);
        }
        // The item stands on the third line, and first moves there even when its value gives no
        // formula, as with "?".
        EXPECT_EQ(f.first, 3);
    }
}

TEST(Cif_Formula, ValueOnTheNextLineAndMissingItem) {
    const Formula next = Read({"! comment _chemical_formula_sum 'X'", "_chemical_formula_sum", "  'Fe2 O3'"});
    EXPECT_EQ(next.count, 2);
    EXPECT_EQ(next.first, 2);
    EXPECT_EQ(next.symbols[0], "Fe");
    EXPECT_FLOAT_EQ(next.counts[1], 3.0f);

    // Without the item first keeps its starting value, yet the symbols are still cleared.
    const Formula missing = Read({"data_x", "_chemical_name_common 'rust'"});
    EXPECT_EQ(missing.count, 0);
    EXPECT_EQ(missing.first, 1);
    EXPECT_EQ(missing.symbols[0], "");
}

TEST(Cif_Formula, AtMostFifteenWordsAndSymbolsWithoutCounts) {
    std::string value = "'";
    // Builds 'C1 C2 ... C17'. Index 14 must therefore hold 15, and the last two words are dropped.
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

// Every form CIF allows for the value (quotes of both kinds, a bare word, text fields, the value
// on the next line, a comment after it, a longer name that begins with the item's), read block by
// block against gemmi's reading of the same file (data/cif/make_formula_quoting.py): the symbols
// with their counts (a count of 1 not written) give back gemmi's words.
TEST(Cif_Formula, EveryCifQuotingFormAsGemmiReadsIt) {
    const std::string data = std::string(REFINORA_TEST_DATA) + "/cif/formula_quoting";
    std::map<std::string, std::string> expected;
    std::ifstream list(data + ".expected");
    ASSERT_TRUE(list.good());
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line.front() == '#') continue;
        // Only the first blank separates the block name from the words, which keep their own
        // blanks.
        const auto blank = line.find(' ');
        expected[line.substr(0, blank)] = line.substr(blank + 1);
    }
    std::vector<std::string> lines;
    std::ifstream cif(data + ".cif");
    for (std::string line; std::getline(cif, line);) lines.push_back(line);
    std::vector<int> starts;  // 1-based lines of data_
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("data_", 0) == 0) starts.push_back(static_cast<int>(i) + 1);
    // Block names must be unique, since equal ones would merge in the map and leave fewer entries
    // than starts. A .cif that cannot be opened also ends here, with no starts against a filled
    // list.
    ASSERT_EQ(starts.size(), expected.size());
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::string block = lines[static_cast<std::size_t>(starts[b] - 1)].substr(5);
        SCOPED_TRACE(block);
        const int last = b + 1 < starts.size() ? starts[b + 1] - 1 : static_cast<int>(lines.size());
        Formula f;
        f.first = starts[b];
        Extract_Cif_Formula_Sum(lines, f.first, last, f.count, f.symbols, f.counts);
        std::string words;
        for (int i = 0; i < f.count; ++i) {
            char count[32] = "";
            // count starts empty for each symbol, so Fe 2 and O 1 become "Fe2 O", while %g writes
            // 0.5 without trailing zeros.
            if (f.counts[i] != 1.0f) std::snprintf(count, sizeof count, "%g", f.counts[i]);
            words += (i ? " " : "") + f.symbols[i] + count;
        }
        EXPECT_EQ(words, expected[block]);
        // first names the item's own line, not the longer name's
        std::string name;
        std::istringstream(lines[static_cast<std::size_t>(f.first - 1)]) >> name;
        // Data names may be written in any case. The cast to unsigned char is needed because
        // tolower is undefined for negative char values other than EOF.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(name, "_chemical_formula_sum");
    }
}

TEST(Cif_Formula, CountsBeyondSinglePrecisionGiveNoFormula) {
    // The largest float is about 3.4e38, so both exponents overflow. One such count voids the
    // whole formula, wherever it stands: Na is not kept from 'Na Cl1e40'.
    for (const char* value : {"'C1e39 O2'", "'Na Cl1e40'"}) {
        SCOPED_TRACE(value);
        const Formula f = Read({std::string("_chemical_formula_sum ") + value});
        EXPECT_EQ(f.count, 0);
        EXPECT_EQ(f.symbols[0], "");
        EXPECT_EQ(f.counts[0], 0.0f);
    }
}

}  // namespace
