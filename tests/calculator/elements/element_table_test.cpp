// The identity and features of the calculator's element table: symbol look-up, the rows that
// must hold given values, the coverage of each column, and the fill-once rule under the flags.
#include "calculator/elements/element_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Calculator::Atom_Entry;

class Element_Table_Test : public testing::Test {
  protected:
    void SetUp() override {
        Calculator::VERNADIN_INIT();
        // The initialisation clears the fill flags but not the table, so the entries are reset
        // here; otherwise values from an earlier test would remain.
        Shared_State().ATOM = {};
    }
    Calculator_Test::Scratch_Folder folder_;
};

// The look-up of the table's users: the key in capitals against SYMB of entries 1 to 201, the
// first match wins; 0 when nothing matches.
int Find_Symbol(const std::string& key) {
    const std::string upper = Calculator::U_CASE(key);
    // Entries without a symbol are skipped, so an empty key returns 0 and does not match one of
    // the unnamed entries between 104 and 200. The upper bound is included because entry 201 holds
    // D.
    for (int i = 1; i <= Calculator::Atom_Entry_Count; ++i)
        if (!Atom_Entry(i).SYMB.empty() && Atom_Entry(i).SYMB == upper) return i;
    return 0;
}

// Calls both fills directly and not through Fill_Element_Table, whose flags would keep a second
// fill from running.
void Fill_Both() {
    Calculator::DEFINITION_ATOMIC_LABEL();
    Calculator::DEF_ATOMIC_FEATURES();
}

TEST_F(Element_Table_Test, SymbolKeysFindTheirEntries) {
    Fill_Both();
    const int iron = Find_Symbol("fe");
    // The result is used as an index next, so a failed look-up has to end the test here.
    ASSERT_EQ(iron, 26);
    const auto& fe = Atom_Entry(iron);
    EXPECT_EQ(fe.Z, 26);
    EXPECT_FLOAT_EQ(fe.WEIGHT, 55.847f);
    EXPECT_EQ(fe.ELEC_CONFIG, "[Ar] 3d6 4s2");
    EXPECT_FLOAT_EQ(fe.DENSITY, 7.86f);
    EXPECT_FLOAT_EQ(fe.RADIUS, 1.24f);
    EXPECT_EQ(fe.NAME, "Fer");

    // Deuterium has its own entry far from hydrogen but shares its atomic number 1 and
    // configuration. It has no density or radius, and those stay 0.
    ASSERT_EQ(Find_Symbol("D"), 201);
    const auto& d = Atom_Entry(201);
    EXPECT_EQ(d.Z, 1);
    EXPECT_FLOAT_EQ(d.WEIGHT, 2.0158f);
    EXPECT_EQ(d.ELEC_CONFIG, "1s1");
    EXPECT_EQ(d.NAME, "Deuterium");
    EXPECT_EQ(d.DENSITY, 0.0f);
    EXPECT_EQ(d.RADIUS, 0.0f);

    // Entry 103 is known by the symbol LW and not by LR. The look-up compares whole symbols and
    // cuts no charge, so a key like "FE3+" has to be reduced to "FE" by its caller.
    EXPECT_EQ(Find_Symbol("Lw"), 103);
    EXPECT_EQ(Find_Symbol("LR"), 0);
    EXPECT_EQ(Find_Symbol("FE3+"), 0);

    // Entries 104 to 110 carry a name and a configuration but no symbol, atomic number or weight,
    // so a search by symbol cannot reach them.
    const auto& rf = Atom_Entry(104);
    EXPECT_EQ(rf.NAME, "Rutherfordium");
    EXPECT_EQ(rf.NAME.size(), 13u);
    EXPECT_FALSE(rf.ELEC_CONFIG.empty());
    EXPECT_TRUE(rf.SYMB.empty());
    EXPECT_EQ(rf.Z, 0);
    EXPECT_EQ(rf.WEIGHT, 0.0f);
}

