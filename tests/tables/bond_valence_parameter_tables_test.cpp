// Tests of the bond-valence table, the soft bond-valence table with cut-offs and the list of
// references: keys at their rows, listed rows, values of the published sets, entries and rows
// without parameters absent to the look-ups, column rules, fill, refill and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/bond_valence_data.hpp"

namespace {

using namespace LTMD_Bond_Valence_Data;

// Splits at whitespace, so runs of blanks count as one separator and an empty text gives an empty
// list. The key lists below are adjacent string literals joined without a separator, so each line
// that is followed by another must end in a blank. Without it "BE+2" and "BI+2" would merge into
// one word and the size checks would fail.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The position in this list is the row number less one, so the order is part of the expectation.
// "CF+3" stands twice, at rows 38 and 43. The module gives rows as numbers from 1, so inserting a
// key here shifts every later row number used in the tests.
const std::vector<std::string> Bond_Valence_Keys = Words(
    "AC+3 AG+1 AG+2 AG+3 AG+9 AL+3 AM+3 AM+4 AM+5 AM+6 AS+2 AS+3 AS+5 AU+1 AU+3 AU+5 AU+9 B+3 BA+2 BE+2 "
    "BI+2 BI+3 BI+5 BI+9 BK+3 BK+4 BR+3 BR+5 BR+7 C+2 C+4 C+9 CA+2 CD+2 CE+3 CE+4 CE+9 CF+3 CF+4 CL+3 "
    "CL+5 CL+7 CF+3 CM+3 CM+4 CO+1 CO+2 CO+3 CO+4 CO+9 CR+2 CR+3 CR+4 CR+5 CR+6 CR+9 CS+1 CU+1 CU+2 CU+3 "
    "DY+2 DY+3 DY+9 ER+2 ER+3 ER+9 ES+3 EU+2 EU+3 EU+9 FE+2 FE+3 FE+4 FE+6 FE+9 GA+1 GA+3 GA+9 GD+2 GD+3 "
    "GD+9 GE+4 GE+9 H+1 HF+3 HF+4 HF+9 HG+1 HG+2 HG+9 HO+3 HO+9 I+1 I+3 I+5 I+7 IN+1 IN+3 IN+9 IR+4 "
    "IR+5 IR+9 K+1 KR+2 LA+3 LI+1 LU+3 MG+2 MN+2 MN+3 MN+4 MN+6 MN+7 MN+9 MO+3 MO+4 MO+5 MO+6 MO+9 N+3 "
    "N+5 NA+1 NB+3 NB+4 NB+5 NB+9 ND+2 ND+3 NH+1 NI+2 NI+3 NI+4 NI+9 NP+3 NP+4 NP+5 NP+6 NP+7 O+2 OS+4 "
    "OS+5 OS+6 OS+8 P+3 P+4 P+5 P+9 PA+4 PA+5 PB+2 PB+4 PB+9 PD+2 PD+4 PD+9 PM+3 PO+4 PR+3 PT+2 PT+3 "
    "PT+4 PT+9 PU+3 PU+4 PU+5 PU+6 PU+7 RB+1 RE+1 RE+3 RE+4 RE+5 RE+6 RE+7 RE+9 RH+3 RH+4 RH+5 RH+9 RU+2 "
    "RU+3 RU+4 RU+5 RU+6 RU+7 RU+9 S+2 S+4 S+6 S+9 SB+3 SB+5 SB+9 SC+3 SE+2 SE+4 SE+6 SE+9 SI+4 SM+3 "
    "SN+2 SN+3 SN+4 SN+9 SR+2 TA+4 TA+5 TA+9 TB+3 TC+4 TC+7 TE+4 TE+6 TE+9 TH+4 TI+2 TI+3 TI+4 TI+9 TL+1 "
    "TL+3 TL+9 TM+3 U+2 U+3 U+4 U+5 U+6 U+9 V+1 V+2 V+3 V+4 V+5 V+9 W+5 W+6 W+9 XE+2 XE+4 "
    "XE+6 XE+8 Y+3 YB+3 ZN+2 ZR+2 ZR+4");

// This table has its own numbering and its own set of keys: "H+1" is row 50 here and row 84 in the
// other table, while "D+1" and "HX+1" occur in this one alone. A row number must never be carried
// from one table to the other.
const std::vector<std::string> Cutoff_Keys = Words(
    "AG+1 AG+2 AG+3 AL+3 AS+3 AS+5 AU+1 AU+3 B+3 BA+2 BE+2 BI+3 BI+5 BR+7 C+2 C+4 CA+2 CD+2 CE+3 CE+4 CL+3 "
    "CL+5 CL+7 CO+1 CO+2 CO+3 CO+4 CR+2 CR+3 CR+4 CR+5 CR+6 CS+1 CU+1 CU+2 CU+3 D+1 DY+3 ER+3 EU+2 EU+3 FE+2 "
    "FE+3 FE+4 GA+1 GA+3 GD+3 GE+2 GE+4 H+1 HF+4 HG+1 HG+2 HO+3 HX+1 I+5 I+7 IN+1 IN+3 IR+3 IR+4 IR+5 K+1 "
    "LA+3 LI+1 LU+3 MG+2 MN+2 MN+3 MN+4 MN+5 MN+6 MN+7 MO+2 MO+3 MO+4 MO+5 MO+6 N+3 N+5 NA+1 NB+2 NB+3 NB+4 "
    "NB+5 ND+3 NH+1 NI+2 NI+3 NI+4 OS+4 OS+5 OS+6 OS+7 OS+8 P+3 P+5 PB+2 PB+4 PD+2 PD+4 PR+3 PT+2 PT+3 PT+4 "
    "PT+5 RB+1 RE+3 RE+4 RE+5 RE+6 RE+7 RH+3 RH+4 RU+3 RU+4 RU+5 RU+6 S+4 S+6 SB+3 SB+5 SC+3 SE+4 SE+6 SI+4 "
    "SM+3 SN+2 SN+4 SR+2 TA+2 TA+3 TA+4 TA+5 TB+3 TB+4 TC+4 TC+7 TE+2 TE+4 TE+6 TH+4 TI+2 TI+3 TI+4 TL+1 "
    "TL+3 TM+3 U+6 V+2 V+3 V+4 V+5 W+2 W+3 W+4 W+5 W+6 XE+2 XE+4 XE+6 Y+3 YB+2 YB+3 ZN+2 ZR+2 ZR+3 ZR+4");

// Column of an anion, written out here rather than taken from the module.
int Column(const std::string& anion) {
    // Gives the position plus one, or 0 for an unknown anion: "N-3" is at index 8 and so gives
    // column 9. Callers index arrays with the result less one, so a 0 has to be caught before it
    // is used.
    const std::vector<std::string> order = Words("O-2 F-1 CL-1 BR-1 I-1 S-2 SE-2 TE-2 N-3 P-3 AS-3 H-1 O-1 SE-1");
    const auto it = std::find(order.begin(), order.end(), anion);
    return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

// Takes its key by value, so the caller's text stays as it is. A blank sorts below '+', the digits
// and the letters, which gives short keys a defined place among four-character ones: "B+3 " comes
// before "BA+2" because '+' is below 'A'. The resize would also cut a key longer than four
// characters.
std::string Padded(std::string key) {
    key.resize(4, ' ');
    return key;
}

// The two tables are shared state of the module, and some tests change or release them. Each test
// therefore starts from a new fill and leaves both tables empty, so the order in which tests run
// does not matter.
class ParameterTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Released before the fill because a fill of a table that is already there keeps its
        // storage, as FillRefillAndRelease checks. This way each test begins with tables that owe
        // nothing to an earlier one.
        Free_Bond_Valence_Table();
        Free_Bond_Valence_Cutoff_Table();
        Fill_Bond_Valence_Table();
        Fill_Bond_Valence_Cutoff_Table();
    }
    // Runs also after a failed ASSERT, which leaves just the test body, so a test that stops
    // half-way does not pass its changes on.
    void TearDown() override {
        Free_Bond_Valence_Table();
        Free_Bond_Valence_Cutoff_Table();
    }
    // Takes the row number from 1. Row 0, the "not found" answer of the look-ups, becomes the
    // largest std::size_t after the cast, so at() throws and the test fails instead of reading
    // outside the table. The reference points into the table and is no longer valid once the table
    // is released.
    static const Bond_Valence_Data_Type& bv(int k) { return Bond_Valence_Table.at(static_cast<std::size_t>(k - 1)); }
    static const Bond_Valence_Cutoff_Data_Type& soft(int k) {
        return Bond_Valence_Cutoff_Table.at(static_cast<std::size_t>(k - 1));
    }
};

