// Tests of the table of tabulated space-group settings: its rows, the rules they obey, the
// cross-check with the 530 Hall settings, the asymmetric-unit boxes, fill and release.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_data.hpp"
#include "tests/support/failing_allocator.hpp"


namespace {

using namespace LTMD_Group_Symbols_Data;

// Checks the global table SPGR_INFO of 612 space-group settings against rows written out by hand,
// rules computed from the symbols, and two reference files. Each test starts from a released table
// and a cleared error, so it must call Fill_Group_Settings_Table before it reads rows. Rows are
// numbered from 1 throughout, while the table itself is indexed from 0. Helpers recognise the rows
// that copy the one above them, and the same helpers filter those rows out for the comparison with
// the 530 Hall settings. The asymmetric-unit boxes are tested by moving random points with the
// symmetry operators of each row's Hall symbol. The last tests cover refilling, release and failed
// allocation.
class GroupSymbolTable : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Group_Symbols_Data_Error();
        Free_Group_Settings_Table();
    }
    void TearDown() override {
        // Turns the simulated allocation failure off even when a test left early with it armed;
        // otherwise a later test could fail on an unrelated allocation.
        test_support::Allocations_Before_Failure = -1;
        Free_Group_Settings_Table();
    }
    // Row 604 is SPGR_INFO[603]. at() throws for a row outside the table, which includes any row
    // while the table is released, so a forgotten fill shows up as an exception instead of a stray
    // read.
    static const Space_Group_Symbol_Data_Type& row(int k) { return SPGR_INFO.at(static_cast<std::size_t>(k - 1)); }
};

// One expected table row. The limits are the lower x, y, z and then the upper x, y, z in 24ths of
// the cell edge: {0, 0, 0, 12, 24, 24} means 0 to 1/2 in x and 0 to 1 in y and z.
struct Listed_Row {
    int row;
    int it;
    const char* hm;
    const char* hall;
    int laue;
    int point_group;
    std::array<int, 6> limits;
    const char* code;
};