TEST_F(Element_Table_Test, GivenRowsHoldTheirValues) {
    Fill_Both();
    struct Name_Row {
        int entry;
        const char* name;
    };
    // The names are compared letter for letter in the spelling the table stores, so a changed
    // spelling in the table fails here.
    for (const Name_Row& row : {Name_Row{1, "Hydrogene"}, {5, "Bore"}, {7, "Azote"}, {26, "Fer"},
                                {29, "Cuivre"}, {42, "Molybdene"}, {50, "Etain"}, {69, "Thullium"},
                                {74, "Tungtene"}, {79, "Or"}, {82, "Plomb"}, {89, "Actinum"},
                                {103, "Lawrencium"}, {109, "Meitneriume"}, {110, "Ununnilium"},
                                {201, "Deuterium"}})
        EXPECT_EQ(Atom_Entry(row.entry).NAME, row.name) << row.entry;

    struct Config_Row {
        int entry;
        const char* configuration;
    };
    for (const Config_Row& row :
         {Config_Row{1, "1s1"}, {7, "1s2 2s2 2p3"}, {11, "[Ne] 3s1"}, {24, "[Ar] 3d5 4s1"},
          {29, "[Ar] 3d10 4s1"}, {46, "[Kr] 4d10"}, {78, "[Xe] 4f14 5d9 6s1"}, {63, "[Xe] 4f7 5d0 6s2"},
          {90, "[Rn] 5f0 6d2 7s2"}, {94, "[Rn] 5f6 6d0 7s2"}, {101, "[Rn] 5f13 + 6d0 7s2"},
          {105, "[Rn] 5f14 + 6d3 7s2 ?"}, {81, "[Xe] 4f14 5d10 6s2 6p1"}})
        EXPECT_EQ(Atom_Entry(row.entry).ELEC_CONFIG, row.configuration) << row.entry;
    EXPECT_EQ(Atom_Entry(81).ELEC_CONFIG.size(), 22u);

    struct Value_Row {
        int entry;
        float value;
    };
    // EXPECT_FLOAT_EQ allows a few units in the last place, enough for rounding but not for a
    // changed digit in these values.
    for (const Value_Row& row :
         {Value_Row{1, 1.0079f}, {4, 9.01218f}, {6, 12.011f}, {18, 39.9484f}, {26, 55.847f}, {28, 58.7f},
          {47, 107.868f}, {92, 238.029f}, {43, 98}, {61, 145}, {84, 209}, {85, 210}, {86, 222}, {87, 223},
          {88, 226}, {94, 244}, {95, 243}, {96, 247}, {97, 247}, {98, 251}, {99, 252}, {100, 257},
          {101, 258}, {102, 259}, {103, 260}})
        EXPECT_FLOAT_EQ(Atom_Entry(row.entry).WEIGHT, row.value) << "weight " << row.entry;
    for (const Value_Row& row :
         {Value_Row{1, 0.0899f}, {2, 0.1787f}, {7, 1.251f}, {8, 1.429f}, {86, 9.91f}, {3, 0.53f},
          {6, 2.62f}, {26, 7.86f}, {76, 22.4f}, {77, 22.5f}, {80, 13.53f}, {96, 13.511f}})
        EXPECT_FLOAT_EQ(Atom_Entry(row.entry).DENSITY, row.value) << "density " << row.entry;
    for (const Value_Row& row :
         {Value_Row{1, 0.78f}, {2, 1.28f}, {3, 1.52f}, {6, 0.65f}, {8, 0.47f}, {10, 0.36f}, {19, 2.27f},
          {26, 1.24f}, {29, 1.28f}, {55, 2.65f}, {87, 2.7f}, {95, 1.84f}})
        EXPECT_FLOAT_EQ(Atom_Entry(row.entry).RADIUS, row.value) << "radius " << row.entry;
}