TEST_F(ParameterTables, KeysAtTheirRowNumbersInByteOrder) {
    // Sizes are asserted, not merely expected, because the loops below index the key lists without
    // a range check; a short list has to stop the test here.
    ASSERT_EQ(Bond_Valence_Keys.size(), 247u);
    ASSERT_EQ(Cutoff_Keys.size(), 168u);
    ASSERT_EQ(Bond_Valence_Table.size(), 247u);
    ASSERT_EQ(Bond_Valence_Cutoff_Table.size(), 168u);
    for (int k = 1; k <= 247; ++k) EXPECT_EQ(bv(k).Cation, Bond_Valence_Keys[k - 1]) << k;
    for (int k = 1; k <= 168; ++k) EXPECT_EQ(soft(k).Cation, Cutoff_Keys[k - 1]) << k;
    // Ascending byte order of the blank-padded keys, but for the stray second "CF+3" at row 43.
    for (int k = 2; k <= 247; ++k) {
        // Row 43 is left out of the chain on both sides: row 42 holds "CL+7", which sorts after
        // "CF+3". The comparison of rows 42 and 44 after the loop closes the gap, so the order is
        // still checked across the stray key.
        if (k == 43 || k == 44) continue;
        EXPECT_LT(Padded(bv(k - 1).Cation), Padded(bv(k).Cation)) << k;
    }
    EXPECT_LT(Padded(bv(42).Cation), Padded(bv(44).Cation));
    for (int k = 2; k <= 168; ++k) EXPECT_LT(Padded(soft(k - 1).Cation), Padded(soft(k).Cation)) << k;
    EXPECT_EQ(Bond_Valence_Anions.size(), 14u);
    // A round trip: the module's own list of anions, fed to its column look-up, must give back the
    // place of each one.
    for (int j = 1; j <= 14; ++j) EXPECT_EQ(Bond_Valence_Anion_Column(Bond_Valence_Anions[j - 1]), j);
}

// One expected entry of the bond-valence table. The row counts from 1, the anion is turned into a
// column by Column(), and ref is an index into Bond_Valence_References.
struct Entry {
    int row;
    const char* anion;
    float r0, b;
    int ref;
};

