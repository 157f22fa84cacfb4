// Tests of the element table: its entries, the rules they obey, the lookups by symbol and
// by atom label with their defaults, fill, refill and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/element_scattering_data.hpp"
#include "tests/support/failing_allocator.hpp"


namespace {

using namespace LTMD_Element_Scattering_Data;

class ElementTable : public ::testing::Test {
protected:
    void SetUp() override { Free_Element_Table(); }
    void TearDown() override {
        test_support::Reset_Failing_Allocator();
        Free_Element_Table();
    }
    static const Element_Data_Type& entry(int k) { return CHEM_INFO.at(static_cast<std::size_t>(k - 1)); }
};

struct Full_Entry {
    int index;
    const char* symbol;
    const char* name;
    int z;
    float weight, covalent, waals, volume;
    std::vector<std::pair<int, float>> states;
    float b, incoherent, absorption;
};

// The entries listed with all their fields.
const std::vector<Full_Entry> Full_Entries = {
    {1, "H", "Hydrogen", 1, 1.00797f, 0.32f, 1.33f, 14.1f, {{-1, 2.08f}, {1, 0.0f}}, -0.3739f, 80.26f, 0.3326f},
    {7, "N", "Nitrogen", 7, 14.0067f, 0.75f, 1.7f, 17.3f, {{2, 0.0f}, {-3, 1.71f}, {3, 0.0f}, {4, 0.0f}, {5, 0.11f}},
     0.936f, 0.5f, 1.9f},
    {26, "FE", "Iron", 26, 55.847f, 1.17f, 2.44f, 7.1f, {{2, 0.76f}, {3, 0.64f}}, 0.945f, 0.4f, 2.56f},
    {70, "YB", "Ytterbium", 70, 173.04f, 0.0f, 3.04f, 24.8f, {{2, 1.13f}, {3, 0.94f}}, 1.243f, 4.0f, 34.8f},
    {104, "KU", "", 104, 261.0f, 0.0f, 0.0f, 0.0f, {{4, 0.0f}}, 0.0f, 0.0f, 0.0f},
    {106, "BS", "Boron-11", 5, 10.81f, 0.82f, 1.93f, 4.6f, {{3, 0.2f}}, 0.665f, 1.7f, 767.0f},
    {107, "ZE", "Zero-scatter", 1, 0.0f, 0.82f, 1.93f, 4.6f, {}, 0.0f, 0.0f, 0.0f},
    {108, "D", "Deuterium", 1, 2.00797f, 0.32f, 1.33f, 14.1f, {{-1, 2.08f}, {1, 0.0f}}, 0.6671f, 0.0f, 0.0f},
};

TEST_F(ElementTable, EntriesListedWithAllFields) {
    Fill_Element_Table();
    ASSERT_EQ(CHEM_INFO.size(), 108u);
    for (const Full_Entry& f : Full_Entries) {
        SCOPED_TRACE(f.index);
        const Element_Data_Type& e = entry(f.index);
        EXPECT_EQ(e.Symbol, f.symbol);
        EXPECT_EQ(e.Element_Name, f.name);
        EXPECT_EQ(e.Atomic_Number, f.z);
        EXPECT_EQ(e.Atomic_Weight, f.weight);
        EXPECT_EQ(e.Covalent_Radius, f.covalent);
        EXPECT_EQ(e.Waals_Radius, f.waals);
        EXPECT_EQ(e.Atomic_Volume, f.volume);
        for (std::size_t slot = 0; slot < 5; ++slot) {
            const bool used = slot < f.states.size();
            EXPECT_EQ(e.OXID[slot], used ? f.states[slot].first : 0) << slot;
            EXPECT_EQ(e.RION[slot], used ? f.states[slot].second : 0.0f) << slot;
        }
        EXPECT_EQ(e.Coherent_Length, f.b);
        EXPECT_EQ(e.Incoherent_Cross_Section, f.incoherent);
        EXPECT_EQ(e.Absorption_Cross_Section, f.absorption);
    }
}

// Half a unit in the last decimal the table's value needs (0.034 -> 0.0005), at most 6 decimals.
double Half_Last_Decimal(float value) {
    if (value == 0.0f) return 1e-6;  // a missing value is no rounding
    double unit = 1.0;
    for (int d = 0; d < 6; ++d, unit /= 10.0) {
        const double scaled = double(value) / unit;
        if (std::fabs(scaled - std::round(scaled)) < 1e-3) break;
    }
    return 0.5 * unit * (1.0 + 1e-6);
}

// Every element of the reference copy of Sears (1992) (data/neutron_sears1992.tsv, written
// from cctbx by scripts/tables/neutron_reference.py) agrees with the table to the last decimal
// the table lists. Hf's length is the one difference: cctbx holds 7.70 fm where another copy
// of the same table (python3-periodictable) and this table hold 7.77 fm.
TEST_F(ElementTable, NeutronColumnsAgreeWithThePublishedTable) {
    Fill_Element_Table();
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/neutron_sears1992.tsv");
    ASSERT_TRUE(in) << "reference missing";
    std::string line;
    int compared = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("z\t", 0) == 0) continue;
        std::istringstream fields(line);
        int z = 0;
        std::string symbol;
        double b = 0.0, absorption = 0.0;
        fields >> z >> symbol >> b >> absorption;
        ASSERT_FALSE(fields.fail()) << line;
        const Element_Data_Type& e = entry(z);
        SCOPED_TRACE(symbol);
        // each value as the table rounds it (Bi's absorption 0.0338 is listed as 0.034)
        if (symbol != "Hf") EXPECT_NEAR(e.Coherent_Length, b, Half_Last_Decimal(e.Coherent_Length));
        EXPECT_NEAR(e.Absorption_Cross_Section, absorption, Half_Last_Decimal(e.Absorption_Cross_Section));
        ++compared;
    }
    EXPECT_EQ(compared, 85);
    // the entries that were wrong: Sm's length (0.80 fm), Ne's and Hf's absorption
    EXPECT_FLOAT_EQ(entry(62).Coherent_Length, 0.08f);
    EXPECT_FLOAT_EQ(entry(10).Absorption_Cross_Section, 0.039f);
    EXPECT_FLOAT_EQ(entry(72).Absorption_Cross_Section, 104.1f);
    EXPECT_FLOAT_EQ(entry(72).Coherent_Length, 0.777f);
}

