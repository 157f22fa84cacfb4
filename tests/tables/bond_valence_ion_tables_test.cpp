// Tests of the ion data table and the bond-valence-energy cation table: keys at their row
// numbers, listed rows, rows without values absent to the look-ups, the rules the rows keep,
// fill, refill and release.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/bond_valence_data.hpp"

namespace {

using namespace LTMD_Bond_Valence_Data;

// Splits at any run of white space. The key lists below are adjacent literals joined into one
// string, so each line but the last must end in a blank: without it "S+4" and "CL+7" would merge
// into one word and shift every later row.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The keys of the two tables in row order.
const std::vector<std::string> Ion_Keys = Words(
    "H+1 HX+1 D+1 LI+1 BE+2 B+3 C+4 C+2 N+5 N+3 N-3 O-2 OX-2 O+6 F-1 NA+1 MG+2 AL+3 SI+4 P+5 P+3 S-2 S+6 S+4 "
    "CL+7 CL+5 CL+3 CL-1 AR-0 K+1 CA+2 SC+3 TI+4 TI+3 TI+2 V+5 V+4 V+3 V+2 CR+6 CR+4 CR+3 CR+2 CR+5 MN+7 MN+6 "
    "MN+5 MN+4 MN+3 MN+2 FE+3 FE+2 FE+4 CO+3 CO+4 CO+2 CO+1 NI+2 NI+4 NI+3 CU+2 CU+3 CU+1 ZN+2 GA+3 GA+1 GE+4 "
    "GE+2 AS+5 AS+3 SE+6 SE+4 SE-2 BR+7 BR+5 BR-1 KR-0 RB+1 SR+2 Y+3 ZR+4 ZR+3 ZR+2 NB+5 NB+4 NB+3 NB+2 MO+6 "
    "MO+5 MO+4 MO+3 MO+2 TC+7 TC+4 RU+6 RU+5 RU+4 RU+3 RH+4 RH+3 PD+2 PD+4 AG+1 AG+3 AG+2 CD+2 IN+3 IN+1 SN+4 "
    "SN+2 SB+5 SB+3 TE+6 TE+4 TE+2 TE-2 I+7 I+5 I-1 XE+6 XE+4 XE+2 CS+1 BA+2 LA+3 CE+4 CE+3 PR+3 ND+3 SM+3 "
    "EU+3 EU+2 GD+3 TB+3 TB+4 DY+3 HO+3 ER+3 TM+3 YB+3 YB+2 LU+3 HF+4 TA+5 TA+4 TA+3 TA+2 W+6 W+5 W+4 W+3 W+2 "
    "RE+7 RE+6 RE+5 RE+4 RE+3 OS+8 OS+7 OS+6 OS+5 OS+4 IR+5 IR+4 IR+3 PT+2 PT+5 PT+4 PT+3 AU+3 AU+1 HG+2 HG+1 "
    "TL+3 TL+1 PB+4 PB+2 BI+5 BI+3 TH+4 U+6 NH+1 DU-1");

// The position in this list is the row number. The charges of one element need not stand together:
// MO+6 is row 64, while MO+5, MO+4 and MO+3 are rows 89 to 91.
const std::vector<std::string> Bvel_Keys = Words(
    "H+1 LI+1 BE+2 B+3 C+4 C+2 N+5 N+3 NH4+1 NA+1 MG+2 AL+3 SI+4 P+5 P+3 S+6 S+4 CL+7 CL+5 CL+3 K+1 CA+2 SC+3 "
    "TI+4 TI+3 V+5 V+4 V+3 CR+6 CR+5 CR+4 CR+3 MN+7 MN+6 MN+5 MN+4 MN+3 MN+2 FE+4 FE+3 FE+2 NI+3 NI+2 CO+3 "
    "CO+2 CU+3 CU+2 CU+1 ZN+2 GA+3 GE+4 AS+5 AS+3 SE+6 SE+4 BR+7 RB+1 SR+2 Y+3 ZR+4 NB+5 NB+4 NB+3 MO+6 W+5 "
    "W+4 RE+7 RE+6 RE+5 RE+3 OS+8 OS+7 OS+6 OS+4 IR+5 IR+4 PT+4 PT+2 AU+3 AU+1 HG+2 HG+1 TL+3 TL+1 PB+4 PB+2 "
    "BI+5 BI+3 MO+5 MO+4 MO+3 RU+6 RU+5 RU+4 RH+4 RH+3 PD+4 PD+2 AG+1 CD+2 TA+4 IN+3 SN+4 SN+2 SB+5 SB+3 I+7 "
    "I+5 TE+6 TE+4 CS+1 BA+2 LA+3 CE+4 CE+3 PR+3 ND+3 SM+3 EU+3 EU+2 GD+3 TB+4 TB+3 DY+3 HO+3 ER+3 TM+3 YB+3 "
    "LU+3 HF+4 TA+5 W+6");

// Key scan of a table by the rule every reader follows, whatever the row holds: the first
// row whose key, blank-padded to `width`, equals the blank-padded text.
template <class Table, class Key>
int Key_Row(const Table& table, std::string text, std::size_t width, Key key) {
    // The resize below would cut a longer text, and "LI+1X" would then match "LI+1" at width 4.
    // Trailing blanks count towards the length here.
    if (text.size() > width) return 0;
    text.resize(width, ' ');
    for (std::size_t k = 0; k < table.size(); ++k) {
        // Works on a copy, so the table keeps its unpadded keys. At width 4 both the key "H+1" and
        // the text "H+1 " become "H+1 " and match.
        std::string padded = key(table[k]);
        padded.resize(width, ' ');
        // Returns the one-based row of the first match; 0 is left to mean that no key matches.
        if (padded == text) return static_cast<int>(k + 1);
    }
    return 0;
}
// Finds a key even when its row holds no values, which Ion_Data_Row does not: "B+3" gives 6 here
// and 0 there. Width 4 fits the longest ion key.
int Ion_Key_Row(const std::string& text) {
    return Key_Row(Ion_Data_Table, text, 4, [](const Ion_Data_Type& r) { return r.Ion_Symbol; });
}
// The counterpart for the energy table, with width 5 because of "NH4+1". "MO+6" gives 64 here,
// while Bvel_Cation_Row gives 0.
int Bvel_Key_Row(const std::string& text) {
    return Key_Row(Bvel_Cation_Table, text, 5, [](const Bvel_Cation_Data_Type& r) { return r.Cation_Symbol; });
}

// Both tables are globals that some tests alter or release, so each test gets them newly filled
// and releases them afterwards.
class IonTables : public ::testing::Test {
protected:
    void SetUp() override {
        Free_Ion_Data_Table();
        Free_Bvel_Cation_Table();
        Fill_Ion_Data_Table();
        Fill_Bvel_Cation_Table();
    }
    void TearDown() override {
        Free_Ion_Data_Table();
        Free_Bvel_Cation_Table();
    }
    // Turns a row number counted from 1 into an index. A 0 from a failed look-up makes at() throw,
    // so nested calls such as ion(Ion_Data_Row("O-2")) fail clearly when the key is not found.
    static const Ion_Data_Type& ion(int k) { return Ion_Data_Table.at(static_cast<std::size_t>(k - 1)); }
    static const Bvel_Cation_Data_Type& bvel(int k) { return Bvel_Cation_Table.at(static_cast<std::size_t>(k - 1)); }
};

TEST_F(IonTables, KeysAtTheirRowNumbers) {
    // The four sizes are checked with ASSERT because the loops below index the key lists and the
    // tables up to these counts.
    ASSERT_EQ(Ion_Keys.size(), 183u);
    ASSERT_EQ(Bvel_Keys.size(), 132u);
    ASSERT_EQ(Ion_Data_Table.size(), 183u);
    ASSERT_EQ(Bvel_Cation_Table.size(), 132u);
    for (int k = 1; k <= 183; ++k) EXPECT_EQ(ion(k).Ion_Symbol, Ion_Keys[k - 1]) << k;
    for (int k = 1; k <= 132; ++k) EXPECT_EQ(bvel(k).Cation_Symbol, Bvel_Keys[k - 1]) << k;
    // Key widths: 20 energy keys of three characters, 111 of four, "NH4+1" the only one of five.
    int widths[6] = {};
    // The array has places for lengths 0 to 5, so a longer key would need a larger array. The
    // three counts below add up to 132, which leaves no key of any other length.
    for (const std::string& k : Bvel_Keys) ++widths[k.size()];
    EXPECT_EQ(widths[3], 20);
    EXPECT_EQ(widths[4], 111);
    EXPECT_EQ(widths[5], 1);
    EXPECT_EQ(Bvel_Key_Row("NH4+1"), 9);
    // The examples that need rows without values to keep their keys.
    EXPECT_EQ(Ion_Key_Row("B+3"), 6);
    EXPECT_EQ(Bvel_Key_Row("MO+6"), 64);
    EXPECT_EQ(Bvel_Key_Row("MO+5"), 89);
    EXPECT_EQ(Bvel_Key_Row("MO+3"), 91);
}

TEST_F(IonTables, ListedIonRows) {
    struct Row {
        int row;
        Ion_Data_Type value;
    };
    // These are all the ion rows that hold values; the count of 14 in the test of rows without
    // values has to change together with this list. Some rows tell similar columns apart: FE+2 has
    // charge 2 but oxidation state 3, and O+6 has 6 and -2.
    const std::vector<Row> rows = {
        {1, {1, "H+1", 1, 1, 1.0079f, 1, 1, 0, 0.37f, 0.0f}},
        {4, {3, "LI+1", 1, 1, 6.941f, 1, 1, 1, 1.31f, 0.02847f}},
        {12, {8, "O-2", -2, -2, 15.9994f, 2, 6, 1, 1.33f, 0.14752f}},
        {14, {8, "O+6", 6, -2, 15.9994f, 2, 6, 1, 0.74f, 0.00333f}},
        {25, {17, "CL+7", 7, -1, 35.4527f, 3, 7, 1, 0.99f, 0.00854f}},
        {29, {18, "AR-0", 0, 0, 39.948f, 3, 8, 1, 0.0f, 0.99999f}},
        {51, {26, "FE+3", 3, 3, 55.845f, 4, 8, 2, 1.26f, 0.08271f}},
        {52, {26, "FE+2", 2, 3, 55.845f, 4, 8, 2, 1.26f, 0.13832f}},
        {125, {57, "LA+3", 3, 3, 138.906f, 6, 0, 3, 1.81f, 0.065f}},
        {135, {65, "TB+4", 4, 3, 158.9254f, 6, 0, 3, 1.61f, 0.99999f}},
        {142, {71, "LU+3", 3, 3, 174.967f, 6, 3, 2, 1.61f, 0.0822f}},
        {181, {92, "U+6", 6, 6, 238.03f, 7, 0, 3, 1.61f, 0.03f}},
        {182, {-1, "NH+1", 1, 1, 18.04f, 4, 1, 0, 2.1f, 0.06993f}},
        {183, {-1, "DU-1", -1, -1, 1.0079f, 1, 1, 0, 0.0f, 0.0f}},
    };
    for (const Row& r : rows) {
        // Names the ion in each failure message, since the comparisons below are the same for
        // every row.
        SCOPED_TRACE(r.value.Ion_Symbol);
        const Ion_Data_Type& t = ion(r.row);
        EXPECT_EQ(t.Atomic_Number, r.value.Atomic_Number);
        EXPECT_EQ(t.Ion_Symbol, r.value.Ion_Symbol);
        EXPECT_EQ(t.Charge, r.value.Charge);
        EXPECT_EQ(t.Element_Oxidation_State, r.value.Element_Oxidation_State);
        EXPECT_EQ(t.Atomic_Mass, r.value.Atomic_Mass);
        EXPECT_EQ(t.Principal_Quantum_Number, r.value.Principal_Quantum_Number);
        EXPECT_EQ(t.Periodic_Group, r.value.Periodic_Group);
        EXPECT_EQ(t.Element_Class, r.value.Element_Class);
        EXPECT_EQ(t.Effective_Radius, r.value.Effective_Radius);
        EXPECT_EQ(t.Softness, r.value.Softness);
        // Closes the circle: the key of the row must lead the look-up back to the same row number.
        EXPECT_EQ(Ion_Data_Row(r.value.Ion_Symbol), r.row);
    }
}

TEST_F(IonTables, ListedEnergyRows) {
    struct Row {
        int row;
        Bvel_Cation_Data_Type value;
    };
    // The eleven energy rows that hold values, with the members in the order key, Nc, R0, Cutoff,
    // D0, Rmin, Alpha, Reference_Index. A new row with values also changes the count of 11 in the
    // next test.
    const std::vector<Row> rows = {
        {1, {"H+1", 1.923f, 0.87045f, 4.0f, 1.8858f, 1.12768f, 2.188184f, 33}},
        {2, {"LI+1", 5.021f, 1.17096f, 5.5f, 0.98816f, 1.94001f, 1.937984f, 33}},
        {6, {"C+2", 1.0f, 1.41368f, 5.0f, 2.40553f, 1.03098f, 2.409639f, 33}},
        {7, {"N+5", 3.0f, 1.46267f, 5.0f, 6.27677f, 1.16142f, 2.222222f, 33}},
        {9, {"NH4+1", 3.467f, 2.0338f, 6.0f, 0.40537f, 2.45364f, 2.262443f, 33}},
        {13, {"SI+4", 4.1f, 1.60817f, 5.0f, 2.8572f, 1.53594f, 2.314815f, 33}},
        {40, {"FE+3", 5.733f, 1.7084f, 5.0f, 1.66681f, 1.86647f, 2.380952f, 33}},
        {78, {"PT+2", 4.0f, 1.51205f, 5.5f, 2.14999f, 1.80179f, 1.74216f, 33}},
        {83, {"TL+3", 5.22f, 2.06297f, 5.0f, 0.67637f, 2.10642f, 2.95858f, 33}},
        {111, {"CS+1", 11.79f, 2.25899f, 6.5f, 0.23307f, 3.13121f, 2.386635f, 33}},
        {132, {"W+6", 5.688f, 1.90641f, 5.0f, 1.84267f, 1.77713f, 2.493766f, 33}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value.Cation_Symbol);
        const Bvel_Cation_Data_Type& t = bvel(r.row);
        EXPECT_EQ(t.Cation_Symbol, r.value.Cation_Symbol);
        EXPECT_EQ(t.Nc, r.value.Nc);
        EXPECT_EQ(t.R0, r.value.R0);
        EXPECT_EQ(t.Cutoff, r.value.Cutoff);
        EXPECT_EQ(t.D0, r.value.D0);
        EXPECT_EQ(t.Rmin, r.value.Rmin);
        EXPECT_EQ(t.Alpha, r.value.Alpha);
        EXPECT_EQ(t.Reference_Index, r.value.Reference_Index);
        EXPECT_EQ(Bvel_Cation_Row(r.value.Cation_Symbol), r.row);
    }
}

TEST_F(IonTables, RowsWithoutValuesAreAbsentToTheLookUps) {
    int ions_with_values = 0;
    for (int k = 1; k <= 183; ++k) {
        const Ion_Data_Type& r = ion(k);
        // Ion_Has_Values and the look-up must agree on every row: a row with values is found at
        // its own number, and one without is reported as 0 although its key is in the table.
        if (Ion_Has_Values(r)) {
            ++ions_with_values;
            EXPECT_EQ(Ion_Data_Row(r.Ion_Symbol), k) << r.Ion_Symbol;
        } else {
            EXPECT_EQ(Ion_Data_Row(r.Ion_Symbol), 0) << r.Ion_Symbol;
            // Nothing in such a row may pass for a value: a principal quantum number 0 or a
            // softness 0 would otherwise reach the energy formulas.
            EXPECT_EQ(r.Principal_Quantum_Number, 0) << r.Ion_Symbol;
            // The radius is left out of these checks on purpose: some rows without other values
            // still hold one, such as CS+1 with 2.46. A test further down covers them.
            EXPECT_EQ(r.Charge, 0) << r.Ion_Symbol;
            EXPECT_EQ(r.Softness, 0.0f) << r.Ion_Symbol;
        }
    }
    // Guards against a predicate that accepts or rejects too many rows, which the loop alone would
    // not notice as long as the look-up followed it.
    EXPECT_EQ(ions_with_values, 14);
    int energy_with_values = 0;
    for (int k = 1; k <= 132; ++k) {
        const Bvel_Cation_Data_Type& r = bvel(k);
        if (Bvel_Has_Values(r)) {
            ++energy_with_values;
            EXPECT_EQ(Bvel_Cation_Row(r.Cation_Symbol), k) << r.Cation_Symbol;
        } else {
            EXPECT_EQ(Bvel_Cation_Row(r.Cation_Symbol), 0) << r.Cation_Symbol;
            // D0 and Alpha must be zero here, so that a half-filled energy row cannot go
            // unnoticed.
            EXPECT_EQ(r.D0, 0.0f);
            EXPECT_EQ(r.Alpha, 0.0f);
        }
    }
    EXPECT_EQ(energy_with_values, 11);
}

TEST_F(IonTables, LookUpsByKey) {
    struct Case {
        const char* symbol;
        int ion;    // Ion_Data_Row
        int bvel;   // Bvel_Cation_Row
    };
    // Trailing blanks are ignored, even past the key width: "H+1  " has five characters and still
    // gives ion row 1, whereas Key_Row would refuse it. Leading blanks, lower case and extra
    // characters give 0. So do keys whose row has no values, such as "KR-0", and the two tables
    // differ: "W+6" is 0 for ions and 132 for energies.
    const std::vector<Case> cases = {
        {"LI+1", 4, 2},   {"LI+1 ", 4, 2},   {"li+1", 0, 0},  {" LI+1", 0, 0},  {"H+1", 1, 1},
        {"H+1 ", 1, 1},   {"H+1  ", 1, 1},   {"FE+3", 51, 40}, {"FE+2", 52, 0},  {"FE+5", 0, 0},
        {"K+2", 0, 0},    {"B+3", 0, 0},     {"MO+6", 0, 0},  {"NH4+", 0, 0},   {"NH4+1", 0, 9},
        {"NH+1", 182, 0}, {"DU-1", 183, 0},  {"AR-0", 29, 0}, {"AR+0", 0, 0},   {"KR-0", 0, 0},
        {"P-3", 0, 0},    {"AS-3", 0, 0},    {"O-1", 0, 0},   {"O-2", 12, 0},   {"W+6", 0, 132},
        {"LI+1X", 0, 0},  {"NH4+1X", 0, 0},  {"", 0, 0},      {"    ", 0, 0},   {"CS+1", 0, 111},
    };
    for (const Case& c : cases) {
        // The quotes in the message make leading and trailing blanks visible.
        EXPECT_EQ(Ion_Data_Row(c.symbol), c.ion) << '"' << c.symbol << '"';
        EXPECT_EQ(Bvel_Cation_Row(c.symbol), c.bvel) << '"' << c.symbol << '"';
    }
    // The look-ups fill a table that is not allocated and leave it filled.
    Free_Ion_Data_Table();
    Free_Bvel_Cation_Table();
    // Each look-up has to fill its own table first. The size checks afterwards show that the whole
    // table was built, not just the row asked for.
    EXPECT_EQ(Ion_Data_Row("FE+3"), 51);
    EXPECT_EQ(Bvel_Cation_Row("FE+3"), 40);
    EXPECT_EQ(Ion_Data_Table.size(), 183u);
    EXPECT_EQ(Bvel_Cation_Table.size(), 132u);
}

TEST_F(IonTables, IonRowsKeepTheColumnRules) {
    // Anions: exactly ten rows besides DU-1 carry a negative charge in their key; P-3, AS-3,
    // H-1, O-1 and SE-1 have none.
    std::vector<std::string> anions;
    // Goes over all rows, with or without values, because only the keys matter here.
    for (const Ion_Data_Type& r : Ion_Data_Table) {
        const std::string& k = r.Ion_Symbol;
        // A minus sign alone does not make an anion: "AR-0" and "KR-0" carry one too and are
        // dropped by their final 0.
        if (k.find('-') != std::string::npos && k.back() != '0' && k != "DU-1") anions.push_back(k);
    }
    // Compares the order as well as the content, so the expected list must follow the row order.
    EXPECT_EQ(anions, Words("N-3 O-2 OX-2 F-1 S-2 CL-1 SE-2 BR-1 TE-2 I-1"));
    for (int k = 1; k <= 183; ++k) {
        const Ion_Data_Type& r = ion(k);
        if (!Ion_Has_Values(r)) continue;
        SCOPED_TRACE(r.Ion_Symbol);
        // The charge is the signed digit of the key; a zero charge is written "-0".
        const std::string tail = r.Ion_Symbol.substr(r.Ion_Symbol.size() - 2);
        EXPECT_EQ(std::stoi(tail), r.Charge);
        // -1 marks the rows that are not an ordinary element, NH+1 and DU-1; 92 is reached by U+6.
        EXPECT_TRUE(r.Atomic_Number == -1 || (r.Atomic_Number >= 1 && r.Atomic_Number <= 92));
        EXPECT_GE(r.Principal_Quantum_Number, 1);
        EXPECT_LE(r.Principal_Quantum_Number, 7);
        EXPECT_GE(r.Element_Class, 0);
        EXPECT_LE(r.Element_Class, 3);
        EXPECT_GE(r.Effective_Radius, 0.0f);
        // 2.46 is the radius of CS+1. That row is skipped here for want of other values, so the
        // largest radius this loop meets is 2.1, for NH+1.
        EXPECT_LE(r.Effective_Radius, 2.46f);
        EXPECT_GE(r.Softness, 0.0f);
        // The upper bound is itself in use: AR-0 and TB+4 both hold 0.99999.
        EXPECT_LE(r.Softness, 0.99999f);
    }
    // Principal quantum number 1 for LI+1 (not its period), 2 for O-2; one radius per element.
    EXPECT_EQ(ion(Ion_Data_Row("LI+1")).Principal_Quantum_Number, 1);
    EXPECT_EQ(ion(Ion_Data_Row("O-2")).Principal_Quantum_Number, 2);
    EXPECT_EQ(ion(Ion_Data_Row("FE+3")).Effective_Radius, ion(Ion_Data_Row("FE+2")).Effective_Radius);
    // The oxidation state belongs to the element, not to the ion: both iron rows hold 3, though
    // their charges are 3 and 2.
    EXPECT_EQ(ion(Ion_Data_Row("FE+3")).Element_Oxidation_State, ion(Ion_Data_Row("FE+2")).Element_Oxidation_State);
}

TEST_F(IonTables, RadiiThatTheTableStatesAreHeldAlsoInRowsWithoutOtherValues) {
    struct Case {
        const char* symbol;
        float radius;
    };
    // The anions' own radii, one radius for all charges of a cation's element, and the rows of
    // radius 0.
    for (const Case& c : {Case{"N-3", 1.32f}, Case{"O-2", 1.33f}, Case{"OX-2", 1.33f}, Case{"F-1", 1.26f},
                          Case{"S-2", 1.77f}, Case{"CL-1", 1.74f}, Case{"SE-2", 1.91f}, Case{"BR-1", 1.89f},
                          Case{"TE-2", 2.14f}, Case{"I-1", 2.13f}, Case{"CS+1", 2.46f}, Case{"FE+2", 1.26f},
                          Case{"FE+3", 1.26f}, Case{"FE+4", 1.26f}, Case{"CL+7", 0.99f}, Case{"CL+5", 0.99f},
                          Case{"CL+3", 0.99f}, Case{"TB+3", 1.61f}, Case{"TB+4", 1.61f}, Case{"NH+1", 2.1f},
                          Case{"AR-0", 0.0f}, Case{"KR-0", 0.0f}, Case{"DU-1", 0.0f}}) {
        // Uses the plain key scan because Ion_Data_Row gives 0 for rows without values, and
        // several of the ions listed, CS+1 among them, are such rows.
        const int k = Ion_Key_Row(c.symbol);
        // Must stop the test, since row 0 would make ion() throw on the next line.
        ASSERT_GT(k, 0) << c.symbol;
        EXPECT_EQ(ion(k).Effective_Radius, c.radius) << c.symbol;
    }
}

TEST_F(IonTables, EveryCationOfTheSoftTableHasAnIonKey) {
    // The fixture does not handle this third table, so the test fills and releases it itself.
    Fill_Bond_Valence_Cutoff_Table();
    for (const Bond_Valence_Cutoff_Data_Type& r : Bond_Valence_Cutoff_Table) {
        // Only the key has to exist, whether or not its row holds values, hence the scan instead
        // of the look-up. EXPECT lets the loop go on and the release below be reached after a
        // failure.
        EXPECT_GT(Ion_Key_Row(r.Cation), 0) << r.Cation;
    }
    Free_Bond_Valence_Cutoff_Table();
}

TEST_F(IonTables, EnergyRowsKeepTheirRules) {
    for (int k = 1; k <= 132; ++k) {
        const Bvel_Cation_Data_Type& r = bvel(k);
        if (!Bvel_Has_Values(r)) continue;
        SCOPED_TRACE(r.Cation_Symbol);
        EXPECT_EQ(r.Reference_Index, 33);
        // Exact comparison is sound here because whole and half numbers have an exact binary form.
        EXPECT_TRUE(r.Cutoff == 4.0f || r.Cutoff == 4.5f || r.Cutoff == 5.0f || r.Cutoff == 5.5f ||
                    r.Cutoff == 6.0f || r.Cutoff == 6.5f);
        // alpha is the reciprocal of a softness b given to three decimals, itself written
        // with seven significant digits.
        const double b = std::round(1000.0 / r.Alpha) / 1000.0;
        EXPECT_NEAR(r.Alpha, 1.0 / b, 5e-7 * r.Alpha);
        EXPECT_GE(r.Nc, 1.0f);
        // Both limits are met by rows of the table: Nc is 1.0 for C+2 and 11.79 for CS+1.
        EXPECT_LE(r.Nc, 11.79f);
        EXPECT_GT(r.D0, 0.0f);
        // Rmin may lie below R0, so the bound is only a fraction of it. C+2 comes closest: 1.03098
        // against 0.7 * 1.41368 = 0.98958.
        EXPECT_GT(r.Rmin, r.R0 * 0.7f);
    }
    // Rmin = (0.9185 + 0.2285 |s_C - s_A|) R0 - b ln(V/Nc) (Adams & Rao 2011) holds for the
    // lithium-oxygen row with the softness values of the ion table.
    const Bvel_Cation_Data_Type& li = bvel(2);
    // Ion row 4 is LI+1 and row 12 is O-2, so s = |0.02847 - 0.14752| = 0.11905. This ties the two
    // tables together: a changed softness in the ion table shows up here.
    const double s = std::fabs(ion(4).Softness - ion(12).Softness);
    // V is 1 for LI+1, and b is 1 / Alpha = 0.516. The first term is 0.945703 * 1.17096 = 1.10738,
    // and the logarithm of 1 / 5.021 is -1.61363, which adds 0.83263. The sum of 1.94001 agrees
    // with the listed Rmin.
    const double rmin = (0.9185 + 0.2285 * s) * li.R0 - (1.0 / li.Alpha) * std::log(1.0 / li.Nc);
    EXPECT_NEAR(rmin, li.Rmin, 5e-5);
}

TEST_F(IonTables, FillRefillAndRelease) {
    // Full copies, since the tables themselves are altered and released below; they serve as the
    // reference for the last fill.
    const std::vector<Ion_Data_Type> ions = Ion_Data_Table;
    const std::vector<Bvel_Cation_Data_Type> cations = Bvel_Cation_Table;
    // Kept only to compare addresses after the refill. They no longer point to valid storage once
    // the tables are released.
    const void* ion_storage = Ion_Data_Table.data();
    const void* bvel_storage = Bvel_Cation_Table.data();
    // The indices count from 0, so these lines spoil ion rows 51 and 6 and energy rows 2 and 9.
    // Row 6, B+3, holds no values, which shows that the refill restores the keys of such rows too.
    Ion_Data_Table[50].Softness = 9.0f;
    Ion_Data_Table[5].Ion_Symbol = "XX";
    Bvel_Cation_Table[1].D0 = -1.0f;
    Bvel_Cation_Table[8].Cation_Symbol = "NH4";
    // Filling a full table has to rewrite every row in place, so that pointers to its storage stay
    // valid.
    Fill_Ion_Data_Table();
    Fill_Bvel_Cation_Table();
    EXPECT_EQ(Ion_Data_Table.data(), ion_storage);   // one allocation
    EXPECT_EQ(Bvel_Cation_Table.data(), bvel_storage);
    EXPECT_EQ(ion(51).Softness, 0.08271f);
    EXPECT_EQ(ion(6).Ion_Symbol, "B+3");
    EXPECT_EQ(bvel(2).D0, 0.98816f);
    EXPECT_EQ(bvel(9).Cation_Symbol, "NH4+1");

    for (int pass = 0; pass < 2; ++pass) {   // a second release does nothing
        Free_Ion_Data_Table();
        Free_Bvel_Cation_Table();
        EXPECT_TRUE(Ion_Data_Table.empty());
        EXPECT_TRUE(Bvel_Cation_Table.empty());
        // An empty vector may still own memory; capacity 0 shows that the release gave it back and
        // did not merely clear the rows.
        EXPECT_EQ(Ion_Data_Table.capacity(), 0u);
    }
    Fill_Ion_Data_Table();
    Fill_Bvel_Cation_Table();
    // The loops below index the tables by the sizes of the copies, so the sizes have to agree
    // first.
    ASSERT_EQ(Ion_Data_Table.size(), ions.size());
    ASSERT_EQ(Bvel_Cation_Table.size(), cations.size());
    // Exact equality is right here, as both fills write the same constants. Rows without values
    // are compared as well.
    for (std::size_t k = 0; k < ions.size(); ++k) {
        EXPECT_EQ(Ion_Data_Table[k].Ion_Symbol, ions[k].Ion_Symbol);
        EXPECT_EQ(Ion_Data_Table[k].Softness, ions[k].Softness);
        EXPECT_EQ(Ion_Data_Table[k].Atomic_Mass, ions[k].Atomic_Mass);
    }
    for (std::size_t k = 0; k < cations.size(); ++k) {
        EXPECT_EQ(Bvel_Cation_Table[k].Cation_Symbol, cations[k].Cation_Symbol);
        EXPECT_EQ(Bvel_Cation_Table[k].Rmin, cations[k].Rmin);
    }
}

}  // namespace