// The listed rows of the bond-valence table: these entries and nothing else in the row.
TEST_F(ParameterTables, ListedBondValenceRows) {
    // Values are compared with EXPECT_EQ, without a tolerance. That works because both sides are
    // the same decimal rounded to float; a value that came out of a calculation could differ in
    // the last bit and fail.
    std::vector<Entry> entries = {
        {1, "O-2", 2.24f, 0.37f, 2},     {1, "F-1", 2.13f, 0.37f, 2},     {1, "CL-1", 2.63f, 0.37f, 2},
        {1, "BR-1", 2.75f, 0.40f, 16},   {38, "O-2", 2.07f, 0.37f, 2},    {38, "F-1", 1.95f, 0.37f, 2},
        {38, "CL-1", 2.45f, 0.37f, 2},   {38, "BR-1", 2.55f, 0.40f, 16},  {43, "CL-1", 2.45f, 0.37f, 2},
        {72, "O-2", 1.759f, 0.37f, 1},   {72, "F-1", 1.679f, 0.37f, 1},   {72, "CL-1", 2.09f, 0.37f, 2},
        {72, "S-2", 2.149f, 0.37f, 1},   {72, "N-3", 1.815f, 0.37f, 10},  {75, "O-2", 1.74f, 0.38f, 15},
        {84, "O-2", 0.569f, 0.94f, 5},   {224, "O-1", 2.08f, 0.37f, 5},
    };
    const char* fe9[] = {"BR-1", "I-1", "S-2", "SE-2", "TE-2", "N-3", "P-3", "AS-3", "H-1"};
    const float fe9_r0[] = {2.26f, 2.47f, 2.16f, 2.28f, 2.53f, 1.86f, 2.27f, 2.35f, 1.53f};
    // Fills in the rest of row 75, whose O-2 entry is listed above by itself because it has 0.38
    // and reference 15 where these nine share 0.37 and reference 2.
    for (int i = 0; i < 9; ++i) entries.push_back({75, fe9[i], fe9_r0[i], 0.37f, 2});
    // The arrays from here to zr run in parallel, one place per anion. Place 5 is S-2: row 199
    // expects 2.126 with reference 1, and row 247 expects 2.41 with reference 2, since in that row
    // just the first two anions cite reference 1. A change of order in one array must be made in
    // all of them.
    const char* twelve[] = {"O-2", "F-1", "CL-1", "BR-1", "I-1", "S-2", "SE-2", "TE-2", "N-3", "P-3", "AS-3", "H-1"};
    const float si[] = {1.624f, 1.58f, 2.03f, 2.2f, 2.41f, 2.126f, 2.26f, 2.49f, 1.724f, 2.23f, 2.31f, 1.47f};
    const int si_ref[] = {2, 2, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2};
    const float zr[] = {1.928f, 1.846f, 2.33f, 2.48f, 2.69f, 2.41f, 2.53f, 2.67f, 2.11f, 2.52f, 2.57f, 1.79f};
    for (int i = 0; i < 12; ++i) {
        entries.push_back({199, twelve[i], si[i], 0.37f, si_ref[i]});
        entries.push_back({247, twelve[i], zr[i], 0.37f, i < 2 ? 1 : 2});
    }
    // Remembers each row and column that was listed, so that the second loop can demand that the
    // other columns of these rows are empty.
    std::set<std::pair<int, int>> listed;
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::to_string(e.row) + " " + e.anion);
        const int j = Column(e.anion);
        // An anion misspelt in the list gives column 0, which would read index -1 in the lines
        // below; the assertion ends the test first.
        ASSERT_GT(j, 0);
        listed.insert({e.row, j});
        EXPECT_EQ(bv(e.row).R0[j - 1], e.r0);
        EXPECT_EQ(bv(e.row).B[j - 1], e.b);
        EXPECT_EQ(bv(e.row).Ref_Index[j - 1], e.ref);
        EXPECT_TRUE(Has_Parameter(bv(e.row), j));
    }
    // These are the rows that occur in the entries above. A row added there has to be added here
    // too, or its remaining columns go unchecked.
    for (int row : {1, 38, 43, 72, 75, 84, 199, 224, 247}) {
        for (int j = 1; j <= 14; ++j) {
            if (listed.count({row, j})) continue;
            EXPECT_FALSE(Has_Parameter(bv(row), j)) << row << " " << j;
            EXPECT_EQ(bv(row).R0[j - 1], 0.0f);
            // An empty entry of this table still holds 0.37 in B, so B says nothing about whether
            // a parameter exists. In the soft table an empty entry has 0 there instead.
            EXPECT_EQ(bv(row).B[j - 1], 0.37f);
            EXPECT_EQ(bv(row).Ref_Index[j - 1], 0);
        }
    }
}

// One expected entry of the soft table, with the coordination and cut-off that the other table
// does not have. A coordination of 0 does not mark the entry as empty.
struct Soft_Entry {
    int row;
    const char* anion;
    float r0, b, coordination, cutoff;
    int ref;
};