// The rows given in full: the further rows, the first rows of the crystal systems, all
// settings of groups 14 and 68, the orientations of group 25 and origin-choice and
// hexagonal/rhombohedral pairs.
const Listed_Row listed_rows[] = {
    {1, 1, "P 1", "P 1", 1, 1, {0, 0, 0, 24, 24, 24}, ""},
    {2, 1, "A 1", "A 1", 1, 1, {0, 0, 0, 24, 24, 24}, ""},
    {8, 2, "P -1", "-P 1", 1, 2, {0, 0, 0, 12, 24, 24}, ""},
    {15, 3, "P 1 2 1", "P 2y", 2, 3, {0, 0, 0, 24, 24, 12}, "b"},
    {16, 3, "P 2", "P 2y", 2, 3, {0, 0, 0, 24, 24, 12}, "b"},
    {95, 11, "B 1 21/M 1", "-B 2yb", 2, 5, {0, 0, 0, 24, 6, 24}, "b"},
    {109, 12, "F 1 2/M 1", "-F 2y", 2, 5, {0, 0, 0, 12, 6, 24}, "b1"},
    {113, 13, "P 1 2/C 1", "-P 2yc", 2, 5, {0, 0, 0, 12, 24, 12}, "b1"},
    {119, 13, "C 1 1 2/A", "-C 2a", 2, 5, {0, 0, 0, 12, 12, 24}, "c1"},
    {125, 14, "P 1 21/C 1", "-P 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
    {126, 14, "P 21/C", "-P 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
    {127, 14, "B 1 21/C 1", "-B 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
    {128, 14, "B 21/C", "-B 2ybc", 2, 5, {0, 0, 0, 24, 6, 24}, "b1"},
    {129, 14, "P 1 21/N 1", "-P 2yn", 2, 5, {0, 0, 0, 24, 6, 24}, "b2"},
    {130, 14, "P 21/N", "-P 2yn", 2, 5, {0, 0, 0, 24, 6, 24}, "b2"},
    {131, 14, "P 1 21/A 1", "-P 2yab", 2, 5, {0, 0, 0, 24, 6, 24}, "b3"},
    {132, 14, "P 21/A", "-P 2yab", 2, 5, {0, 0, 0, 24, 6, 24}, "b3"},
    {133, 14, "P 1 1 21/A", "-P 2ac", 2, 5, {0, 0, 0, 24, 24, 6}, "c1"},
    {134, 14, "P 1 1 21/N", "-P 2n", 2, 5, {0, 0, 0, 24, 24, 6}, "c2"},
    {135, 14, "P 1 1 21/B", "-P 2bc", 2, 5, {0, 0, 0, 24, 24, 6}, "c3"},
    {136, 14, "P 21/B 1 1", "-P 2xab", 2, 5, {0, 0, 0, 6, 24, 24}, "a1"},
    {137, 14, "P 21/N 1 1", "-P 2xn", 2, 5, {0, 0, 0, 6, 24, 24}, "a2"},
    {138, 14, "P 21/C 1 1", "-P 2xac", 2, 5, {0, 0, 0, 6, 24, 24}, "a3"},
    {163, 16, "P 2 2 2", "P 2 2", 3, 6, {0, 0, 0, 12, 12, 24}, ""},
    {180, 25, "P M M 2", "P 2 -2", 3, 7, {0, 0, 0, 12, 12, 24}, ""},
    {181, 25, "P 2 M M", "P -2 2", 3, 9, {0, 0, 0, 24, 12, 12}, "cab"},
    {182, 25, "P M 2 M", "P -2 -2", 3, 8, {0, 0, 0, 12, 24, 12}, "bca"},
    {349, 62, "P M N B:1", "P 2ac 2ab -1ab", 3, 10, {0, 0, 0, 6, 12, 24}, ""},
    {351, 62, "P B N M:1", "P 2c 2n -1c", 3, 10, {0, 0, 0, 24, 12, 6}, ""},
    {354, 62, "P M C N:1", "P 2bc 2a -1a", 3, 10, {0, 0, 0, 6, 24, 12}, ""},
    {362, 63, "B M M B:1", "B 2ab 2c -1ac", 3, 10, {0, 0, 0, 12, 24, 12}, ""},
    {365, 64, "C C M B:1", "C 2bc 2n -1ab", 3, 10, {0, 0, 0, 12, 6, 12}, ""},
    {382, 68, "C C C A:1", "C 2 2 -1bc", 3, 10, {0, 0, 0, 6, 12, 12}, "1"},
    {383, 68, "C C C A", "-C 2b 2bc", 3, 10, {0, 0, 0, 12, 6, 12}, "2"},
    {384, 68, "C C C B:1", "C 2 2 -1bc", 3, 10, {0, 0, 0, 12, 6, 12}, "1ba-c"},
    {385, 68, "C C C B", "-C 2b 2c", 3, 10, {0, 0, 0, 6, 12, 12}, "2ba-c"},
    {386, 68, "A B A A:1", "A 2 2 -1ac", 3, 10, {0, 0, 0, 12, 12, 6}, "1cab"},
    {387, 68, "A B A A", "-A 2a 2c", 3, 10, {0, 0, 0, 12, 12, 6}, "2cab"},
    {388, 68, "A C A A:1", "A 2 2 -1ac", 3, 10, {0, 0, 0, 12, 6, 12}, "1-cba"},
    {389, 68, "A C A A", "-A 2ac 2c", 3, 10, {0, 0, 0, 12, 6, 12}, "2-cba"},
    {390, 68, "B B C B:1", "B 2 2 -1bc", 3, 10, {0, 0, 0, 12, 12, 6}, "1bca"},
    {391, 68, "B B C B", "-B 2bc 2b", 3, 10, {0, 0, 0, 6, 12, 12}, "2bca"},
    {392, 68, "B B A B:1", "B 2 2 -1bc", 3, 10, {0, 0, 0, 6, 12, 12}, "1a-cb"},
    {393, 68, "B B A B", "-B 2b 2bc", 3, 10, {0, 0, 0, 12, 12, 6}, "2a-cb"},
    {400, 72, "I C M A:1", "I 2 2 -1b", 3, 10, {0, 0, 0, 12, 12, 6}, ""},
    {410, 75, "P 4", "P 4", 4, 11, {0, 0, 0, 12, 12, 24}, ""},
    {420, 85, "P 4/N:1", "P 4ab -1ab", 4, 13, {0, 0, 0, 12, 12, 12}, "1"},
    {421, 85, "P 4/N", "-P 4a", 4, 13, {-6, -6, 0, 6, 6, 12}, "2"},
    {429, 90, "C 4 2 21", "C 4b 2", 5, 14, {0, 0, 0, 12, 12, 12}, ""},
    {457, 117, "C -4 B 2", "C -4 2b", 5, 17, {0, 0, 0, 12, 12, 12}, ""},
    {463, 122, "F -4 D 2", "F -4 -2cd", 5, 16, {0, 0, 0, 12, 24, 3}, ""},
    {489, 139, "F 4/M M M", "-F 4 2", 5, 18, {0, 0, 0, 12, 12, 6}, ""},
    {495, 143, "P 3", "P 3", 8, 19, {0, 0, 0, 16, 16, 24}, ""},
    {498, 146, "R 3", "R 3", 8, 19, {0, 0, 0, 16, 16, 8}, "H"},
    {499, 146, "R 3:R", "P 3*", 6, 19, {0, 0, 0, 24, 24, 24}, "R"},
    {503, 149, "P 3 1 2", "P 3 2", 10, 24, {0, 0, 0, 16, 16, 12}, ""},
    {504, 150, "P 3 2 1", "P 3 2\"", 9, 21, {0, 0, 0, 16, 16, 12}, ""},
    {505, 151, "P 31 1 2", "P 31 2c (0 0 1)", 10, 24, {0, 0, 0, 24, 24, 4}, ""},
    {525, 167, "R -3 C", "-R 3 2\"c", 9, 23, {0, 0, 0, 16, 16, 2}, "H"},
    {526, 167, "R -3 C:R", "-P 3* 2n", 7, 23, {6, 6, 6, 30, 30, 18}, "R"},
    {527, 168, "P 6", "P 6", 11, 27, {0, 0, 0, 16, 12, 24}, ""},
    {537, 178, "P 61 2 2", "P 61 2 (0 0 -1)", 12, 30, {0, 0, 0, 24, 24, 2}, ""},
    {554, 195, "P 2 3", "P 2 2 3", 13, 35, {0, 0, 0, 24, 24, 12}, ""},
    {603, 227, "F D -3 M:1", "F 4d 2 3 -1d", 14, 39, {0, 0, -3, 12, 3, 3}, "1"},
    {604, 227, "F D -3 M", "-F 4vw 2vw 3", 14, 39, {-3, -3, -6, 9, 0, 0}, "2"},
    {605, 227, "F D 3 M", "-F 4vw 2vw 3", 14, 39, {-3, -3, -6, 9, 0, 0}, "2"},
};

// Listed boxes that hold no asymmetric unit of their setting, and the boxes stored instead
// (row 429 from gemmi's brick, rows 362 and 400 from cctbx's asymmetric unit shifted by a
// lattice translation into the table's range).
const std::map<int, std::array<int, 6>> replaced_boxes = {
    {362, {6, 0, 6, 18, 6, 18}},
    {400, {0, -6, 0, 12, 6, 6}},
    {429, {0, 0, 0, 6, 6, 24}},
};

// The further rows added to the 530 Hall settings (row 128, the short row of row 127,
// counts among the short monoclinic rows).
const std::vector<int> further_rows = {95, 109, 113, 119, 127, 349, 351, 354, 362, 365, 400, 429, 457, 463, 489};

// Splits at white space, so repeated blanks give no empty parts: "P 1 21/C 1" gives four words and
// "P 21/C" two.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A full monoclinic symbol names all three axes and has four words, so two words mark the short
// form: "P 21/C" against "P 1 21/C 1". The range of numbers matters, since "P -1" and "P 4" have
// two words as well.
bool is_short_monoclinic(const Space_Group_Symbol_Data_Type& r) {
    return r.IT_Number >= 3 && r.IT_Number <= 15 && words(r.HM_Symbol).size() == 2;
}

bool is_cubic_without_bar(const Space_Group_Symbol_Data_Type& r) {
    // Only in these groups does a plain 3 mark a copy of a row written with -3. Groups 195 to 199
    // and 207 to 220 lie outside the ranges, so a symbol such as "P 2 3" of group 195 is not taken
    // for one.
    bool cubic_with_copy = (r.IT_Number >= 200 && r.IT_Number <= 206) || (r.IT_Number >= 221 && r.IT_Number <= 230);
    return cubic_with_copy && r.HM_Symbol.find("-3") == std::string::npos;
}

// Gives the row number counted from 1, or -1 when no row has the symbol. Indexing is unchecked
// here, so the table must be filled first. Symbols repeat in the table, and the scan from the top
// makes the lowest row win.
int find_hm(const std::string& symbol) {
    for (int k = 1; k <= Num_Group_Settings; ++k)
        if (SPGR_INFO[static_cast<std::size_t>(k - 1)].HM_Symbol == symbol) return k;
    return -1;
}

int find_hall(const std::string& symbol) {
    for (int k = 1; k <= Num_Group_Settings; ++k)
        if (SPGR_INFO[static_cast<std::size_t>(k - 1)].Hall_Symbol == symbol) return k;
    return -1;
}

TEST_F(GroupSymbolTable, UnallocatedUntilFilledThenHoldsAll612Rows) {
    // SetUp has released the table, so this holds whatever test ran before.
    EXPECT_TRUE(SPGR_INFO.empty());
    Fill_Group_Settings_Table();
    // Stops the test on a wrong size, since the lines below read fixed rows up to 612.
    ASSERT_EQ(SPGR_INFO.size(), 612u);
    EXPECT_FALSE(Group_Symbols_Data_Error);
    EXPECT_EQ(row(1).HM_Symbol, "P 1");
    EXPECT_EQ(row(1).Hall_Symbol, "P 1");
    EXPECT_EQ(row(612).HM_Symbol, "I A 3 D");
    EXPECT_EQ(row(612).Hall_Symbol, "-I 4bd 2c 3");
    EXPECT_EQ(row(383).HM_Symbol, "C C C A");
    EXPECT_EQ(row(383).Setting_Code, "2");
    EXPECT_EQ(row(27).Setting_Code, "b3");
    EXPECT_EQ(row(28).Setting_Code, "b3");
}

TEST_F(GroupSymbolTable, RowsGivenInFull) {
    Fill_Group_Settings_Table();
    for (const Listed_Row& e : listed_rows) {
        SCOPED_TRACE("row " + std::to_string(e.row));
        const auto& r = row(e.row);
        EXPECT_EQ(r.IT_Number, e.it);
        EXPECT_EQ(r.HM_Symbol, e.hm);
        EXPECT_EQ(r.Hall_Symbol, e.hall);
        EXPECT_EQ(r.Laue_Class, e.laue);
        EXPECT_EQ(r.Point_Group, e.point_group);
        EXPECT_EQ(r.Setting_Code, e.code);
        // For rows 362, 400 and 429 the table holds another box than the listed one. Row 429 is
        // listed as {0, 0, 0, 12, 12, 12} but must be stored as {0, 0, 0, 6, 6, 24}. A changed box
        // in one of these rows belongs in replaced_boxes, as the listed limits are still used by
        // TheReplacedListedBoxesMissPartOfTheCell.
        auto replaced = replaced_boxes.find(e.row);
        EXPECT_EQ(r.Asym_Unit_Limits, replaced == replaced_boxes.end() ? e.limits : replaced->second);
    }
    // Row 113 repeats row 111 exactly.
    EXPECT_EQ(row(113).HM_Symbol, row(111).HM_Symbol);
    EXPECT_EQ(row(113).Hall_Symbol, row(111).Hall_Symbol);
    EXPECT_EQ(row(113).Asym_Unit_Limits, row(111).Asym_Unit_Limits);
    EXPECT_EQ(row(113).Setting_Code, row(111).Setting_Code);
    // Row 604 ("F D -3 M"): -1/8 <= x <= 3/8, -1/8 <= y <= 0, -1/4 <= z <= 0.
    const auto& b = row(604).Asym_Unit_Limits;
    // Division by 24 turns the stored integers into fractions: -3 / 24 = -0.125 and 9 / 24 =
    // 0.375.
    EXPECT_DOUBLE_EQ(b[0] / 24.0, -0.125);
    EXPECT_DOUBLE_EQ(b[3] / 24.0, 0.375);
    EXPECT_DOUBLE_EQ(b[4] / 24.0, 0.0);
    EXPECT_DOUBLE_EQ(b[2] / 24.0, -0.25);
}

TEST_F(GroupSymbolTable, RowOrderAndCrystalSystemBlocks) {
    Fill_Group_Settings_Table();
    // First and last row of each crystal system, and the IT numbers that bound it.
    struct Block { int first, last, it_low, it_high; };
    const Block blocks[] = {{1, 14, 1, 2},       {15, 162, 3, 15},     {163, 409, 16, 74}, {410, 494, 75, 142},
                            {495, 526, 143, 167}, {527, 553, 168, 194}, {554, 612, 195, 230}};
    for (const Block& b : blocks) {
        EXPECT_EQ(row(b.first).IT_Number, b.it_low) << b.first;
        EXPECT_EQ(row(b.last).IT_Number, b.it_high) << b.last;
    }
    // With row 1 in group 1 and row 612 in group 230, steps of 0 or 1 mean that the groups are in
    // order and that none is left out.
    for (int k = 2; k <= 612; ++k) {
        int step = row(k).IT_Number - row(k - 1).IT_Number;
        EXPECT_TRUE(step == 0 || step == 1) << "row " << k;
    }
    // Every row's texts fit their declared lengths, and the box is a box within -12..30.
    for (int k = 1; k <= 612; ++k) {
        const auto& r = row(k);
        EXPECT_LE(r.HM_Symbol.size(), Setting_HM_Length) << k;
        EXPECT_LE(r.Hall_Symbol.size(), Setting_Hall_Length) << k;
        EXPECT_LE(r.Setting_Code.size(), Setting_Code_Length) << k;
        EXPECT_NE(r.HM_Symbol.back(), ' ') << k;
        for (int a = 0; a < 3; ++a) {
            // Entry a is the lower limit of an axis and a + 3 its upper one. Strictly less also
            // rules out a box of no thickness.
            EXPECT_LT(r.Asym_Unit_Limits[a], r.Asym_Unit_Limits[a + 3]) << k;
            EXPECT_GE(r.Asym_Unit_Limits[a], -12) << k;
            EXPECT_LE(r.Asym_Unit_Limits[a + 3], 30) << k;
        }
    }
    // This box reaches the upper bound of 30: limits may pass a whole cell (24) because a box need
    // not start at the origin.
    EXPECT_EQ(row(526).Asym_Unit_Limits, (std::array<int, 6>{6, 6, 6, 30, 30, 18}));
}

// Laue class and point group from the IT number and the symbol, written out from the rules.
std::pair<int, int> expected_laue_and_point_group(const Space_Group_Symbol_Data_Type& r) {
    // The number settles most cases. The symbol is needed twice: its ":R" ending tells
    // rhombohedral from hexagonal axes, and for groups 25 to 46 the place of the two-fold axis
    // decides the point group.
    const int n = r.IT_Number;
    // The size test comes first because size() - 2 would wrap around for a shorter symbol and make
    // substr throw.
    const bool rhombohedral = r.HM_Symbol.size() >= 2 && r.HM_Symbol.substr(r.HM_Symbol.size() - 2) == ":R";
    struct Range { int low, high, laue, point_group; };
    const Range ranges[] = {{1, 1, 1, 1},       {2, 2, 1, 2},       {3, 5, 2, 3},       {6, 9, 2, 4},
                            {10, 15, 2, 5},     {16, 24, 3, 6},     {47, 74, 3, 10},    {75, 80, 4, 11},
                            {81, 82, 4, 12},    {83, 88, 4, 13},    {89, 98, 5, 14},    {99, 110, 5, 15},
                            {111, 114, 5, 16},  {121, 122, 5, 16},  {115, 120, 5, 17},  {123, 142, 5, 18},
                            {157, 157, 10, 25}, {159, 159, 10, 25}, {162, 163, 10, 26}, {168, 173, 11, 27},
                            {174, 174, 11, 28}, {175, 176, 11, 29}, {177, 182, 12, 30}, {183, 186, 12, 31},
                            {187, 188, 12, 33}, {189, 190, 12, 32}, {191, 194, 12, 34}, {195, 199, 13, 35},
                            {200, 206, 13, 36}, {207, 214, 14, 37}, {215, 220, 14, 38}, {221, 230, 14, 39}};
    // The ranges leave out groups 25 to 46 and those trigonal groups whose class depends on the
    // axes or alternates from number to number; these fall through to the rules below.
    for (const Range& g : ranges)
        if (n >= g.low && n <= g.high) return {g.laue, g.point_group};
    if (n == 149 || n == 151 || n == 153) return {10, 24};
    // The axes change the Laue class but not the point group: "R 3" of group 146 gives 8 and 19,
    // "R 3:R" gives 6 and 19. From group 147 on the point group is 20.
    if (n >= 143 && n <= 148) return {rhombohedral ? 6 : 8, n <= 146 ? 19 : 20};
    if (n == 150 || n == 152 || n == 154 || n == 155) return {rhombohedral ? 7 : 9, 21};
    if (n == 156 || n == 158 || n == 160 || n == 161) return {rhombohedral ? 7 : 9, 22};
    if (n >= 164 && n <= 167) return {rhombohedral ? 7 : 9, 23};
    // 25-46: the position of the two-fold axis in the symbol.
    std::vector<std::string> parts = words(r.HM_Symbol.substr(0, r.HM_Symbol.find(':')));
    // Word 0 is the lattice letter, so the search starts at 1. "P M M 2" has its axis at word 3
    // and gives 7, "P M 2 M" at word 2 gives 8, "P 2 M M" at word 1 gives 9. The origin suffix was
    // cut off before, so it cannot stick to the last word.
    for (std::size_t k = 1; k < parts.size(); ++k)
        if (parts[k] == "2" || parts[k] == "21") return {3, k == 3 ? 7 : (k == 2 ? 8 : 9)};
    // Reached when a symbol shows no two-fold axis. No rule above gives 0, so the pair stands out
    // in the failed comparison.
    return {0, 0};
}

TEST_F(GroupSymbolTable, LaueClassAndPointGroupFollowTheRules) {
    Fill_Group_Settings_Table();
    for (int k = 1; k <= 612; ++k) {
        auto [laue, point_group] = expected_laue_and_point_group(row(k));
        EXPECT_EQ(row(k).Laue_Class, laue) << "row " << k << " " << row(k).HM_Symbol;
        EXPECT_EQ(row(k).Point_Group, point_group) << "row " << k << " " << row(k).HM_Symbol;
    }
}

TEST_F(GroupSymbolTable, AddedRowsCopyTheirSource) {
    Fill_Group_Settings_Table();
    // Centred triclinic copies: the lattice letter replaced in both symbols.
    const std::string letters = "ABCIRF";
    // Letter j belongs to rows 2 + j and 9 + j. For j = 0 these are "A 1" and "A -1"; the Hall
    // symbol of the second carries its minus sign in front, as "-A 1".
    for (int j = 0; j < 6; ++j) {
        std::string c(1, letters[static_cast<std::size_t>(j)]);
        EXPECT_EQ(row(2 + j).HM_Symbol, c + " 1");
        EXPECT_EQ(row(2 + j).Hall_Symbol, c + " 1");
        EXPECT_EQ(row(9 + j).HM_Symbol, c + " -1");
        EXPECT_EQ(row(9 + j).Hall_Symbol, "-" + c + " 1");
        EXPECT_EQ(row(2 + j).Asym_Unit_Limits, row(1).Asym_Unit_Limits);
        EXPECT_EQ(row(9 + j).Asym_Unit_Limits, row(8).Asym_Unit_Limits);
    }
    int short_rows = 0, cubic_rows = 0;
    for (int k = 2; k <= 612; ++k) {
        const auto& r = row(k);
        // A copy must stand directly below its source. This comparison relies on that order, so a
        // row inserted between the two breaks it.
        const auto& above = row(k - 1);
        if (!is_short_monoclinic(r) && !is_cubic_without_bar(r)) continue;
        SCOPED_TRACE("row " + std::to_string(k) + " " + r.HM_Symbol);
        if (is_short_monoclinic(r)) {
            ++short_rows;
            // The lattice letter and the one part of the full symbol that is not "1".
            std::vector<std::string> full = words(above.HM_Symbol);
            std::string part;
            // Words equal to "1" are passed over: "P 1 21/C 1" leaves "21/C", which with the
            // lattice letter makes "P 21/C".
            for (std::size_t j = 1; j < full.size(); ++j)
                if (full[j] != "1") part = full[j];
            EXPECT_EQ(r.HM_Symbol, full[0] + " " + part);
            // The letter after an optional minus sign is the unique axis. Short symbols stand for
            // the b axis only, so a source with axis a or c is an error.
            EXPECT_EQ(above.Setting_Code.substr(above.Setting_Code[0] == '-' ? 1 : 0, 1), "b");
        } else {
            ++cubic_rows;
            std::string barred = above.HM_Symbol;
            // "F D -3 M" in row 604 becomes "F D 3 M" in row 605. If the row above had no "-3",
            // find would give npos and replace would throw.
            EXPECT_EQ(r.HM_Symbol, barred.replace(barred.find("-3"), 2, "3"));
        }
        // Apart from the Hermann-Mauguin symbol a copy agrees with its source in all fields,
        // including the Hall symbol, and so describes the same operators.
        EXPECT_EQ(r.IT_Number, above.IT_Number);
        EXPECT_EQ(r.Hall_Symbol, above.Hall_Symbol);
        EXPECT_EQ(r.Laue_Class, above.Laue_Class);
        EXPECT_EQ(r.Point_Group, above.Point_Group);
        EXPECT_EQ(r.Asym_Unit_Limits, above.Asym_Unit_Limits);
        EXPECT_EQ(r.Setting_Code, above.Setting_Code);
    }
    // The totals guard against copies that are missing altogether, which the loop cannot notice
    // because it only looks at copies it finds. The 17 cubic ones match one for each of the 7
    // groups 200 to 206 and the 10 groups 221 to 230.
    EXPECT_EQ(short_rows, 38);
    EXPECT_EQ(cubic_rows, 17);
    // Row 113 is the only b-axis row without a short follower.
    for (int k = 15; k <= 162; ++k) {
        const auto& r = row(k);
        // The empty test keeps the character lookup meaningful; a leading minus sign is skipped to
        // reach the axis letter.
        bool b_axis = !r.Setting_Code.empty() && r.Setting_Code[r.Setting_Code[0] == '-' ? 1 : 0] == 'b';
        if (b_axis && !is_short_monoclinic(r)) {
            // Demands a short row after each full b-axis row, and demands that there is none after
            // row 113. A short row added there would have to change this exception and the count
            // of 38.
            EXPECT_EQ(is_short_monoclinic(row(k + 1)), k != 113) << "row " << k;
        }
    }
}

TEST_F(GroupSymbolTable, SettingCodes) {
    Fill_Group_Settings_Table();
    for (int k = 1; k <= 612; ++k) {
        const auto& r = row(k);
        SCOPED_TRACE("row " + std::to_string(k) + " " + r.HM_Symbol);
        if (r.IT_Number <= 2) {
            EXPECT_EQ(r.Setting_Code, "");
        }
        // The I-centred settings of groups 5, 8, 9, 12 and 15 have cell choice 3.
        if ((r.IT_Number == 5 || r.IT_Number == 8 || r.IT_Number == 9 || r.IT_Number == 12 || r.IT_Number == 15) &&
            r.HM_Symbol[0] == 'I') {
            EXPECT_EQ(r.Setting_Code.back(), '3');
        }
        if (r.IT_Number >= 3 && r.IT_Number <= 15) {
            // Stops here on an empty code, since the next line picks a character out of it.
            ASSERT_FALSE(r.Setting_Code.empty());
            // The unique axis must be a, b or c, after the optional minus sign.
            EXPECT_NE(std::string("abc").find(r.Setting_Code[r.Setting_Code[0] == '-' ? 1 : 0]), std::string::npos);
        }
        // Rows with an R lattice carry their axes in the code: "R 3" has "H" and "R 3:R" has "R".
        // Trigonal rows with a P lattice are not covered by this rule.
        if (r.IT_Number >= 143 && r.IT_Number <= 167 && r.HM_Symbol[0] == 'R') {
            EXPECT_EQ(r.Setting_Code, r.HM_Symbol.ends_with(":R") ? "R" : "H");
        }
    }
    // The ":1" descriptions of groups 62, 63, 64 and 72 have a blank code.
    for (int k : {349, 351, 354, 362, 365, 400}) EXPECT_EQ(row(k).Setting_Code, "") << k;
}

// Several symbols occur more than once, so the order of rows decides what a search finds. "C 2 2
// -1bc" stands in rows 382 and 384 and must give 382; "P 1 2/C 1" stands in rows 111 and 113 and
// must give 111.
TEST_F(GroupSymbolTable, SearchesTakeTheFirstMatch) {
    Fill_Group_Settings_Table();
    EXPECT_EQ(find_hm("P 1 2/C 1"), 111);
    EXPECT_EQ(find_hall("P 2y"), 15);
    EXPECT_EQ(find_hall("C 2 2 -1bc"), 382);
    EXPECT_EQ(find_hall("A 2 2 -1ac"), 386);
    EXPECT_EQ(find_hall("B 2 2 -1bc"), 390);
    EXPECT_EQ(find_hall("P 3 2\""), 504);
    EXPECT_EQ(find_hm("F D 3 M"), 605);
}

// The 530 rows that are not additions, in order, against spglib's Hall symbols and setting
// codes and cctbx's Hermann-Mauguin symbols of the 530 Hall settings.
TEST_F(GroupSymbolTable, The530HallSettingsAgreeWithTheReferenceList) {
    std::ifstream in(REFINORA_TEST_DATA "/hall_settings_reference.tsv");
    ASSERT_TRUE(in) << "missing hall_settings_reference.tsv";
    struct Reference { int hall_number, it; std::string hm, hall, code; };
    std::vector<Reference> reference;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::size_t start = 0;
        // Each turn stores the text before a tab and the last field is added after the loop. A
        // line that ends in a tab thus still has five fields, the fifth being an empty setting
        // code.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        ASSERT_EQ(f.size(), 5u) << line;
        reference.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2], f[3], f[4]});
    }
    ASSERT_EQ(reference.size(), 530u);

    Fill_Group_Settings_Table();
    std::vector<int> settings;
    for (int k = 1; k <= 612; ++k) {
        // Leaves out the 6 + 6 centred triclinic copies, the 38 short monoclinic rows, the 17
        // cubic copies and the 15 further rows: 612 - 88 = 524 + 6 would not fit, while 12 + 38 +
        // 17 + 15 = 82 leaves exactly 530.
        bool added = (k >= 2 && k <= 7) || (k >= 9 && k <= 14) || is_short_monoclinic(row(k)) ||
                     is_cubic_without_bar(row(k));
        for (int f : further_rows) added = added || k == f;
        if (!added) settings.push_back(k);
    }
    // The rows are paired with the reference by position below, so one row too many or too few
    // would shift all the pairs after it.
    ASSERT_EQ(settings.size(), 530u);
    // Known difference, settled by the table's own text: group 66 setting bca, where the
    // packages write "B B M B" (same Hall symbol "-B 2b 2b" and code).
    std::vector<int> differing;
    for (std::size_t j = 0; j < 530; ++j) {
        const auto& r = row(settings[j]);
        const auto& ref = reference[j];
        SCOPED_TRACE("row " + std::to_string(settings[j]) + ", Hall number " + std::to_string(ref.hall_number));
        // Confirms that the file itself is in order: entry j must carry Hall number j + 1,
        // otherwise the pairing by position means nothing.
        EXPECT_EQ(ref.hall_number, static_cast<int>(j) + 1);
        EXPECT_EQ(r.IT_Number, ref.it);
        EXPECT_EQ(r.Hall_Symbol, ref.hall);
        EXPECT_EQ(r.Setting_Code, ref.code);
        // A differing symbol is collected and must be the known pair; the list is then compared as
        // a whole, so a second difference fails, and so does the disappearance of the known one.
        if (r.HM_Symbol != ref.hm) {
            differing.push_back(settings[j]);
            EXPECT_EQ(ref.hm, "B B M B");
            EXPECT_EQ(r.HM_Symbol, "B A M B");
        }
    }
    EXPECT_EQ(differing, std::vector<int>{375});
}