TEST_F(ElementTable, OrderSymbolsAndSlotRules) {
    Fill_Element_Table();
    const std::vector<std::string> first_rows = {"H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE"};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(entry(k).Symbol, first_rows[k - 1]);
    EXPECT_EQ(entry(103).Symbol, "LR");
    EXPECT_EQ(entry(103).Element_Name, "Lawrencium");
    EXPECT_EQ(entry(105).Symbol, "HA");
    EXPECT_EQ(entry(105).Element_Name, "");
    EXPECT_EQ(entry(13).Element_Name, "Aluminum");
    EXPECT_EQ(entry(55).Element_Name, "Cesium");

    std::set<std::string> symbols;
    for (int k = 1; k <= 108; ++k) {
        const Element_Data_Type& e = entry(k);
        SCOPED_TRACE(e.Symbol);
        symbols.insert(e.Symbol);
        if (k <= 105) {
            EXPECT_EQ(e.Atomic_Number, k);
        }
        EXPECT_LE(e.Symbol.size(), Element_Symbol_Length);
        EXPECT_LE(e.Element_Name.size(), Element_Name_Length);
        for (char c : e.Symbol) EXPECT_TRUE(c >= 'A' && c <= 'Z');
        // States fill the slots from the first, never twice; a slot without a state has no radius.
        std::set<int> seen;
        bool ended = false;
        for (std::size_t slot = 0; slot < 5; ++slot) {
            if (e.OXID[slot] == 0) {
                ended = true;
                EXPECT_EQ(e.RION[slot], 0.0f);
            } else {
                EXPECT_FALSE(ended) << "state after an empty slot";
                EXPECT_TRUE(seen.insert(e.OXID[slot]).second) << "state twice";
            }
        }
    }
    EXPECT_EQ(symbols.size(), 108u);
    EXPECT_EQ(entry(19).Atomic_Volume, 45.3f);   // K
    EXPECT_EQ(entry(55).Atomic_Volume, 70.0f);   // Cs
}

TEST_F(ElementTable, CopiedEntriesRepeatTheirElement) {
    Fill_Element_Table();
    const Element_Data_Type &b = entry(5), &bs = entry(106), &ze = entry(107), &h = entry(1), &d = entry(108);
    // BS is natural boron but for symbol, name and scattering length.
    EXPECT_EQ(bs.Atomic_Number, b.Atomic_Number);
    EXPECT_EQ(bs.Atomic_Weight, b.Atomic_Weight);
    EXPECT_EQ(bs.Covalent_Radius, b.Covalent_Radius);
    EXPECT_EQ(bs.Waals_Radius, b.Waals_Radius);
    EXPECT_EQ(bs.Atomic_Volume, b.Atomic_Volume);
    EXPECT_EQ(bs.OXID, b.OXID);
    EXPECT_EQ(bs.RION, b.RION);
    EXPECT_EQ(bs.Incoherent_Cross_Section, b.Incoherent_Cross_Section);
    EXPECT_EQ(bs.Absorption_Cross_Section, b.Absorption_Cross_Section);
    EXPECT_NE(bs.Coherent_Length, b.Coherent_Length);
    // ZE takes boron's radii and volume.
    EXPECT_EQ(ze.Covalent_Radius, b.Covalent_Radius);
    EXPECT_EQ(ze.Waals_Radius, b.Waals_Radius);
    EXPECT_EQ(ze.Atomic_Volume, b.Atomic_Volume);
    // D takes hydrogen's radii, volume and oxidation states.
    EXPECT_EQ(d.Covalent_Radius, h.Covalent_Radius);
    EXPECT_EQ(d.Waals_Radius, h.Waals_Radius);
    EXPECT_EQ(d.Atomic_Volume, h.Atomic_Volume);
    EXPECT_EQ(d.OXID, h.OXID);
    EXPECT_EQ(d.RION, h.RION);
}