TEST_F(ParameterTables, ListedSoftRows) {
    const std::vector<Soft_Entry> entries = {
        {1, "O-2", 1.78239f, 0.394f, 4.438f, 5.0f, 33},   {1, "F-1", 1.58298f, 0.498f, 9.0f, 5.0f, 34},
        {1, "CL-1", 1.98819f, 0.429f, 5.667f, 5.0f, 34},  {1, "BR-1", 2.03699f, 0.47f, 5.0f, 5.5f, 34},
        {1, "I-1", 2.08036f, 0.53f, 4.692f, 6.0f, 34},    {1, "S-2", 2.11006f, 0.365f, 3.308f, 5.0f, 34},
        {1, "SE-2", 2.17409f, 0.385f, 0.0f, 5.0f, 34},    {1, "TE-2", 2.34487f, 0.42f, 0.0f, 5.0f, 34},
        {14, "O-2", 1.83658f, 0.423f, 4.0f, 5.5f, 34},    {50, "O-2", 0.87045f, 0.457f, 1.923f, 4.0f, 33},
        {50, "F-1", 0.70779f, 0.558f, 2.0f, 4.5f, 35},    {50, "CL-1", 1.0104f, 0.685f, 6.333f, 5.5f, 34},
        {50, "BR-1", 1.2f, 0.725f, 0.0f, 6.0f, 34},       {50, "I-1", 1.29f, 0.786f, 0.0f, 6.5f, 34},
        {50, "S-2", 1.19164f, 0.591f, 1.0f, 5.5f, 35},    {50, "SE-2", 1.2975f, 0.625f, 0.0f, 6.0f, 34},
        {50, "TE-2", 1.4039f, 0.678f, 0.0f, 6.5f, 34},    {50, "N-3", 0.91281f, 0.54f, 0.0f, 5.0f, 34},
        {65, "O-2", 1.17096f, 0.516f, 5.021f, 5.5f, 33},  {65, "F-1", 1.08674f, 0.508f, 5.538f, 5.5f, 34},
        {65, "CL-1", 1.39892f, 0.634f, 5.867f, 6.5f, 34}, {65, "BR-1", 1.51288f, 0.675f, 5.846f, 7.0f, 34},
        {65, "I-1", 1.64829f, 0.735f, 5.818f, 7.0f, 34},  {65, "S-2", 1.46652f, 0.653f, 4.385f, 6.0f, 34},
        {65, "SE-2", 1.62021f, 0.684f, 4.4f, 7.0f, 34},   {65, "TE-2", 1.71028f, 0.729f, 4.67f, 7.0f, 34},
        {65, "N-3", 1.1543f, 0.637f, 0.0f, 6.0f, 34},     {168, "O-2", 1.84505f, 0.49f, 6.765f, 5.5f, 33},
        {168, "F-1", 1.83174f, 0.388f, 7.146f, 5.5f, 34}, {168, "CL-1", 2.18437f, 0.608f, 6.0f, 6.5f, 34},
        {168, "BR-1", 2.32815f, 0.648f, 6.0f, 7.0f, 34},  {168, "S-2", 2.26265f, 0.626f, 6.333f, 7.0f, 34},
    };
    std::set<std::pair<int, int>> listed;
    for (const Soft_Entry& e : entries) {
        SCOPED_TRACE(std::to_string(e.row) + " " + e.anion);
        const int j = Column(e.anion);
        ASSERT_GT(j, 0);
        listed.insert({e.row, j});
        const Bond_Valence_Cutoff_Data_Type& r = soft(e.row);
        EXPECT_EQ(r.R0[j - 1], e.r0);
        EXPECT_EQ(r.B[j - 1], e.b);
        // Can be 0 for an entry that is present, as in row 1 with SE-2, where Has_Parameter must
        // still answer true.
        EXPECT_EQ(r.Coordination[j - 1], e.coordination);
        EXPECT_EQ(r.Cutoff[j - 1], e.cutoff);
        EXPECT_EQ(r.Ref_Index[j - 1], e.ref);
        EXPECT_TRUE(Has_Parameter(r, j));
    }
    for (int row : {1, 14, 50, 65, 168}) {
        for (int j = 1; j <= 14; ++j) {
            if (listed.count({row, j})) continue;
            const Bond_Valence_Cutoff_Data_Type& r = soft(row);
            EXPECT_FALSE(Has_Parameter(r, j)) << row << " " << j;
            // One sum covers the four real fields of these rows; SoftColumnRules tests each field
            // by itself over the whole table.
            EXPECT_EQ(r.R0[j - 1] + r.B[j - 1] + r.Coordination[j - 1] + r.Cutoff[j - 1], 0.0f);
            EXPECT_EQ(r.Ref_Index[j - 1], 0);
        }
    }
}

// Values of the published sets at rows the project does not list, read off the source
// transcriptions by hand (Brown's 2009 table, Adams' softBV file).
TEST_F(ParameterTables, ValuesOfThePublishedSets) {
    const std::vector<Entry> classic = {
        {2, "O-2", 1.842f, 0.37f, 1},   {2, "S-2", 2.119f, 0.37f, 1},   {6, "O-2", 1.620f, 0.37f, 5},
        {58, "CL-1", 1.858f, 0.37f, 12}, {58, "AS-3", 1.856f, 0.37f, 12},  // a decimal comma in the source
        {116, "O-2", 1.886f, 0.37f, 10}, {5, "H-1", 1.50f, 0.37f, 2},
        {211, "O-2", 1.909f, 0.37f, 32}, {236, "O-2", 1.881f, 0.37f, 32},  // sources not known
    };
    for (const Entry& e : classic) {
        SCOPED_TRACE(bv(e.row).Cation + " " + e.anion);
        // Column 0 is not caught here, so the anions in these lists have to be spelt as in
        // Column().
        const int j = Column(e.anion);
        EXPECT_EQ(bv(e.row).R0[j - 1], e.r0);
        EXPECT_EQ(bv(e.row).B[j - 1], e.b);
        EXPECT_EQ(bv(e.row).Ref_Index[j - 1], e.ref);
    }
    const std::vector<Soft_Entry> softbv = {
        {2, "O-2", 1.72209f, 0.501f, 5.0f, 5.5f, 34},      // AG+2: no energy-table cation, softBV set
        {4, "O-2", 1.59901f, 0.424f, 5.32692f, 5.0f, 33},  // AL+3: cation-oxygen set
        {4, "F-1", 1.4197f, 0.519f, 6.0f, 5.5f, 34},
        {9, "N-3", 1.45677f, 0.301f, 0.0f, 4.0f, 34},      // no coordination number for N-3
    };
    for (const Soft_Entry& e : softbv) {
        SCOPED_TRACE(soft(e.row).Cation + " " + e.anion);
        const int j = Column(e.anion);
        const Bond_Valence_Cutoff_Data_Type& r = soft(e.row);
        EXPECT_EQ(r.R0[j - 1], e.r0);
        EXPECT_EQ(r.B[j - 1], e.b);
        EXPECT_EQ(r.Coordination[j - 1], e.coordination);
        EXPECT_EQ(r.Cutoff[j - 1], e.cutoff);
        EXPECT_EQ(r.Ref_Index[j - 1], e.ref);
    }
}