// Operators of each Hall symbol: centring vectors and one operator per rotation, in 24ths.
struct Group_Operators {
    // Starts with the zero vector so that the loops over centrings also try an operator without
    // any shift, and so that a primitive lattice needs no line in the file.
    std::vector<std::array<int, 3>> centring{{0, 0, 0}};
    // Entries 0 to 8 are the rotation matrix row by row, entries 9 to 11 the translation in 24ths.
    std::vector<std::array<int, 12>> operators;
};

// Reads lines by their first letter: G starts a Hall symbol, L adds a centring vector and O an
// operator to the symbol begun last. A file that cannot be opened gives an empty map, which the
// callers have to check.
std::map<std::string, Group_Operators> read_hall_operators() {
    std::map<std::string, Group_Operators> groups;
    std::ifstream in(REFINORA_TEST_DATA "/hall_operators.txt");
    Group_Operators* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == 'G') {
            // The pointer stays good while further symbols are added, because a std::map does not
            // move its elements.
            current = &groups[line.substr(2)];
            continue;
        }
        if (!current) continue;
        std::istringstream values(line.substr(2));
        if (line[0] == 'L') {
            std::array<int, 3> c{};
            values >> c[0] >> c[1] >> c[2];
            current->centring.push_back(c);
        } else if (line[0] == 'O') {
            std::array<int, 12> op{};
            for (int& v : op) values >> v;
            current->operators.push_back(op);
        }
    }
    return groups;
}