TEST_F(Element_Table_Test, EachColumnCoversItsEntries) {
    Fill_Both();
    std::set<std::string> symbols;
    for (int i = 1; i <= Calculator::Atom_Entry_Count; ++i) {
        const auto& e = Atom_Entry(i);
        const bool element = i <= 103;
        SCOPED_TRACE(i);
        // The atomic number equals the index up to 103, is 1 for entry 201 and 0 for the entries
        // between.
        EXPECT_EQ(e.Z, element ? i : (i == 201 ? 1 : 0));
        // Comparing two truth values tests both directions: a symbol must be there for these
        // entries and must be missing for the others. The column checks below work the same way.
        EXPECT_EQ(!e.SYMB.empty(), element || i == 201);
        if (!e.SYMB.empty()) {
            EXPECT_LE(e.SYMB.size(), 4u);
            EXPECT_EQ(e.SYMB, Calculator::U_CASE(e.SYMB));
            // Symbols must be unique, because a look-up that takes the first match would never
            // reach the second holder of a symbol.
            EXPECT_TRUE(symbols.insert(e.SYMB).second) << e.SYMB;
        }
        EXPECT_EQ(!e.NAME.empty(), i <= 110 || i == 201);
        EXPECT_LE(e.NAME.size(), 13u);
        EXPECT_EQ(!e.ELEC_CONFIG.empty(), i <= 110 || i == 201);
        EXPECT_LE(e.ELEC_CONFIG.size(), 22u);
        EXPECT_EQ(e.WEIGHT > 0.0f, element || i == 201);
        // A value of 0 stands for no data. Entry 85 has neither density nor radius, while entry 87
        // has a radius (2.7) but no density, so the two conditions differ.
        EXPECT_EQ(e.DENSITY > 0.0f, i <= 96 && i != 85 && i != 87);
        EXPECT_EQ(e.RADIUS > 0.0f, i <= 95 && i != 85);
    }
    // Configurations from sodium on start with the core of the preceding noble gas.
    for (int i = 11; i <= 110; ++i) EXPECT_EQ(Atom_Entry(i).ELEC_CONFIG[0], '[') << i;
    // Weights do not fall with the atomic number apart from the known inversions (Ar-K, Co-Ni,
    // Te-I, Th-Pa, U-Np, Pu-Am): a check that no row was shifted.
    const std::set<int> inversions = {19, 28, 53, 91, 93, 95};
    for (int i = 2; i <= 103; ++i) {
        // Each number is the second of its pair: 95 is listed because its weight of 243 is below
        // the 244 of entry 94. Equal neighbours, such as 96 and 97 with 247 each, pass the
        // comparison below.
        if (inversions.count(i)) continue;
        EXPECT_GE(Atom_Entry(i).WEIGHT, Atom_Entry(i - 1).WEIGHT) << i;
    }
}

// A fingerprint of every field the two fills write, to compare whole tables.
std::string Features_Text() {
    // One text line for each entry, fields parted by '|'. std::to_string writes six decimals, so a
    // smaller difference between two numbers does not show. The scattering fields are left out
    // because the two fills must not touch them.
    std::string text;
    for (const auto& e : Shared_State().ATOM)
        text += e.SYMB + '|' + e.NAME + '|' + e.ELEC_CONFIG + '|' + std::to_string(e.WEIGHT) + '|' +
                std::to_string(e.Z) + '|' + std::to_string(e.DENSITY) + '|' + std::to_string(e.RADIUS) + '\n';
    return text;
}