TEST_F(ParameterTables, LookUps) {
    // One symbol with the row expected from each of the two look-ups; 0 means not found.
    struct Case {
        const char* symbol;
        int bond_valence;
        int cutoff;
    };
    // The cases fix how a key is matched. A trailing blank is ignored, while a leading blank,
    // lower case or an extra character as in "AG+1X" gives 0. "CF+3" gives its first row, 38.
    // "BI+2" gives 0 although its key stands at row 21 of the bond-valence table, because that row
    // has no parameters.
    const std::vector<Case> cases = {
        {"B+3 ", 18, 9},  {"B+3", 18, 9},    {"b+3 ", 0, 0},   {"BA+2", 19, 10}, {"AC+3", 1, 0},
        {"AG+1", 2, 1},   {"ZR+4", 247, 168}, {"ZR+3", 0, 167}, {"CF+3", 38, 0},  {"FE+3", 72, 43},
        {"FE+9", 75, 0},  {"H+1", 84, 50},   {"LI+1", 106, 65}, {"LI+2", 0, 0},  {"BI+2", 0, 0},
        {"O+2", 0, 0},    {"SN+3", 0, 0},    {"SN+4", 203, 129}, {" AG+1", 0, 0}, {"AG+1X", 0, 0},
        {"", 0, 0},       {"HX+1", 0, 55},   {"D+1", 0, 37},   {"NH+1", 129, 87}, {"TC+7", 211, 138},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bond_Valence_Row(c.symbol), c.bond_valence) << '"' << c.symbol << '"';
        EXPECT_EQ(Bond_Valence_Cutoff_Row(c.symbol), c.cutoff) << '"' << c.symbol << '"';
    }
    struct Anion {
        const char* symbol;
        int column;
    };
    // The same matching holds for anions: "CL-1 " is column 3, but "CL-10" and "O-22" are not cut
    // down to a shorter symbol and give 0.
    const std::vector<Anion> anions = {
        {"O-2", 1},  {"O-2 ", 1}, {"o-2", 0},   {" O-2", 0}, {"F-1", 2}, {"CL-1", 3}, {"P-3", 10}, {"SE-1", 14},
        {"O-1", 13}, {"SE-2", 7}, {"O-22", 0},  {"XX-1", 0}, {"", 0},    {"CL-1 ", 3}, {"CL-10", 0},
    };
    for (const Anion& a : anions) EXPECT_EQ(Bond_Valence_Anion_Column(a.symbol), a.column) << '"' << a.symbol << '"';
    // Columns outside 1 to 14 hold nothing.
    for (int j : {-1, 0, 15, 1000}) {
        // Column 0 is what the anion look-up answers for an unknown symbol, so that answer can be
        // passed straight to Has_Parameter and comes out as "no parameter".
        EXPECT_FALSE(Has_Parameter(bv(1), j));
        EXPECT_FALSE(Has_Parameter(soft(1), j));
    }
    // The look-ups fill a table that is not allocated and leave it filled.
    Free_Bond_Valence_Table();
    Free_Bond_Valence_Cutoff_Table();
    EXPECT_EQ(Bond_Valence_Row("FE+3"), 72);
    EXPECT_EQ(Bond_Valence_Cutoff_Row("FE+3"), 43);
    EXPECT_EQ(Bond_Valence_Table.size(), 247u);
    EXPECT_EQ(Bond_Valence_Cutoff_Table.size(), 168u);
}

TEST_F(ParameterTables, EntriesWithoutParameterAreAbsent) {
    // "AC+3" with S-2, "H+1" with anything but O-2, "U+2" with O-2: empty entries.
    EXPECT_FALSE(Has_Parameter(bv(Bond_Valence_Row("AC+3")), Column("S-2")));
    EXPECT_FALSE(Has_Parameter(bv(Bond_Valence_Row("U+2")), Column("O-2")));
    // "O-1" and "O-2" are separate columns, 13 and 1. "U+2" has a parameter in the first of these
    // and none in the second, so an oxygen entry must not be taken from the wrong column.
    EXPECT_TRUE(Has_Parameter(bv(Bond_Valence_Row("U+2")), Column("O-1")));
    for (int j = 2; j <= 14; ++j) EXPECT_FALSE(Has_Parameter(bv(84), j)) << j;
    // The three rows the source lacks keep their keys and hold no parameter at all.
    for (int row : {21, 139, 202}) {
        for (int j = 1; j <= 14; ++j) EXPECT_FALSE(Has_Parameter(bv(row), j)) << row << " " << j;
        // The key is in the table, yet the look-up answers 0: finding the text is not enough, the
        // row must hold a parameter as well.
        EXPECT_EQ(Bond_Valence_Row(bv(row).Cation), 0) << bv(row).Cation;
    }
    // Every other row is found at its own number (the second "CF+3" at the first).
    for (int k = 1; k <= 247; ++k) {
        // Worked through: k = 21 expects 0 because the row is empty, k = 43 expects 38 because the
        // first "CF+3" wins, and k = 72 expects 72.
        const int expected = (k == 21 || k == 139 || k == 202) ? 0 : (k == 43 ? 38 : k);
        EXPECT_EQ(Bond_Valence_Row(bv(k).Cation), expected) << bv(k).Cation;
    }
    for (int k = 1; k <= 168; ++k) EXPECT_EQ(Bond_Valence_Cutoff_Row(soft(k).Cation), k) << soft(k).Cation;
    // A user who empties an entry by hand empties it for the look-ups too.
    Bond_Valence_Table[71].R0[0] = 0.0f;
    // Row 72 is index 71 and column 1 is index 0. B and the reference index of the entry were left
    // as they were, so a zero R0 alone makes it absent, and the answer follows the present content
    // of the table.
    EXPECT_FALSE(Has_Parameter(bv(72), 1));
}