// Fraction of random points (fixed seed) none of whose images under the group, plus a
// lattice translation, falls in the box (closed, in 24ths).
double uncovered_fraction(const Group_Operators& g, const std::array<int, 6>& box, int points) {
    // Made anew in each call with the same seed, so all rows are tested with the same sequence of
    // points and a failure can be repeated.
    std::mt19937 random(20240611u);
    const double eps = 1e-9;
    int missed = 0;
    for (int n = 0; n < points; ++n) {
        std::array<double, 3> p{};
        // The generator gives 32-bit integers; dividing by 2 to the power 32 maps them to 0 up to
        // but not including 1. Using its raw output keeps the points equal across standard
        // libraries, whose distributions may differ.
        for (double& v : p) v = static_cast<double>(random()) / 4294967296.0;
        bool covered = false;
        for (const auto& op : g.operators) {
            std::array<double, 3> q{};
            // The image is the rotation applied to the point plus the translation. It may lie
            // outside the cell, which the whole-number shift below takes care of.
            for (int i = 0; i < 3; ++i)
                q[static_cast<std::size_t>(i)] = op[3 * i] * p[0] + op[3 * i + 1] * p[1] + op[3 * i + 2] * p[2] +
                                                 op[static_cast<std::size_t>(9 + i)] / 24.0;
            for (const auto& c : g.centring) {
                bool inside = true;
                for (int i = 0; i < 3 && inside; ++i) {
                    double x = q[static_cast<std::size_t>(i)] + c[static_cast<std::size_t>(i)] / 24.0;
                    // Some integer shift brings x into [low, high].
                    double low = box[static_cast<std::size_t>(i)] / 24.0 - x;
                    double high = box[static_cast<std::size_t>(i + 3)] / 24.0 - x;
                    // Asks whether a whole number lies between low and high. For x = 0.75 and a
                    // box from -6 to 6, low is -1 and high -0.5, so the shift -1 fits. For a box
                    // from 0 to 12 they are -0.75 and -0.25, and none fits. The small eps keeps
                    // points on a border inside despite rounding.
                    inside = std::ceil(low - eps) <= std::floor(high + eps);
                }
                if (inside) {
                    covered = true;
                    break;
                }
            }
            // The inner break leaves only the loop over centrings; this one ends the search
            // through the operators as well.
            if (covered) break;
        }
        if (!covered) ++missed;
    }
    return static_cast<double>(missed) / points;
}

