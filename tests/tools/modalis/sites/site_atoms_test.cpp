/*
 * Checks how a site's atoms are generated from a space group and how listed atoms are traced back
 * to the first. The usual path loads the working group into State(), fills a site by
 * Generate_Site_Atoms or Set_Site, and reads the tables left there. Operator texts are parsed back
 * into matrices and applied to atom 1, so they are compared by effect as well as by spelling.
 * Sites are numbered from 1 while the tables start at 0, so site 7 is read at index 6.
 * Out-of-range input has to end in Fatal_End.
 */
#include "tools/modalis/sites/site_analysis.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/space_group_operators.hpp"
#include "tests/tools/modalis/sites/site_fixture.hpp"

namespace {

using namespace Modalis;
using Site_Test::Apply;
using Site_Test::Distance;
using Site_Test::Is_Translation;
using Site_Test::Load_Working_Group;

class SiteAtoms : public Site_Test::Site_Fixture {};

// The operator of an "x,y,z" text.
void Read_Op(const std::string& text, Mat3<int>& r, Vec3<float>& t) {
    LTMD_Space_Group_Operations::Read_Operator_Text(text, 1, r, &t);
    // ASSERT leaves only this helper, so the caller goes on with r and t; callers pass them
    // zeroed, and the failure is already recorded.
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << text;
}

// Number of distinct images of x under the working group, modulo the lattice.
int Distinct_Images(const Vec3<float>& x) {
    std::vector<Vec3<float>> images;
    // Num_Ops leaves out the centring copies while Is_Translation accepts centring vectors, so the
    // count is that of the primitive cell. For P 21/c at the origin the four operators give
    // (0,0,0) and (0,1/2,1/2) twice each, hence 2.
    for (int n = 0; n < State().Num_Ops; ++n) {
        const Vec3<float> y = Apply(State().Group_Rotations[std::size_t(n)], State().Group_Translations[std::size_t(n)], x);
        bool known = false;
        for (const auto& p : images) known = known || Is_Translation({p[0] - y[0], p[1] - y[1], p[2] - y[2]});
        if (!known) images.push_back(y);
    }
    return int(images.size());
}

struct Orbit_Case {
    const char* symbol;
    Vec3<float> x;
    // R -3 m shows both kinds: a general point gives 36 / 3 = 12, but (0.1, 0.2, 0.3) has y = 2x
    // and lies on a mirror, so 18 / 3 = 6.
    int atoms;
};

// General and special positions, primitive and centred lattices; the counts are those of the
// primitive cell (the multiplicity of International Tables divided by the lattice points).
const Orbit_Case Orbit_Cases[] = {
    {"P 21/c", {0.1f, 0.2f, 0.3f}, 4},        {"P 21/c", {0.0f, 0.0f, 0.0f}, 2},
    {"P 2 3", {0.1f, 0.2f, 0.3f}, 12},        {"C 2/m", {0.1f, 0.2f, 0.3f}, 4},
    {"C 2/m", {0.25f, 0.25f, 0.0f}, 2},       {"I 41/a m d", {0.1f, 0.2f, 0.3f}, 16},
    {"R -3 m", {0.11f, 0.23f, 0.37f}, 12},       {"F m -3 m", {0.11f, 0.23f, 0.37f}, 48},
    {"F m -3 m", {0.25f, 0.25f, 0.25f}, 2},   {"P 63/m m c", {1.0f / 3, 2.0f / 3, 0.25f}, 2},
    {"P n m a", {0.1f, 0.25f, 0.3f}, 4},         {"R -3 m", {0.1f, 0.2f, 0.3f}, 6},
};

TEST_F(SiteAtoms, OrbitsAreGeneratedOnceModuloTheLatticeWithTheirOperators) {
    for (const Orbit_Case& c : Orbit_Cases) {
        for (const bool keep_in_cell : {false, true}) {
            SCOPED_TRACE(std::string(c.symbol) + (keep_in_cell ? " keep in cell" : " as generated"));
            Load_Working_Group(c.symbol);
            Generate_Site_Atoms(keep_in_cell, "Fe", c.x, 1);
            const int na = State().Site_Atom_Count[0];
            EXPECT_EQ(na, c.atoms);
            EXPECT_EQ(na, Distinct_Images(c.x));
            const auto& p = State().Site_Positions[0];
            EXPECT_EQ(p[0], c.x);
            EXPECT_EQ(State().Site_Op_Pair_Text[0][0], "(x,y,z)");
            EXPECT_EQ(State().Site_Op_Text[0][0], "x,y,z");
            for (int a = 0; a < na; ++a) {
                const std::size_t i = std::size_t(a);
                EXPECT_EQ(State().Site_Labels[0][i], "Fe_" + std::to_string(a + 1));
                for (int b = 0; b < a; ++b) {
                    const auto& q = p[std::size_t(b)];
                    // No two atoms may differ by a lattice translation; with the count checked
                    // above, a repeated atom cannot hide a missing one.
                    EXPECT_FALSE(Is_Translation({q[0] - p[i][0], q[1] - p[i][1], q[2] - p[i][2]})) << a << " " << b;
                }
                // The single operator of the table carries atom 1 onto the atom exactly.
                Mat3<int> r{};
                Vec3<float> t{};
                Read_Op(State().Site_Op_Text[0][i], r, t);
                EXPECT_LT(Distance(Apply(r, t, c.x), p[i]), 1e-5) << State().Site_Op_Text[0][i];
                EXPECT_EQ(State().Site_Op_Text[0][i].find(' '), std::string::npos);
                // The pair text names the group operator, with the cell shift when kept in the cell.
                const std::string& pair = State().Site_Op_Pair_Text[0][i];
                // The first ')' ends the operator: in "(-x,y+1/2,-z+1/2) + (1,0,0)" it stands at
                // 16, and substr(1, 15) gives the text without parentheses.
                const std::size_t close = pair.find(')');
                // Must stop here on npos, since pair.substr(close, 4) below would throw.
                ASSERT_NE(close, std::string::npos);
                Mat3<int> rn{};
                Vec3<float> tn{};
                Read_Op(pair.substr(1, close - 1), rn, tn);
                // Keeping an atom in the cell changes only the translation, so both texts must
                // have the same rotation.
                EXPECT_EQ(rn, r);
                // Atom 1 is the input position itself and its pair text is a plain (x,y,z), so it
                // takes the other branch even when atoms are kept in the cell.
                if (keep_in_cell && a > 0) {
                    EXPECT_EQ(pair.substr(close, 4), ") + ");
                    for (const float v : p[i]) {
                        EXPECT_GE(v, 0.0f);
                        EXPECT_LT(v, 1.0f);
                    }
                } else {
                    EXPECT_EQ(close + 1, pair.size());
                    EXPECT_LT(Distance(Apply(rn, tn, c.x), p[i]), 1e-5);  // R x + t, not reduced
                }
            }
        }
    }
}

TEST_F(SiteAtoms, TextsOfAKeptAtomShowTheCellShift) {
    Load_Working_Group("P 21/c");
    Generate_Site_Atoms(true, "O", {0.1f, 0.2f, 0.3f}, 1);
    bool seen = false;
    for (int a = 0; a < State().Site_Atom_Count[0]; ++a) {
        // Picks the atom by the start of its text, so the test does not depend on the order of the
        // operators.
        if (State().Site_Op_Pair_Text[0][std::size_t(a)].rfind("(-x,y+1/2,-z+1/2)", 0) != 0) continue;
        seen = true;  // (-0.1, 0.7, 0.2) is brought to (0.9, 0.7, 0.2)
        EXPECT_EQ(State().Site_Op_Pair_Text[0][std::size_t(a)], "(-x,y+1/2,-z+1/2) + (1,0,0)");
        EXPECT_EQ(State().Site_Op_Text[0][std::size_t(a)], "-x+1,y+1/2,-z+1/2");
        EXPECT_LT(Distance(State().Site_Positions[0][std::size_t(a)], {0.9f, 0.7f, 0.2f}), 1e-6);
    }
    // Without this the test would pass when no atom carried the operator.
    EXPECT_TRUE(seen);
}

TEST_F(SiteAtoms, LabelsCountWithoutLeadingBlanksAndTheLabelIsCutToFiveCharacters) {
    Load_Working_Group("P 2 3");
    Generate_Site_Atoms(false, "Mn", {0.1f, 0.2f, 0.3f}, 3);
    ASSERT_EQ(State().Site_Atom_Count[2], 12);
    EXPECT_EQ(State().Site_Labels[2][8], "Mn_9");
    EXPECT_EQ(State().Site_Labels[2][9], "Mn_10");
    EXPECT_EQ(State().Site_Labels[2][11], "Mn_12");
    Generate_Site_Atoms(false, "Oxygen", {0.0f, 0.0f, 0.0f}, 4);
    EXPECT_EQ(State().Site_Labels[3][0], "Oxyge_1");
}

TEST_F(SiteAtoms, BoundsOfTheTablesAreFatal) {
    Load_Working_Group("P -1");
    // Max_Sites is the last valid number and is stored at index Max_Sites - 1; the next one and 0
    // must be refused, as 0 would give index -1.
    Generate_Site_Atoms(false, "Fe", {0.1f, 0.2f, 0.3f}, Max_Sites);
    EXPECT_EQ(State().Site_Atom_Count[Max_Sites - 1], 2);
    Capture_Console();
    EXPECT_THROW(Generate_Site_Atoms(false, "Fe", {0.1f, 0.2f, 0.3f}, Max_Sites + 1), Fatal_End);
    EXPECT_THROW(Generate_Site_Atoms(false, "Fe", {0.1f, 0.2f, 0.3f}, 0), Fatal_End);
    // Set after the site number checks, and used with a valid site 1, so that the operator count
    // is the only reason left for Fatal_End.
    State().Num_Ops = Max_Ops + 1;
    EXPECT_THROW(Generate_Site_Atoms(false, "Fe", {0.1f, 0.2f, 0.3f}, 1), Fatal_End);
    const std::string console = Console_Text();
    EXPECT_NE(console.find(" => Site number 251 outside the limit of 250 sites"), std::string::npos);
    EXPECT_NE(console.find(" => The working group has 49 operators"), std::string::npos);
}

// A SUBL site: atoms listed in any order and outside the cell; each is reached from the first
// by one operator and a lattice translation, centring vectors included.
TEST_F(SiteAtoms, SublatticeAtomsAreReachedByOperatorAndTranslation) {
    struct Case {
        const char* symbol;
        std::vector<Vec3<float>> atoms;
    };
    const Case cases[] = {
        {"P 21/c", {{0.1f, 0.2f, 0.3f}, {1.1f, 0.3f, 0.8f}, {-0.1f, 0.8f, -0.3f}, {-0.1f, 0.7f, 0.2f}}},
        {"C 2/m", {{0.25f, 0.25f, 0.0f}, {0.25f, 0.75f, 0.0f}}},
        {"F m -3 m", {{0.25f, 0.25f, 0.25f}, {0.75f, 0.25f, 0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        Load_Working_Group(c.symbol);
        // Set_Site stores positions and the count but no texts, so the texts read below are to
        // come from Check_Site_Sublattice. The second P 21/c atom (1.1, 0.3, 0.8), for example, is
        // the glide image (0.1, 0.3, 0.8) moved by (1,0,0).
        Set_Site(7, c.atoms);
        Check_Site_Sublattice(7);
        for (std::size_t i = 0; i < c.atoms.size(); ++i) {
            // Sublattice_Found is indexed by atom only, so it has to be read before another site
            // is checked.
            EXPECT_TRUE(State().Sublattice_Found[i]);
            Mat3<int> r{};
            Vec3<float> t{};
            Read_Op(State().Site_Op_Text[6][i], r, t);
            EXPECT_LT(Distance(Apply(r, t, c.atoms[0]), c.atoms[i]), 1e-5) << State().Site_Op_Text[6][i];
            // The shift is expected for the first atom too, whereas Generate_Site_Atoms gives atom
            // 1 none.
            EXPECT_NE(State().Site_Op_Pair_Text[6][i].find(") + ("), std::string::npos);
        }
    }
    // (1/4,1/4,1/4) goes by the inversion to (-1/4,-1/4,-1/4), which is (3/4,1/4,1/4) less
    // (1,0,0) and the centring vector (0,1/2,1/2).
    EXPECT_EQ(State().Site_Op_Pair_Text[6][1], "(-x,-y,-z) + (1,1/2,1/2)");
}

TEST_F(SiteAtoms, SublatticeAtomOutsideTheOrbitIsFatalWithItsPosition) {
    Load_Working_Group("P -1");
    Set_Site(123, {{0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}});
    Capture_Console();
    EXPECT_THROW(Check_Site_Sublattice(123), Fatal_End);
    const std::string console = Console_Text();
    const std::string atom_line =
        " => The atom at (  0.5000  0.5000  0.5000) does not belong to the same sublattice as that of (  0.1000  "
        "0.2000  0.3000)";
    EXPECT_NE(console.find(atom_line), std::string::npos);
    EXPECT_NE(console.find(" => The program has finished with errors!"), std::string::npos);
    const std::vector<std::string> expected = {"", "", " Fatal error: analysis for site 123", atom_line};
    EXPECT_EQ(Result_Lines(), expected);
}

TEST_F(SiteAtoms, SublatticeBoundsAreFatal) {
    Load_Working_Group("P -1");
    Capture_Console();
    EXPECT_THROW(Check_Site_Sublattice(Max_Sites + 1), Fatal_End);
    // 49 atoms exceed the limit of 48, and 0 leaves no first atom to start the search from.
    State().Site_Atom_Count[0] = Max_Site_Atoms + 1;
    EXPECT_THROW(Check_Site_Sublattice(1), Fatal_End);
    State().Site_Atom_Count[0] = 0;
    EXPECT_THROW(Check_Site_Sublattice(1), Fatal_End);
    EXPECT_NE(Console_Text().find(" => Site 1 has 49 atoms (1 to 48 are allowed)"), std::string::npos);
}

// The stand-alone search over operators and centring translations finds atoms stored in the
// cell, with the translation that reduces the image.
TEST_F(SiteAtoms, OrbitOperatorsOfAtomsInTheCell) {
    for (const char* symbol : {"P 21/c", "C 2/m", "I 41/a m d", "F m -3 m"}) {
        SCOPED_TRACE(symbol);
        Load_Working_Group(symbol);
        // Atom 1 and the images of atom 1 under every centring translation, kept in the cell.
        Generate_Site_Atoms(true, "Cu", {0.1f, 0.2f, 0.3f}, 2);
        const int na = State().Site_Atom_Count[1];
        // Generate_Site_Atoms has already written these texts; left in place, they could satisfy
        // the operator check below without any work by Site_Orbit_Operators.
        for (auto& text : State().Site_Op_Text[1]) text.clear();
        for (auto& text : State().Site_Op_Pair_Text[1]) text.clear();
        Site_Orbit_Operators(2);
        for (int a = 0; a < na; ++a) {
            Mat3<int> r{};
            Vec3<float> t{};
            Read_Op(State().Site_Op_Text[1][std::size_t(a)], r, t);
            EXPECT_LT(Distance(Apply(r, t, State().Site_Positions[1][0]), State().Site_Positions[1][std::size_t(a)]), 2e-3);
            EXPECT_NE(State().Site_Op_Pair_Text[1][std::size_t(a)].find(") + ("), std::string::npos);
        }
    }
    // A second atom that is the first one moved by the C centring.
    Load_Working_Group("C 2/m");
    Set_Site(3, {{0.1f, 0.2f, 0.3f}, {0.6f, 0.7f, 0.3f}});
    Site_Orbit_Operators(3);
    EXPECT_EQ(State().Site_Op_Pair_Text[2][1], "(x,y,z) + (1/2,1/2,0)");
    EXPECT_EQ(State().Site_Op_Text[2][1], "x+1/2,y+1/2,z");
}

}  // namespace