TEST_F(ParameterTables, BondValenceColumnRules) {
    // Membership is tested by exact float equality, so a table value has to be the very float of
    // one of these ten decimals.
    const std::set<float> b_values = {0.30f, 0.34f, 0.35f, 0.37f, 0.38f, 0.40f, 0.42f, 0.49f, 0.519f, 0.94f};
    std::vector<int> per_column(14, 0);
    int full_rows = 0;
    std::vector<std::string> oxygen_only, with_o1, with_se1;
    for (int k = 1; k <= 247; ++k) {
        const Bond_Valence_Data_Type& r = bv(k);
        int n = 0;
        for (int j = 1; j <= 14; ++j) {
            const float r0 = r.R0[j - 1], b = r.B[j - 1];
            // Ties two fields together: an entry has a non-zero R0 exactly when it cites a
            // reference. It runs before the empty entries are skipped, so a reference left on an
            // empty entry is caught as well.
            EXPECT_EQ(r0 != 0.0f, r.Ref_Index[j - 1] != 0) << r.Cation << " " << j;
            if (!Has_Parameter(r, j)) {
                EXPECT_EQ(b, 0.37f);
                continue;
            }
            ++n;
            ++per_column[j - 1];
            // The lower bound is reached by "H+1" with O-2, row 84, whose value is exactly 0.569.
            EXPECT_GE(r0, 0.569f);
            EXPECT_LE(r0, 3.18f);
            EXPECT_TRUE(b_values.count(b)) << r.Cation << " " << j << " b " << b;
            EXPECT_GE(r.Ref_Index[j - 1], 1);
            EXPECT_LE(r.Ref_Index[j - 1], 32);
        }
        EXPECT_LE(n, 12) << r.Cation;
        // Starts true and drops to false at the first gap in columns 1 to 12. Rows 199 and 247,
        // listed in full above, are among the rows counted this way.
        bool first_twelve = true;
        for (int j = 1; j <= 12; ++j) first_twelve = first_twelve && Has_Parameter(r, j);
        if (first_twelve) ++full_rows;
        if (n == 1 && Has_Parameter(r, 1)) oxygen_only.push_back(r.Cation);
        if (Has_Parameter(r, 13)) with_o1.push_back(r.Cation);
        if (Has_Parameter(r, 14)) with_se1.push_back(r.Cation);
        // Checks empty entries too, which is possible because they hold 0.37 in this table.
        for (int j : {8, 10, 11, 13, 14}) {   // b is 0.37 throughout TE-2, P-3, AS-3, O-1, SE-1
            EXPECT_EQ(r.B[j - 1], 0.37f) << r.Cation << " " << j;
        }
    }
    // Columns the three rows without parameters do not touch keep the published counts.
    for (const auto& [anion, count] : std::vector<std::pair<std::string, int>>{
             {"F-1", 168}, {"I-1", 99}, {"SE-2", 78}, {"TE-2", 70}, {"P-3", 68}, {"AS-3", 68}, {"H-1", 68},
             {"O-1", 1}, {"SE-1", 4}}) {
        EXPECT_EQ(per_column[Column(anion) - 1], count) << anion;
    }
    EXPECT_EQ(full_rows, 25);
    // The rows with an O-2 parameter and nothing else, less "O+2", which has none here.
    EXPECT_EQ(oxygen_only, Words("CL+5 CR+5 DY+2 ES+3 FE+6 H+1 MN+6 NP+7 OS+8 PU+7 RU+6 RU+7 TA+4 TC+7 W+5 XE+8"));
    // These lists are gathered in row order and compared as vectors, so the expected keys must
    // stand in table order, not just be the right set.
    EXPECT_EQ(with_o1, Words("U+2"));
    EXPECT_EQ(with_se1, Words("GA+1 MN+9 PR+3 RH+9"));
}