TEST_F(GroupSymbolTable, EveryBoxHoldsAnAsymmetricUnit) {
    const auto groups = read_hall_operators();
    ASSERT_FALSE(groups.empty()) << "missing hall_operators.txt";
    Fill_Group_Settings_Table();
    for (int k = 1; k <= 612; ++k) {
        const auto& r = row(k);
        auto g = groups.find(r.Hall_Symbol);
        // Must stop the test, since g is read in the next line.
        ASSERT_NE(g, groups.end()) << "row " << k << ": no operators for " << r.Hall_Symbol;
        // Comparing with exactly 0.0 is sound because the fraction is a count over 1500, and 0 /
        // 1500 is exactly 0. The check finds a box that is too small; one larger than needed
        // passes.
        EXPECT_EQ(uncovered_fraction(g->second, r.Asym_Unit_Limits, 1500), 0.0)
            << "row " << k << " " << r.HM_Symbol << " (" << r.Hall_Symbol << ")";
    }
}

TEST_F(GroupSymbolTable, TheReplacedListedBoxesMissPartOfTheCell) {
    const auto groups = read_hall_operators();
    Fill_Group_Settings_Table();
    for (const Listed_Row& e : listed_rows) {
        if (!replaced_boxes.count(e.row)) continue;
        // Uses the listed limits, not the stored ones, to show that the replacement is needed. Of
        // 400 points more than 4 must be missed: 4 / 400 is 0.01 and not enough, 5 / 400 is
        // 0.0125.
        EXPECT_GT(uncovered_fraction(groups.at(e.hall), e.limits, 400), 0.01) << "row " << e.row;
    }
}