TEST_F(Element_Table_Test, FillsAreRepeatableInEitherOrderAndLeaveOtherFields) {
    // The fields outside the two fills get values other than zero, so that a fill which resets or
    // overwrites them would be noticed.
    for (auto& e : Shared_State().ATOM) {
        e.B_COH = 1.5f;
        e.SIG_INC = 2.5f;
        e.SIG_ABS = 3.5f;
        e.SIG_COH_CALC = e.SIG_INC_CALC = e.SIG_ABS_CALC = e.TICS_CALC = 4.5f;
        e.CAM.fill(5.5f);
        e.TICS.fill(6.5f);
    }
    Fill_Both();
    const std::string usual = Features_Text();
    Fill_Both();
    EXPECT_EQ(Features_Text(), usual);
    // Starting again from an empty table with the fills in reverse order shows that neither relies
    // on what the other has written.
    Shared_State().ATOM = {};
    Calculator::DEF_ATOMIC_FEATURES();
    Calculator::DEFINITION_ATOMIC_LABEL();
    EXPECT_EQ(Features_Text(), usual);
    // The clear above lost the other fields: set them again and fill once more.
    for (auto& e : Shared_State().ATOM) {
        e.B_COH = 1.5f;
        e.CAM.fill(5.5f);
        e.TICS_CALC = 4.5f;
    }
    Fill_Both();
    for (const auto& e : Shared_State().ATOM) {
        EXPECT_EQ(e.B_COH, 1.5f);
        // One element stands for the whole array, which was filled with a single value.
        EXPECT_EQ(e.CAM[6], 5.5f);
        EXPECT_EQ(e.TICS_CALC, 4.5f);
    }
}

TEST_F(Element_Table_Test, FillElementTableRunsEachFillOnceUnderItsFlag) {
    // With both arguments false, labels and features are filled and flagged, while the neutron and
    // X-ray columns stay at zero. The first argument asks for the neutron data, the second for the
    // X-ray data.
    Calculator::Fill_Element_Table(false, false);
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.ATOMIC_LABEL_DEFINED);
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.ATOMIC_FEATURES_DEFINED);
    EXPECT_FALSE(Shared_State().ATOMIC_DATA_FLAGS.NEUTRONS_DATA_DEFINED);
    EXPECT_FALSE(Shared_State().ATOMIC_DATA_FLAGS.XRAYS_DATA_DEFINED);
    EXPECT_EQ(Atom_Entry(26).SYMB, "FE");
    EXPECT_EQ(Atom_Entry(26).B_COH, 0.0f);
    EXPECT_EQ(Atom_Entry(26).CAM[0], 0.0f);

    // A filled table is not filled again while the flags stay set ...
    Atom_Entry(26).WEIGHT = 1.0f;
    // The weight of 1.0 set above serves as a marker: a repeated feature fill would put 55.847
    // back. The neutron data have not been filled yet, so they are added by this call without
    // touching the marker.
    Calculator::Fill_Element_Table(true, false);
    EXPECT_EQ(Atom_Entry(26).WEIGHT, 1.0f);
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.NEUTRONS_DATA_DEFINED);
    EXPECT_FLOAT_EQ(Atom_Entry(26).B_COH, 0.945f);
    EXPECT_EQ(Atom_Entry(26).CAM[0], 0.0f);
    Calculator::Fill_Element_Table(true, true);
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.XRAYS_DATA_DEFINED);
    EXPECT_FLOAT_EQ(Atom_Entry(26).CAM[0], 19.4f);
    EXPECT_EQ(Atom_Entry(26).WEIGHT, 1.0f);

    // ... and the start-up initialisation clears the flags, not the table: the next user fills
    // again.
    Calculator::VERNADIN_INIT();
    EXPECT_FALSE(Shared_State().ATOMIC_DATA_FLAGS.ATOMIC_LABEL_DEFINED);
    EXPECT_FALSE(Shared_State().ATOMIC_DATA_FLAGS.ATOMIC_FEATURES_DEFINED);
    EXPECT_FALSE(Shared_State().ATOMIC_DATA_FLAGS.NEUTRONS_DATA_DEFINED);
    EXPECT_FALSE(Shared_State().ATOMIC_DATA_FLAGS.XRAYS_DATA_DEFINED);
    EXPECT_EQ(Atom_Entry(26).WEIGHT, 1.0f);
    // The marker outlived the initialisation, but with the flags cleared this call fills the
    // features again and restores the weight of iron.
    Calculator::Fill_Element_Table(false, false);
    EXPECT_FLOAT_EQ(Atom_Entry(26).WEIGHT, 55.847f);
}

}  // namespace