TEST_F(ParameterTables, SoftColumnRules) {
    for (int k = 1; k <= 168; ++k) {
        const Bond_Valence_Cutoff_Data_Type& r = soft(k);
        int n = 0;
        for (int j = 1; j <= 14; ++j) {
            const std::size_t i = static_cast<std::size_t>(j - 1);
            // Unlike in the other table, B is 0 here when there is no parameter, so code that
            // reads B without asking Has_Parameter first sees different values in the two tables.
            if (!Has_Parameter(r, j)) {   // an empty entry is five zeros
                EXPECT_EQ(r.R0[i], 0.0f);
                EXPECT_EQ(r.B[i], 0.0f);
                EXPECT_EQ(r.Coordination[i], 0.0f);
                EXPECT_EQ(r.Cutoff[i], 0.0f);
                EXPECT_EQ(r.Ref_Index[i], 0);
                continue;
            }
            ++n;
            SCOPED_TRACE(r.Cation + " " + std::string(Bond_Valence_Anions[i]));
            // Limits the parameters to the first nine columns, from which the bound of nine per
            // row at the end of the loop follows.
            EXPECT_LE(j, 9);   // P-3 to SE-1 are empty in every row
            EXPECT_GE(r.R0[i], 0.66653f);
            EXPECT_LE(r.R0[i], 2.82304f);
            // The lower bound is open and the upper one closed: row 9 with N-3 has 0.301 and
            // passes, and row 50 with I-1 has exactly 0.786.
            EXPECT_GT(r.B[i], 0.3f);
            EXPECT_LE(r.B[i], 0.786f);
            // Cut-offs go in steps of 0.5. Multiples of 0.5 are exact in binary, so the remainder
            // can be compared with 0 without a tolerance: 5.5 leaves 0, while 5.3 would leave
            // about 0.3.
            EXPECT_EQ(std::fmod(r.Cutoff[i], 0.5f), 0.0f);
            EXPECT_GE(r.Cutoff[i], 4.0f);
            EXPECT_LE(r.Cutoff[i], 8.0f);
            EXPECT_GE(r.Ref_Index[i], 33);
            EXPECT_LE(r.Ref_Index[i], 35);
            if (j == 1) {
                EXPECT_GE(r.Coordination[i], 1.0f);   // every O-2 entry has one
            }
            if (j == 9) {
                EXPECT_EQ(r.Coordination[i], 0.0f);   // no N-3 entry has one
            }
            EXPECT_LE(r.Coordination[i], 12.75f);
        }
        // No row of this table is empty, which is why EntriesWithoutParameterAreAbsent can expect
        // each key at its own number without exceptions.
        EXPECT_GE(n, 1) << r.Cation;
        EXPECT_LE(n, 9) << r.Cation;
    }
}

TEST_F(ParameterTables, References) {
    // Indices 0 to 35: index 0 goes with entries that have no parameter, and the tables cite the
    // others by number. The texts may not be reordered without renumbering the tables.
    EXPECT_EQ(Bond_Valence_References.size(), 36u);
    EXPECT_EQ(Bond_Valence_References[0], "Unknown");
    EXPECT_EQ(Bond_Valence_References[32], "reference not available");
    EXPECT_EQ(Bond_Valence_References[1].substr(0, 20), "Brown and Altermatt,");
    EXPECT_EQ(Bond_Valence_References[33].substr(0, 18), "Adams & Rao (2011)");
    for (std::string_view t : Bond_Valence_References) {
        EXPECT_FALSE(t.empty());
        EXPECT_LE(t.size(), 79u) << t;
        EXPECT_NE(t.back(), ' ') << t;
    }
    // The bond-valence table cites 1 to 32, the soft table 33 to 35; every index has a text.
    std::set<int> classic, softbv;
    for (const Bond_Valence_Data_Type& r : Bond_Valence_Table) {
        // Empty entries add their 0 to the set, so the smallest member is 0 and not the first
        // reference cited.
        for (int k : r.Ref_Index) classic.insert(k);
    }
    for (const Bond_Valence_Cutoff_Data_Type& r : Bond_Valence_Cutoff_Table) {
        for (int k : r.Ref_Index) softbv.insert(k);
    }
    EXPECT_EQ(*classic.begin(), 0);
    EXPECT_EQ(*classic.rbegin(), 32);
    // The whole set is compared, so each of 33, 34 and 35 must be cited at least once. For the
    // other table just the two ends of the range are tested.
    EXPECT_EQ(softbv, (std::set<int>{0, 33, 34, 35}));
}

TEST_F(ParameterTables, FillRefillAndRelease) {
    // Full copies, independent of the tables, so they outlive the release below and serve as the
    // expectation for the fill after it.
    const std::vector<Bond_Valence_Data_Type> classic = Bond_Valence_Table;
    const std::vector<Bond_Valence_Cutoff_Data_Type> cutoff = Bond_Valence_Cutoff_Table;
    // The addresses are noted before the refill; equal addresses afterwards show that the fill
    // wrote over the existing rows and did not allocate again.
    const void* classic_storage = Bond_Valence_Table.data();
    const void* cutoff_storage = Bond_Valence_Cutoff_Table.data();
    // One change in each of four different fields, the key included, at first, middle and last
    // rows. Index 17 is row 18 and index 167 is row 168, which the checks after the refill read
    // through bv() and soft().
    Bond_Valence_Table[17].Cation = "b+3";
    Bond_Valence_Table[83].B[0] = 0.1f;
    Bond_Valence_Cutoff_Table[0].Coordination[6] = 6.0f;
    Bond_Valence_Cutoff_Table[167].Ref_Index[0] = 0;
    Fill_Bond_Valence_Table();
    Fill_Bond_Valence_Cutoff_Table();
    EXPECT_EQ(Bond_Valence_Table.data(), classic_storage);   // one allocation
    EXPECT_EQ(Bond_Valence_Cutoff_Table.data(), cutoff_storage);
    EXPECT_EQ(bv(18).Cation, "B+3");
    EXPECT_EQ(bv(84).B[0], 0.94f);
    EXPECT_EQ(soft(1).Coordination[6], 0.0f);
    EXPECT_EQ(soft(168).Ref_Index[0], 33);

    for (int pass = 0; pass < 2; ++pass) {   // a second release does nothing
        Free_Bond_Valence_Table();
        Free_Bond_Valence_Cutoff_Table();
        EXPECT_TRUE(Bond_Valence_Table.empty());
        EXPECT_TRUE(Bond_Valence_Cutoff_Table.empty());
        // An empty vector may still hold its memory, as after clear(). Capacity 0 shows that the
        // storage itself was given back.
        EXPECT_EQ(Bond_Valence_Table.capacity(), 0u);
    }
    Fill_Bond_Valence_Table();
    Fill_Bond_Valence_Cutoff_Table();
    ASSERT_EQ(Bond_Valence_Table.size(), classic.size());
    ASSERT_EQ(Bond_Valence_Cutoff_Table.size(), cutoff.size());
    for (std::size_t k = 0; k < classic.size(); ++k) {
        EXPECT_EQ(Bond_Valence_Table[k].Cation, classic[k].Cation);
        EXPECT_EQ(Bond_Valence_Table[k].R0, classic[k].R0);
        EXPECT_EQ(Bond_Valence_Table[k].B, classic[k].B);
        EXPECT_EQ(Bond_Valence_Table[k].Ref_Index, classic[k].Ref_Index);
    }
    for (std::size_t k = 0; k < cutoff.size(); ++k) {
        EXPECT_EQ(Bond_Valence_Cutoff_Table[k].Cation, cutoff[k].Cation);
        EXPECT_EQ(Bond_Valence_Cutoff_Table[k].R0, cutoff[k].R0);
        EXPECT_EQ(Bond_Valence_Cutoff_Table[k].Coordination, cutoff[k].Coordination);
        EXPECT_EQ(Bond_Valence_Cutoff_Table[k].Cutoff, cutoff[k].Cutoff);
        EXPECT_EQ(Bond_Valence_Cutoff_Table[k].Ref_Index, cutoff[k].Ref_Index);
    }
}