TEST_F(GroupSymbolTable, EveryFillRestoresEveryRow) {
    Fill_Group_Settings_Table();
    // A full copy, so the changes made below cannot reach the values they are compared with.
    const auto first = SPGR_INFO;
    const auto* storage = SPGR_INFO.data();
    // Spoils the first row, the last and one in the middle (rows 1, 612 and 383), in numbers as
    // well as texts, so a fill that skips rows already present would be caught.
    SPGR_INFO[382].HM_Symbol = "X";
    SPGR_INFO[382].Asym_Unit_Limits[4] = 99;
    SPGR_INFO[0].IT_Number = 7;
    SPGR_INFO[611].Setting_Code = "zz";
    Fill_Group_Settings_Table();
    EXPECT_EQ(SPGR_INFO.data(), storage);  // filled in place, not reallocated
    ASSERT_EQ(SPGR_INFO.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(SPGR_INFO[k].IT_Number, first[k].IT_Number);
        EXPECT_EQ(SPGR_INFO[k].HM_Symbol, first[k].HM_Symbol);
        EXPECT_EQ(SPGR_INFO[k].Hall_Symbol, first[k].Hall_Symbol);
        EXPECT_EQ(SPGR_INFO[k].Laue_Class, first[k].Laue_Class);
        EXPECT_EQ(SPGR_INFO[k].Point_Group, first[k].Point_Group);
        EXPECT_EQ(SPGR_INFO[k].Asym_Unit_Limits, first[k].Asym_Unit_Limits);
        EXPECT_EQ(SPGR_INFO[k].Setting_Code, first[k].Setting_Code);
    }
    Free_Group_Settings_Table();
    EXPECT_TRUE(SPGR_INFO.empty());
    Free_Group_Settings_Table();  // not allocated: nothing happens
    EXPECT_TRUE(SPGR_INFO.empty());
    Fill_Group_Settings_Table();
    ASSERT_EQ(SPGR_INFO.size(), 612u);
    EXPECT_EQ(SPGR_INFO[382].HM_Symbol, first[382].HM_Symbol);
    EXPECT_EQ(SPGR_INFO[611].Hall_Symbol, first[611].Hall_Symbol);
    EXPECT_FALSE(Group_Symbols_Data_Error);
}

