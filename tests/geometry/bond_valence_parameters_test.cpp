// Parameters of species pairs: bond-valence d0 and b, Morse-type energy parameters, user lines,
// absent species and pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/geometry/bond_valence.hpp"

namespace {

using namespace LTMD_Bond_Valence;
namespace BV_Data = LTMD_Bond_Valence_Data;

// One atom given as element symbol and signed charge. The tests look species up by the symbol
// built from the two, in upper case with the sign written out: {"Fe", 3} becomes "FE+3" and {"O",
// -2} becomes "O-2".
struct Ion {
    const char* chem;
    float charge;
};

// A list with one atom per ion and its species set up.
Bond_Valence_Atom_List_Type species_of(const std::vector<Ion>& ions) {
    Bond_Valence_Atom_List_Type list;
    Allocate_Bond_Valence_Atom_List(int(ions.size()), list);
    for (std::size_t i = 0; i < ions.size(); ++i) {
        // The position makes the label differ from atom to atom: Fe and O in that order give "Fe1"
        // and "O2".
        list.Atoms[i].Label = std::string(ions[i].chem) + std::to_string(i + 1);
        list.Atoms[i].Chem_Symbol = ions[i].chem;
        list.Atoms[i].Charge = ions[i].charge;
        list.Atoms[i].Multiplicity = 1;
        list.Atoms[i].Occ = 1;
    }
    // Runs last because it builds the species from the atoms filled in above. The resulting
    // species order is not the order of the ions, which is why the tests find indices by symbol.
    Set_Species_From_Atoms(list);
    return list;
}

// Returns the one-based position of an exact, case-sensitive match, or 0 when the symbol is
// absent. Callers subtract 1 to index the pair values, so an absent symbol would give -1; ask only
// for species the list holds.
int species(const Bond_Valence_Atom_List_Type& list, const std::string& symbol) {
    for (int s = 0; s < list.Species_Count; ++s)
        if (list.Species_Symbols[std::size_t(s)] == symbol) return s + 1;
    return 0;
}

// The list only turns symbols into indices; the value comes from pair data kept outside it. The
// answer is therefore meaningful only if the last set-up ran on a list with the same species
// order.
float d0(const Bond_Valence_Atom_List_Type& l, const char* p, const char* q) {
    return Pair_BV_d0(species(l, p) - 1, species(l, q) - 1);
}
float b0(const Bond_Valence_Atom_List_Type& l, const char* p, const char* q) {
    return Pair_BV_B0(species(l, p) - 1, species(l, q) - 1);
}
// The reference number shows where a pair's values came from: the tests expect 0 both for a pair
// never filled and for one given by a user line.
int ref(const Bond_Valence_Atom_List_Type& l, const char* p, const char* q) {
    return Pair_Reference(species(l, p) - 1, species(l, q) - 1);
}

// The error flag and message are global and a successful set-up does not reset them, so they are
// cleared on both sides of each test. Pair values are not reset here; each test runs its own
// set-up before reading them.
class PairParameters : public ::testing::Test {
protected:
    void SetUp() override { Clear_Bond_Valence_Error(); }
    void TearDown() override { Clear_Bond_Valence_Error(); }
};

TEST_F(PairParameters, TabulatedPairsBothWays) {
    const auto list = species_of({{"Fe", 3}, {"Ti", 4}, {"O", -2}, {"S", -2}});
    Set_Bond_Valence_Tables(list);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    // Brown & Altermatt (1985) and Brese & O'Keeffe (1991) values of the table.
    EXPECT_FLOAT_EQ(d0(list, "FE+3", "O-2"), 1.759f);
    // The same pair asked for in the opposite order must give the same value, so a set-up has to
    // store both directions.
    EXPECT_FLOAT_EQ(d0(list, "O-2", "FE+3"), 1.759f);
    EXPECT_FLOAT_EQ(d0(list, "TI+4", "O-2"), 1.815f);
    EXPECT_FLOAT_EQ(d0(list, "FE+3", "S-2"), 2.149f);
    // An untouched pair also has b = 0.37, so this value alone does not show a table hit; the
    // reference 5 checked below for the same pair does.
    EXPECT_FLOAT_EQ(b0(list, "TI+4", "S-2"), 0.37f);
    EXPECT_EQ(ref(list, "FE+3", "O-2"), 1);
    EXPECT_EQ(ref(list, "S-2", "TI+4"), 5);
    // Pairs of like charges keep the values of the allocation.
    EXPECT_FLOAT_EQ(d0(list, "FE+3", "FE+3"), 0.0f);
    EXPECT_FLOAT_EQ(b0(list, "FE+3", "TI+4"), 0.37f);
    EXPECT_EQ(ref(list, "O-2", "S-2"), 0);
    // A complete run releases the table it read.
    EXPECT_TRUE(BV_Data::Bond_Valence_Table.empty());
}

TEST_F(PairParameters, SoftParametersFallBackPairByPair) {
    const auto list = species_of({{"Fe", 3}, {"O", -2}, {"S", -2}});
    // The two empty optionals stand for the number of user lines and the lines themselves; the
    // last argument asks for the table with cut-offs first.
    Set_Bond_Valence_Tables(list, std::nullopt, std::nullopt, true);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    // The table with cut-offs has FE+3-O-2 ...
    EXPECT_FLOAT_EQ(d0(list, "FE+3", "O-2"), 1.73154f);
    EXPECT_FLOAT_EQ(b0(list, "FE+3", "O-2"), 0.39f);
    EXPECT_EQ(ref(list, "FE+3", "O-2"), 33);
    // ... but no FE+3-S-2, which comes from the bond-valence table.
    EXPECT_FLOAT_EQ(d0(list, "FE+3", "S-2"), 2.149f);
    // Reference 1, against 33 for the oxygen pair of the same cation, shows that the choice of
    // table is made for each pair and not once for the cation.
    EXPECT_EQ(ref(list, "FE+3", "S-2"), 1);
    EXPECT_TRUE(BV_Data::Bond_Valence_Cutoff_Table.empty());
}

TEST_F(PairParameters, AbsentSpeciesAndPairsAreRefused) {
    struct Case {
        const char* name;
        std::vector<Ion> ions;
        bool soft;
        std::string message;
    };
    // The wording tells the causes apart. When the anion is known but its entry for this cation is
    // empty, the message also names the cation; when the anion itself is unknown, it names the
    // anion alone. The selenium case is refused only after both tables have been tried.
    const std::vector<Case> cases = {
        {"cation without a row", {{"Zz", 1}, {"O", -2}}, false, " Cation not found on the internal list: ZZ+1"},
        {"entry without a parameter", {{"Fe", 3}, {"Br", -1}}, false,
         " Anion not found on the internal list: BR-1 for the cation FE+3"},
        {"entry without a parameter in either table", {{"Fe", 3}, {"Se", -2}}, true,
         " Anion not found on the internal list: SE-2 for the cation FE+3"},
        {"anion outside the list", {{"Fe", 3}, {"C", -4}}, false, " Anion not found on the internal list: C-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Bond_Valence_Error();
        const auto list = species_of(c.ions);
        // Building the species can raise the same global flag, so it is checked here to make sure
        // that a later error comes from the table set-up.
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        // The plain cases pass an empty optional instead of false, which also covers the default
        // of that argument.
        Set_Bond_Valence_Tables(list, std::nullopt, std::nullopt, c.soft ? std::optional<bool>(true) : std::nullopt);
        EXPECT_TRUE(Bond_Valence_Error);
        EXPECT_EQ(Bond_Valence_Error_Message, c.message);
        // An error return leaves the tables filled.
        EXPECT_FALSE(BV_Data::Bond_Valence_Table.empty());
    }
    Clear_Bond_Valence_Error();
    // A default-constructed list has no species. Both set-ups must refuse it with the same
    // message.
    Bond_Valence_Atom_List_Type none;
    Set_Bond_Valence_Tables(none);
    EXPECT_EQ(Bond_Valence_Error_Message, " The number of different species is zero, tables cannot be set");
    Clear_Bond_Valence_Error();
    Set_Bvel_Tables(none);
    EXPECT_EQ(Bond_Valence_Error_Message, " The number of different species is zero, tables cannot be set");
}

TEST_F(PairParameters, UserLinesHoldWhereverTheirCationStands) {
    // AX+1 has no row and sorts before FE+3: the lines are applied once after the pass, so the
    // line for FE+3-O-2 overrides the table whatever the order of the cations.
    const auto list = species_of({{"Fe", 3}, {"Ax", 1}, {"Ti", 4}, {"O", -2}});
    ASSERT_EQ(list.Species_Symbols, (std::vector<std::string>{"AX+1", "FE+3", "TI+4", "O-2"}));
    // The lines cover the accepted forms: anion before cation, mixed case, an empty line that is
    // skipped, letters trailing the charge ("ax+1xyz" is read as AX+1), repeated spaces, and a
    // missing b, which takes the default.
    const std::vector<std::string> lines = {"O-2 Fe+3 1.700 0.40", "", "ax+1xyz   o-2   1.5"};
    Set_Bond_Valence_Tables(list, int(lines.size()), lines);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    EXPECT_FLOAT_EQ(d0(list, "FE+3", "O-2"), 1.700f);
    EXPECT_FLOAT_EQ(b0(list, "O-2", "FE+3"), 0.40f);
    // Overriding a tabulated pair also drops its table reference, from 1 to 0.
    EXPECT_EQ(ref(list, "FE+3", "O-2"), 0);
    EXPECT_FLOAT_EQ(d0(list, "AX+1", "O-2"), 1.5f);
    EXPECT_FLOAT_EQ(b0(list, "AX+1", "O-2"), Default_User_B0);
    EXPECT_FLOAT_EQ(d0(list, "TI+4", "O-2"), 1.815f);

    // An absent cation that no line covers is still refused.
    Clear_Bond_Valence_Error();
    const std::vector<std::string> fe_only = {"Fe+3 O-2 1.7"};
    // This line covers only FE+3, so AX+1 is left with neither a row nor a line.
    Set_Bond_Valence_Tables(list, 1, fe_only);
    EXPECT_EQ(Bond_Valence_Error_Message, " Cation not found on the internal list: AX+1");
    // An absent pair likewise, and a line for it fills it.
    Clear_Bond_Valence_Error();
    const auto bromide = species_of({{"Fe", 3}, {"Br", -1}});
    // A valid line for another pair must not count as covering the missing one.
    const std::vector<std::string> unrelated = {"FE+3 FE+3 2.0"};
    Set_Bond_Valence_Tables(bromide, 1, unrelated);
    EXPECT_EQ(Bond_Valence_Error_Message, " Anion not found on the internal list: BR-1 for the cation FE+3");
    Clear_Bond_Valence_Error();
    const std::vector<std::string> covering = {"BR-1 FE+3 2.35 0.37"};
    Set_Bond_Valence_Tables(bromide, 1, covering);
    EXPECT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    EXPECT_FLOAT_EQ(d0(bromide, "FE+3", "BR-1"), 2.35f);
}

TEST_F(PairParameters, UserLineChecks) {
    const auto list = species_of({{"Fe", 3}, {"Ti", 4}, {"O", -2}, {"F", -1}});
    struct Case {
        std::string line;
        // These messages start without the leading space that the set-up messages carry; the
        // comparison is exact.
        std::string message;  // empty: accepted
    };
    // Two cations are accepted but two anions are not. A line needs both species and d0, while
    // words after the fifth are ignored. A species with the wrong charge, such as Fe+2 in a list
    // holding FE+3, counts as absent.
    const std::vector<Case> cases = {
        {"Ti+4 Fe+3 2.5 0.3", ""},  // two cations are accepted
        {"O-2 F-1 1.5", "One of the given cations is not found in the atom list"},
        {"Fe+3 O-2", "Cation-Anion D0,b parameters must be provided"},
        {"Fe+3", "Cation-Anion D0,b parameters must be provided"},
        {"Fe+2 O-2 1.7", "The given Cation or Anion cannot be found in the atom list"},
        {"Fe+3 O-2 d0", "Cation-Anion D0,b parameters must be numbers: Fe+3 O-2 d0"},
        {"Fe+3 O-2 1.7 0", "Cation-Anion D0,b parameters must be positive: Fe+3 O-2 1.7 0"},
        {"Fe+3 O-2 1.7 0.37 extra words beyond five", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The tables are set again for each case, so that no pair value from an earlier line
        // survives into the next one.
        Set_Bond_Valence_Tables(list);
        ASSERT_FALSE(Bond_Valence_Error);
        // A good line always comes first, so the check below can show that a failure on the second
        // line does not undo the first.
        const std::vector<std::string> lines = {"Fe+3 F-1 1.6 0.36", c.line};
        Set_User_Bond_Valence_Parameters(list, 2, lines);
        EXPECT_EQ(Bond_Valence_Error_Message, c.message);
        EXPECT_EQ(Bond_Valence_Error, !c.message.empty());
        EXPECT_FLOAT_EQ(d0(list, "F-1", "FE+3"), 1.6f);  // the line before keeps its effect
        Clear_Bond_Valence_Error();
    }
    Set_Bond_Valence_Tables(list);
    const std::vector<std::string> one = {"Fe+3 O-2 1.7"};
    Set_User_Bond_Valence_Parameters(list, 3, one);  // a count beyond the lines given
    EXPECT_TRUE(Bond_Valence_Error);
    Clear_Bond_Valence_Error();
    // Five numbers follow the species where six are needed; the complete line in a later test has
    // Nc, R0, cut-off, D0, Rmin and alpha in that order.
    const std::vector<std::string> bvel = {"Fe+3 O-2 5.7 1.7 5.0 1.6 1.8"};
    Set_Bvel_Tables(list, std::nullopt, std::nullopt, true);
    // Whatever the set-up reported is dropped, so the message checked below can only come from the
    // user line.
    Clear_Bond_Valence_Error();
    Set_User_Bvel_Parameters(list, 1, bvel);
    EXPECT_EQ(Bond_Valence_Error_Message, "Cation-Anion {Nc,R0,D0,Rmin,alpha} parameters must be provided");
}

TEST_F(PairParameters, EnergyParametersCopiedFromTheCationTable) {
    const auto list = species_of({{"Fe", 3}, {"Li", 1}, {"O", -2}});
    Set_Bvel_Tables(list);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    // Zero-based indices, as the pair accessors expect; the lookup itself counts from one.
    const int fe = species(list, "FE+3") - 1, o = species(list, "O-2") - 1, li = species(list, "LI+1") - 1;
    // Row FE+3 of the energy cation table, bit for bit.
    EXPECT_EQ(Pair_Bvel_Nc(fe, o), 5.733f);
    EXPECT_EQ(Pair_Bvel_R0(o, fe), 1.7084f);
    EXPECT_EQ(Pair_Bvel_Cutoff(fe, o), 5.0f);
    EXPECT_EQ(Pair_Bvel_D0(fe, o), 1.66681f);
    EXPECT_EQ(Pair_Bvel_Rmin(fe, o), 1.86647f);
    EXPECT_EQ(Pair_Bvel_Alpha(fe, o), 2.380952f);
    EXPECT_EQ(Pair_Reference(o, fe), 33);
    EXPECT_EQ(Pair_Bvel_D0(li, o), 0.98816f);
    // Two cations have no energy parameters, so the depth stays at zero.
    EXPECT_EQ(Pair_Bvel_D0(fe, li), 0.0f);
    EXPECT_TRUE(BV_Data::Bvel_Cation_Table.empty());

    Clear_Bond_Valence_Error();
    const auto fluoride = species_of({{"Fe", 3}, {"F", -1}});
    Set_Bvel_Tables(fluoride);
    EXPECT_EQ(Bond_Valence_Error_Message, " Anion not found on the internal list: F-1");
}

TEST_F(PairParameters, SoftEnergyParametersDerived) {
    const auto list = species_of({{"Fe", 3}, {"O", -2}});
    Set_Bvel_Tables(list, std::nullopt, std::nullopt, true);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    const int fe = species(list, "FE+3") - 1, o = species(list, "O-2") - 1;
    // Softness-sensitive parameters of FE+3 (row 43 of the table with cut-offs, transition
    // metal, n = 4, softness 0.08271) with O-2 (n = 2, softness 0.14752).
    const double r0 = 1.73154, b = 0.39;
    // With these numbers the softness difference is 0.06481, the factor 0.93331 and the first term
    // 1.61606. The logarithm of 3/5 is negative, so subtracting it adds 0.19922 and gives about
    // 1.81528.
    const double rmin = (0.9185 + 0.2285 * std::abs(0.08271 - 0.14752)) * r0 - b * std::log(3.0 / 5.0);
    // The charges 3 and 2 and the quantum numbers 4 and 2 enter as square roots of their products;
    // the depth comes to about 1.0449.
    const double depth = 14.4 * std::sqrt(3.0 * 2.0) * b * b / (std::sqrt(4.0 * 2.0) * rmin);
    // The expected value is worked out in double precision while the stored one is a float, so a
    // small relative tolerance replaces equality.
    EXPECT_NEAR(Pair_Bvel_Rmin(fe, o), rmin, 2e-6 * rmin);
    EXPECT_NEAR(Pair_Bvel_D0(o, fe), depth, 2e-6 * depth);
    // Alpha is the inverse of b: 1 / 0.39 is about 2.5641.
    EXPECT_NEAR(Pair_Bvel_Alpha(fe, o), 1 / b, 1e-5);
    EXPECT_FLOAT_EQ(Pair_Bvel_Nc(fe, o), 5.0f);
    EXPECT_FLOAT_EQ(Pair_Bvel_Cutoff(fe, o), 5.0f);
    EXPECT_EQ(Pair_Reference(fe, o), 33);
    EXPECT_TRUE(BV_Data::Ion_Data_Table.empty());

    // Anions whose ion row carries no values (I-1, N-3) or that have no row (P-3) are refused,
    // and so is a cation without values in the ion table (AG+1), whose principal quantum number
    // would be 0.
    struct Refused {
        Ion cation, anion;
        std::string message;
    };
    // Each refused ion is paired with FE+3 or O-2, which the set-up above accepted, so the message
    // must point at the other one.
    for (const Refused& r : {Refused{{"Fe", 3}, {"I", -1}, " Anion not found on the internal list: I-1"},
                             Refused{{"Fe", 3}, {"N", -3}, " Anion not found on the internal list: N-3"},
                             Refused{{"Fe", 3}, {"P", -3}, " Anion not found on the internal list: P-3"},
                             Refused{{"Ag", 1}, {"O", -2}, " Cation not found on the internal list: AG+1"}}) {
        Clear_Bond_Valence_Error();
        const auto other = species_of({r.cation, r.anion});
        Set_Bvel_Tables(other, std::nullopt, std::nullopt, true);
        EXPECT_EQ(Bond_Valence_Error_Message, r.message);
    }
}

TEST_F(PairParameters, EnergyLinesFillARowWithoutValues) {
    // TI+4 keeps its key in the energy cation table with no values: absent, so a line must
    // give its pair; FE+3 comes from the table.
    const auto list = species_of({{"Fe", 3}, {"Ti", 4}, {"O", -2}});
    Set_Bvel_Tables(list);
    EXPECT_EQ(Bond_Valence_Error_Message, " Cation not found on the internal list: TI+4");
    // A flag raised before the call stays raised after a successful one.
    Set_Bond_Valence_Error("an earlier failure");
    const std::vector<std::string> lines = {"Ti+4 O-2 6.0 1.8 5.5 1.5 1.9 2.2"};
    Set_Bvel_Tables(list, 1, lines);
    EXPECT_TRUE(Bond_Valence_Error);
    EXPECT_EQ(Bond_Valence_Error_Message, "an earlier failure");
    const int ti = species(list, "TI+4") - 1, o = species(list, "O-2") - 1, fe = species(list, "FE+3") - 1;
    // The flag is still raised, so the pair values are what shows that the call succeeded. The six
    // numbers all differ, so two fields swapped while reading the line would be noticed.
    EXPECT_FLOAT_EQ(Pair_Bvel_Nc(o, ti), 6.0f);
    EXPECT_FLOAT_EQ(Pair_Bvel_R0(ti, o), 1.8f);
    EXPECT_FLOAT_EQ(Pair_Bvel_Cutoff(ti, o), 5.5f);
    EXPECT_FLOAT_EQ(Pair_Bvel_D0(ti, o), 1.5f);
    EXPECT_FLOAT_EQ(Pair_Bvel_Rmin(ti, o), 1.9f);
    EXPECT_FLOAT_EQ(Pair_Bvel_Alpha(ti, o), 2.2f);
    EXPECT_EQ(Pair_Reference(ti, o), 0);
    // The line for TI+4 leaves the tabulated FE+3 pair as it was.
    EXPECT_EQ(Pair_Bvel_D0(fe, o), 1.66681f);
}

// The set-ups read the constant tables: entries changed by hand in the shared tables change no
// pair, and a complete set-up still releases the shared tables.
TEST_F(PairParameters, SetUpsReadTheConstantTablesNotTheSharedOnes) {
    const auto list = species_of({{"Fe", 3}, {"O", -2}});
    const int fe = species(list, "FE+3") - 1, o = species(list, "O-2") - 1;
    struct Pairs {
        float bv_d0, bv_b0, nc, rmin, depth;
    };
    // Reads the pair values at the moment of the call, so one copy can be taken before the shared
    // tables are changed and another after.
    const auto pairs = [&] {
        return Pairs{Pair_BV_d0(fe, o), Pair_BV_B0(fe, o), Pair_Bvel_Nc(fe, o), Pair_Bvel_Rmin(fe, o), Pair_Bvel_D0(fe, o)};
    };
    // Both set-ups run because the compared values come from both: d0 and b from the first, Nc,
    // Rmin and depth from the second.
    const auto set_up = [&](bool soft) {
        const std::optional<bool> s = soft ? std::optional<bool>(true) : std::nullopt;
        Set_Bond_Valence_Tables(list, std::nullopt, std::nullopt, s);
        Set_Bvel_Tables(list, std::nullopt, std::nullopt, s);
        EXPECT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    };
    // A complete set-up has emptied the shared tables it uses, so they are filled again before
    // being changed. If a set-up read them, the plain run would show d0 = 3 and Nc raised by 1,
    // and the soft run b = 0.5 instead of 0.39.
    const auto change_shared_tables = [] {
        BV_Data::Fill_Ion_Data_Table();
        BV_Data::Fill_Bvel_Cation_Table();
        BV_Data::Fill_Bond_Valence_Table();
        BV_Data::Fill_Bond_Valence_Cutoff_Table();
        for (auto& r : BV_Data::Ion_Data_Table) r.Softness += 1.0f;
        for (auto& r : BV_Data::Bvel_Cation_Table) r.Nc += 1.0f;
        for (auto& r : BV_Data::Bond_Valence_Table) r.R0.fill(3.0f);
        for (auto& r : BV_Data::Bond_Valence_Cutoff_Table) r.B.fill(0.5f);
    };
    for (const bool soft : {false, true}) {
        SCOPED_TRACE(soft ? "soft" : "plain");
        set_up(soft);
        const Pairs plain = pairs();
        change_shared_tables();
        set_up(soft);
        const Pairs after = pairs();
        // Both runs do the same arithmetic on the same constants, so exact equality is required
        // even for the derived values.
        EXPECT_EQ(after.bv_d0, plain.bv_d0);
        EXPECT_EQ(after.bv_b0, plain.bv_b0);
        EXPECT_EQ(after.nc, plain.nc);
        EXPECT_EQ(after.rmin, plain.rmin);
        EXPECT_EQ(after.depth, plain.depth);
        EXPECT_TRUE(BV_Data::Bond_Valence_Table.empty());
        // Only the tables belonging to the current mode must be empty. The energy cation table is
        // checked after a plain run, the cut-off and ion tables after a soft one, and the
        // bond-valence table after both.
        EXPECT_TRUE(BV_Data::Bvel_Cation_Table.empty() || soft);
        EXPECT_TRUE(BV_Data::Bond_Valence_Cutoff_Table.empty() || !soft);
        EXPECT_TRUE(BV_Data::Ion_Data_Table.empty() || !soft);
        // The tables filled by hand that this mode does not release are emptied here, so they
        // reach neither the next pass nor another test that expects empty tables.
        for (auto* free : {BV_Data::Free_Ion_Data_Table, BV_Data::Free_Bvel_Cation_Table,
                           BV_Data::Free_Bond_Valence_Table, BV_Data::Free_Bond_Valence_Cutoff_Table})
            free();
    }
}

}  // namespace