// The constant tables hold, row for row, what a fill gives the shared tables, and a look-up in
// them finds the row the shared look-up finds, for every key and a few that are no key.
template <class Record>
void Expect_Same_Rows(const std::vector<Record>& constant, const std::vector<Record>& filled, const char* name) {
    // ASSERT returns from this helper only, so the calling test goes on with the next table. It
    // keeps the loop from indexing past the end of the shorter vector. The record type needs an
    // operator==, and a failure names the table and the row counted from 1.
    ASSERT_EQ(constant.size(), filled.size()) << name;
    for (std::size_t k = 0; k < constant.size(); ++k) EXPECT_TRUE(constant[k] == filled[k]) << name << " row " << k + 1;
}

// Does not use the fixture, so it fills the four shared tables itself and releases them at the
// end. The constant tables are reached through functions and need no fill here.
TEST(ConstantTables, HoldWhatAFillGivesAndFindTheSameRows) {
    Fill_Ion_Data_Table();
    Fill_Bvel_Cation_Table();
    Fill_Bond_Valence_Table();
    Fill_Bond_Valence_Cutoff_Table();
    // A hand change of the shared tables does not reach the constant ones.
    Bond_Valence_Table[0].R0[0] = 9.0f;
    Ion_Data_Table[2].Softness = 9.0f;
    EXPECT_NE(Constant_Bond_Valence_Table()[0].R0[0], 9.0f);
    EXPECT_NE(Constant_Ion_Data_Table()[2].Softness, 9.0f);
    // Undoes the two hand changes; without this refill the row-by-row comparison would fail at
    // those rows.
    Fill_Bond_Valence_Table();
    Fill_Ion_Data_Table();
    Expect_Same_Rows(Constant_Ion_Data_Table(), Ion_Data_Table, "ion data");
    Expect_Same_Rows(Constant_Bvel_Cation_Table(), Bvel_Cation_Table, "energy cations");
    Expect_Same_Rows(Constant_Bond_Valence_Table(), Bond_Valence_Table, "bond valence");
    Expect_Same_Rows(Constant_Bond_Valence_Cutoff_Table(), Bond_Valence_Cutoff_Table, "with cut-offs");
    EXPECT_EQ(&Constant_Bond_Valence_Table(), &Constant_Bond_Valence_Table());  // built once

    // Near misses first: wrong case, a leading blank, extra trailing blanks, an extra digit and an
    // empty text. The keys of all four tables follow, and each key goes to all four look-ups, so
    // most of the tables are also asked for keys they lack.
    std::vector<std::string> keys = {"", "O-2 ", "fe+3", "FE+3  ", "NH4+1", " FE+3", "FE+33"};
    for (const auto& r : Ion_Data_Table) keys.push_back(r.Ion_Symbol);
    for (const auto& r : Bvel_Cation_Table) keys.push_back(r.Cation_Symbol);
    for (const auto& r : Bond_Valence_Table) keys.push_back(r.Cation);
    for (const auto& r : Bond_Valence_Cutoff_Table) keys.push_back(r.Cation);
    for (const std::string& key : keys) {
        SCOPED_TRACE("'" + key + "'");
        // Checks that the two look-ups agree, not which row is right; for the two bond-valence
        // tables the row numbers themselves are fixed by the LookUps test.
        EXPECT_EQ(Ion_Data_Row_In(Constant_Ion_Data_Table(), key), Ion_Data_Row(key));
        EXPECT_EQ(Bvel_Cation_Row_In(Constant_Bvel_Cation_Table(), key), Bvel_Cation_Row(key));
        EXPECT_EQ(Bond_Valence_Row_In(Constant_Bond_Valence_Table(), key), Bond_Valence_Row(key));
        EXPECT_EQ(Bond_Valence_Cutoff_Row_In(Constant_Bond_Valence_Cutoff_Table(), key), Bond_Valence_Cutoff_Row(key));
    }
    // No TearDown does this here, and a table left filled would still be there for whatever test
    // runs next in the same process.
    Free_Ion_Data_Table();
    Free_Bvel_Cation_Table();
    Free_Bond_Valence_Table();
    Free_Bond_Valence_Cutoff_Table();
}

}  // namespace