// Each release routine frees its own table only, and does nothing when it is not allocated.
TEST_F(GroupSymbolTable, ReleaseRoutinesFreeTheirOwnTable) {
    // Groups the three routines of one table so that the same steps run for each. The lambdas
    // capture nothing and therefore convert to plain function pointers.
    struct Table {
        const char* name;
        void (*fill)();
        void (*release)();
        bool (*allocated)();
    };
    const Table tables[] = {
        {"settings", Fill_Group_Settings_Table, Free_Group_Settings_Table, [] { return !SPGR_INFO.empty(); }},
        {"transformations", Fill_Setting_Transformations_Table, Free_Setting_Transformations_Table,
         [] { return !Setting_Transformations_Table.empty(); }},
        {"wyckoff", Fill_Wyckoff_Orbits_Table, Free_Wyckoff_Orbits_Table, [] { return !Wyckoff_Orbits_Table.empty(); }},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        // All three tables must be present before one is released, or the check that the other two
        // survive would prove nothing.
        for (const Table& u : tables) u.fill();
        t.release();
        EXPECT_FALSE(t.allocated());
        for (const Table& u : tables) {
            // Comparing addresses works because both loops take references into the same array;
            // with copies the table would no longer recognise itself.
            if (&u != &t) {
                EXPECT_TRUE(u.allocated()) << u.name;
            }
        }
        t.release();
        EXPECT_FALSE(t.allocated());
        t.fill();
        EXPECT_TRUE(t.allocated());
    }
    // TearDown releases only the settings table, so these two are released here and do not stay
    // filled for later tests.
    Free_Setting_Transformations_Table();
    Free_Wyckoff_Orbits_Table();
    EXPECT_FALSE(Group_Symbols_Data_Error);
}