// Lookups that return one real: routine, symbol, expected value.
using Real_Lookup = void (*)(std::string_view, float&);
struct Lookup_Case {
    const char* routine;
    Real_Lookup lookup;
    const char* symbol;
    float expected;
};

TEST_F(ElementTable, LookupsBySymbolWithTheirKeysAndDefaults) {
    const std::vector<Lookup_Case> cases = {
        {"weight", Element_Weight_From_Symbol, "Fe", 55.847f},
        {"weight", Element_Weight_From_Symbol, "FE", 55.847f},
        {"weight", Element_Weight_From_Symbol, "fe", 55.847f},
        {"weight", Element_Weight_From_Symbol, "Fe3+", 55.847f},
        {"weight", Element_Weight_From_Symbol, "C1", 0.0f},     // plain key keeps the digit
        {"weight", Element_Weight_From_Symbol, "C", 12.011f},   // one character: blank-padded
        {"weight", Element_Weight_From_Symbol, "Ze", 0.0f},
        {"weight", Element_Weight_From_Symbol, "", 0.0f},
        {"volume", Element_Atomic_Volume, "Cs", 70.0f},
        {"volume", Element_Atomic_Volume, "Tc", 0.0f},
        {"volume", Element_Atomic_Volume, "K+", 0.0f},          // plain key: "K+" is no symbol
        {"covalent", Element_Covalent_Radius, "C1", 0.77f},
        {"covalent", Element_Covalent_Radius, "Xx", 1.4f},
        {"covalent", Element_Covalent_Radius, "Yb", 0.0f},      // entry exists with radius 0
        {"covalent", Element_Covalent_Radius, "D", 0.32f},
        {"covalent", Element_Covalent_Radius, "O_", 0.73f},
        {"covalent", Element_Covalent_Radius, "Cu+2", 1.17f},
        {"coherent", Element_Coherent_Length, "H", -0.3739f},
        {"coherent", Element_Coherent_Length, "D", 0.6671f},
        {"coherent", Element_Coherent_Length, "Ze", 0.0f},
        {"coherent", Element_Coherent_Length, "Po", 0.0f},
        {"coherent", Element_Coherent_Length, "Bs", 0.665f},
        {"coherent", Element_Coherent_Length, "Fe2+", 0.945f},
        {"coherent", Element_Coherent_Length, "Qq", 0.0f},
        {"incoherent", Element_Incoherent_Cross_Section, "H1", 80.26f},
        {"incoherent", Element_Incoherent_Cross_Section, "Dy", 54.4f},
        {"incoherent", Element_Incoherent_Cross_Section, "Qq", 0.0f},
        {"absorption", Element_Absorption_Cross_Section, "Gd", 49700.0f},
        {"absorption", Element_Absorption_Cross_Section, "B", 767.0f},
        {"absorption", Element_Absorption_Cross_Section, "Qq", 0.0f},
    };
    for (const Lookup_Case& c : cases) {
        float result = -99.0f;
        c.lookup(c.symbol, result);
        EXPECT_EQ(result, c.expected) << c.routine << " of \"" << c.symbol << "\"";
    }
}

TEST_F(ElementTable, IonicRadiusByOxidationState) {
    struct Case {
        const char* symbol;
        int state;
        float expected;
    };
    const std::vector<Case> cases = {
        {"Fe", 3, 0.64f}, {"Fe", 4, 0.0f},   {"C", -4, 0.15f},  {"N", 2, 0.0f},  {"N", 5, 0.11f},
        {"O2-", -2, 1.4f}, {"Mn", 7, 0.46f}, {"Xx", 2, 0.0f},   {"He", 0, 0.0f}, {"Fe", 0, 0.0f},
        {"H", -1, 2.08f},  {"Cu+2", 2, 0.69f},
    };
    for (const Case& c : cases) {
        float radius = -99.0f;
        Element_Ionic_Radius(c.symbol, c.state, radius);
        EXPECT_EQ(radius, c.expected) << c.symbol << " " << c.state;
    }
}

TEST_F(ElementTable, AtomLabelToSymbolAndAtomicNumber) {
    struct Case {
        const char* label;
        const char* symbol;
        int z;   // -7: left as the caller gave it
    };
    const std::vector<Case> cases = {
        {"Ca2+", "Ca", 20}, {"C1", "C", 6},   {"D1", "D", 1},    {"Bs", "Bs", 5},   {"Xx1", "Xx", -7},
        {"FE1", "Fe", 26},  {"fe", "Fe", 26}, {"Fe3+", "Fe", 26}, {"O1", "O", 8},   {"O-", "O", 8},
        {"Cl", "Cl", 17},   {"C12", "C", 6},  {"O", "O", 8},     {" O1", " o", -7}, {"Ow", "Ow", -7},
        {"S.", "S", 16},    {"", "", -7},     {"Ze", "Ze", 1},
    };
    for (const Case& c : cases) {
        std::string symbol = "junk";
        int z = -7;
        Element_Z_From_Label(c.label, symbol, &z);
        EXPECT_EQ(symbol, c.symbol) << '"' << c.label << '"';
        EXPECT_EQ(z, c.z) << '"' << c.label << '"';
    }
}

TEST_F(ElementTable, LabelWithoutAtomicNumberDoesNotLoadTheTable) {
    std::string symbol;
    Element_Z_From_Label("Ca2+", symbol);
    EXPECT_EQ(symbol, "Ca");
    EXPECT_TRUE(CHEM_INFO.empty());
}

TEST_F(ElementTable, LabelIntoAOneCharacterSymbolKeepsTheFirstCharacter) {
    // The key is then made of that one character: "Fe" read into one character is fluorine.
    std::string symbol;
    int z = 0;
    Element_Z_From_Label("Fe", symbol, &z, 1);
    EXPECT_EQ(symbol, "F");
    EXPECT_EQ(z, 9);
    Element_Z_From_Label("Fe", symbol, &z, 8);   // a longer text is blank-padded
    EXPECT_EQ(symbol, "Fe");
    EXPECT_EQ(z, 26);
}

TEST_F(ElementTable, FillRefillAndRelease) {
    Free_Element_Table();   // releasing a table that is not loaded does nothing
    EXPECT_TRUE(CHEM_INFO.empty());

    float weight = 0.0f;
    Element_Weight_From_Symbol("Fe", weight);   // the first lookup loads the table
    ASSERT_EQ(CHEM_INFO.size(), 108u);
    EXPECT_EQ(weight, 55.847f);

    const Element_Data_Type* storage = CHEM_INFO.data();
    CHEM_INFO[25].Atomic_Weight = 1.0f;
    CHEM_INFO[25].Symbol = "XX";
    CHEM_INFO[0].OXID = {9, 9, 9, 9, 9};
    Fill_Element_Table();
    EXPECT_EQ(CHEM_INFO.data(), storage);   // allocated once
    EXPECT_EQ(entry(26).Atomic_Weight, 55.847f);
    EXPECT_EQ(entry(26).Symbol, "FE");
    EXPECT_EQ(entry(1).OXID, (std::array<int, 5>{-1, 1, 0, 0, 0}));

    Free_Element_Table();
    EXPECT_TRUE(CHEM_INFO.empty());
    EXPECT_EQ(CHEM_INFO.capacity(), 0u);
    float b = 0.0f;
    Element_Coherent_Length("D", b);   // a lookup after a release loads the table again
    EXPECT_EQ(CHEM_INFO.size(), 108u);
    EXPECT_EQ(b, 0.6671f);
}

// The ready flag a reader tests before it uses the table: up after a fill, down after a release
// and when the table was emptied by hand, so that the reader fills it again.
TEST_F(ElementTable, ReadyFlagFollowsFillReleaseAndEmptying) {
    EXPECT_FALSE(Element_Table_Ready());
    Fill_Element_Table();
    EXPECT_TRUE(Element_Table_Ready());
    CHEM_INFO.clear();
    EXPECT_FALSE(Element_Table_Ready());
    Fill_Element_Table();
    EXPECT_TRUE(Element_Table_Ready());
    Free_Element_Table();
    EXPECT_FALSE(Element_Table_Ready());
}

TEST_F(ElementTable, RefillOfATableOfTheWrongSizeRestoresAllRows) {
    Fill_Element_Table();
    CHEM_INFO.resize(3);
    Fill_Element_Table();
    ASSERT_EQ(CHEM_INFO.size(), 108u);
    EXPECT_EQ(entry(108).Symbol, "D");
}

TEST_F(ElementTable, TableThatCannotBeAllocatedGivesTheDefaults) {
    test_support::Allocations_Before_Failure = 0;
    float radius = 0.0f;
    Element_Covalent_Radius("Fe", radius);
    EXPECT_TRUE(CHEM_INFO.empty());
    EXPECT_EQ(radius, 1.4f);
    Element_Covalent_Radius("Fe", radius);   // storage available again: loads
    EXPECT_EQ(radius, 1.17f);
}

}  // namespace