// A fill neither clears the error flag nor replaces its message, so a caller that wants to judge
// the fill by the flag has to clear it beforehand.
TEST_F(GroupSymbolTable, FillLeavesAnEarlierErrorUntouched) {
    Set_Group_Symbols_Data_Error(" earlier failure");
    Fill_Group_Settings_Table();
    EXPECT_TRUE(Group_Symbols_Data_Error);
    EXPECT_EQ(Group_Symbols_Data_Error_Message, " earlier failure");
}

TEST_F(GroupSymbolTable, AllocationFailureIsReportedAndLeavesTheTableUnallocated) {
    // 0: the rows themselves cannot be allocated; 1: a text of a row cannot.
    for (long n : {0L, 1L}) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Clear_Group_Symbols_Data_Error();
        Free_Group_Settings_Table();
        // Armed directly before the fill: an allocation in between, such as the text of the trace
        // above, would use up the count and fail in the wrong place.
        test_support::Allocations_Before_Failure = n;
        Fill_Group_Settings_Table();
        // Switched off before the checks, because the test library allocates memory for its own
        // messages.
        test_support::Allocations_Before_Failure = -1;
        EXPECT_TRUE(Group_Symbols_Data_Error);
        EXPECT_EQ(Group_Symbols_Data_Error_Message, " Not enough memory to allocate the table of space-group settings");
        // For n = 1 the rows had already been allocated when a text failed, so an empty table
        // shows that the half-filled one was given up.
        EXPECT_TRUE(SPGR_INFO.empty());
    }
    Clear_Group_Symbols_Data_Error();
    // A fill after the failure must work normally, so the failed attempt may leave nothing behind
    // that blocks it.
    Fill_Group_Settings_Table();
    EXPECT_FALSE(Group_Symbols_Data_Error);
    EXPECT_EQ(SPGR_INFO.size(), 612u);
}

}  // namespace
