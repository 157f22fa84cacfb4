// The plain distance and angle search, the distance listing and the P1 search: listings against
// fixtures laid out field by field, the table they leave and their limits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_cell_atoms.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Distance_Geometry;
using LTMD::Vec3;

// The build must define REFINORA_TEST_DATA as the directory holding the fixture listings.
const std::filesystem::path Data = REFINORA_TEST_DATA;

// Splits at newlines and drops trailing blanks, so that column padding does not count in
// comparisons. A final newline adds no empty line, but a blank line before the end is kept as an
// empty string.
std::vector<std::string> trimmed_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string s;
    while (std::getline(in, s)) {
        // On an empty or all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // the whole line is erased.
        s.erase(s.find_last_not_of(' ') + 1);
        out.push_back(s);
    }
    return out;
}

// Compares the lines both texts have before their counts, so a listing that stops early still
// shows where it first differs and then fails on the size.
void expect_same_lines(const std::string& got, const std::string& expected) {
    const auto g = trimmed_lines(got), e = trimmed_lines(expected);
    for (std::size_t i = 0; i < std::min(g.size(), e.size()); ++i) EXPECT_EQ(g[i], e[i]) << "line " << i + 1;
    EXPECT_EQ(g.size(), e.size());
}

struct Model {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
};

// Coordinates are fractions of the cell edges. The atom list is allocated for exactly the given
// sites before they are filled in, and an empty site list is allowed, as the operator block test
// uses it.
Model model(const char* group, Vec3<float> lengths, Vec3<float> angles,
            const std::vector<std::pair<const char*, Vec3<float>>>& sites) {
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup(group, m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(int(sites.size()), m.atoms);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        m.atoms.Atom[i].Label = sites[i].first;
        m.atoms.Atom[i].X = sites[i].second;
    }
    return m;
}

// One atom in a 4 A cube has six images at exactly 4 A and the next ones at 4 x sqrt(2) = 5.66 A.
// A cutoff of 4.1 therefore gives six neighbours and 3.99 gives none.
Model cubic() { return model("P 1", {4, 4, 4}, {90, 90, 90}, {{"Si1", {0, 0, 0}}}); }

// The P1 record of the atoms of a model, as the atom-list module allocates it.
LTMD_Atom_Lists::Atoms_In_Cell_Type p1_of(const Model& m, float dmax) {
    LTMD_Atom_Lists::Atoms_In_Cell_Type p1;
    // The cutoff sizes the neighbour tables, so the tests pass the same dmax here and to P1_dist.
    // For 3 A there are 45 slots per atom, as P1SearchLimits asserts.
    LTMD_Atom_Lists::Allocate_Atoms_In_Cell(m.atoms.N_Atoms, 1, dmax, p1);
    // Copies the listed atoms alone. For a group other than P 1 their symmetry images are not
    // added, so the P1 search of the P 1 21/c 1 model sees two atoms.
    for (int i = 0; i < m.atoms.N_Atoms; ++i) {
        p1.Labels[std::size_t(i)] = m.atoms.Atom[std::size_t(i)].Label;
        p1.Xyz[std::size_t(i)] = m.atoms.Atom[std::size_t(i)].X;
    }
    return p1;
}

class Listings : public ::testing::Test {
protected:
    // The error flag, its message and the coordination table are shared by the whole namespace.
    // Clearing the error here keeps a failure provoked by one test from being read by the next.
    void SetUp() override { Clear_Distance_Geometry_Error(); }
};

TEST_F(Listings, CubicNeighboursInLoopOrder) {
    const Model m = cubic();
    test_support::Report_File out(82, "distance_listing_cubic");
    // The second argument is the cutoff for angles; 0 leaves them out of this listing. The unit
    // must be the one the report file was opened on.
    Search_Distances_And_Angles(4.1f, 0.0f, m.cell, m.group, m.atoms, 82);
    ASSERT_FALSE(Distance_Geometry_Error);
    expect_same_lines(out.Output(), test_support::Read_File(Data / "distance_listing_cubic.lis"));
    // Translations run with x slowest and z fastest, each upwards from the negative side. Callers
    // that walk the table by column depend on this order, so a change of the loops shows up here.
    const Vec3<float> order[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const Coordination_Table_Type& t = Coordination_Table;
    // Stops the test on a wrong count, as the loop below reads six columns of the first row.
    ASSERT_EQ(t.COORD_NUM[0], 6);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(t.NEIGHB_TRANSL(0, n), order[n]);
        // Rows are counted from 0, but the stored partner is an atom number counted from 1.
        EXPECT_EQ(t.N_COOATM(0, n), 1);
        // The plain search leaves the operator number and the uncertainty at 0. The search behind
        // Write_Restraints_File fills both, as its own test checks.
        EXPECT_EQ(t.N_SYMOP(0, n), 0);
        EXPECT_EQ(t.DIST_SIG(0, n), 0.0f);
        EXPECT_FLOAT_EQ(t.DIST(0, n), 4.0f);
    }
    // The distance listing finds the same neighbours in the same order.
    test_support::Report_File list(83, "distance_listing_cubic_list");
    List_Distances_With_Symmetry(83, 4.1f, m.cell, m.group, m.atoms);
    std::vector<std::string> translations;
    // Neighbour rows start with the numbers of the two atoms and the operator. The length test
    // comes first so that substr(44, 8) is not asked for a column beyond the end of a short
    // heading line.
    for (const std::string& s : trimmed_lines(list.Output()))
        if (s.size() > 60 && s.substr(0, 13) == "    1   1   1") translations.push_back(s.substr(44, 8));
    // The positive translations end in a blank because a fixed field of eight characters is cut
    // from the middle of the line, where trimming does not reach.
    const std::vector<std::string> expected = {"(-1,0,0)", "(0,-1,0)", "(0,0,-1)", "(0,0,1) ", "(0,1,0) ", "(1,0,0) "};
    EXPECT_EQ(translations, expected);
}

TEST_F(Listings, ListingOnlyWhenTheUnitIsPositive) {
    const Model m = cubic();
    // No unit, unit 0 and a negative unit must all stay silent and still fill the table. With unit
    // 84 and 3.99 A the headings are written, but no distance line, since the neighbours lie at 4
    // A.
    struct Case {
        std::optional<int> unit;
        float dmax;
        int neighbours;
        bool distance_lines;
    } cases[] = {{std::nullopt, 4.1f, 6, false}, {0, 4.1f, 6, false}, {-84, 4.1f, 6, false}, {84, 3.99f, 0, false},
                 {84, 4.1f, 6, true}};
    for (const Case& c : cases) {
        // Made anew for each case, so that the text checked below comes from one search.
        test_support::Report_File out(84, "distance_listing_units");
        Search_Distances_And_Angles(c.dmax, c.dmax, m.cell, m.group, m.atoms, c.unit);
        EXPECT_EQ(Coordination_Table.COORD_NUM[0], c.neighbours);
        const std::string text = out.Output();
        // A positive unit gives some text even when no neighbour is found.
        EXPECT_EQ(text.empty(), !c.unit || *c.unit <= 0);
        EXPECT_EQ(text.find("  (Si1  )-(Si1  ):") != std::string::npos, c.distance_lines);
    }
}

// Six neighbours form 6 x 5 / 2 = 15 pairs around the central atom. Three pairs lie opposite each
// other and give 180 degrees, the other twelve give 90.
TEST_F(Listings, CubicAnglesAreRightAndStraight) {
    const Model m = cubic();
    test_support::Report_File out(85, "distance_listing_angles");
    Search_Distances_And_Angles(4.1f, 4.1f, m.cell, m.group, m.atoms, 85);
    int right = 0, straight = 0, blocks = 0;
    const auto lines = trimmed_lines(out.Output());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // rfind with position 0 is a starts-with test. Each angle block is this heading and then
        // three lines, of which the first holds the angle at the central atom.
        if (lines[i].rfind("     Atm-1   Atm-2   Atm-3", 0) != 0) continue;
        ++blocks;
        const std::string centre = lines[i + 1].substr(28);
        right += centre == "  90.000";
        straight += centre == " 180.000";
        if (centre == " 180.000") {
            // A straight arrangement is a flat triangle with sides 4, 4 and 8 A, so the angles at
            // its two ends must be 0. Rounding that pushed a cosine beyond 1 would show here.
            EXPECT_EQ(lines[i + 2].substr(28), "   0.000");
            EXPECT_EQ(lines[i + 3].substr(28), "   0.000");
        }
    }
    EXPECT_EQ(blocks, 15);
    EXPECT_EQ(right, 12);
    EXPECT_EQ(straight, 3);
}

TEST_F(Listings, InvertedOperatorsPlainListingAndP1SearchMatchTheirLayouts) {
    // The labels have an underscore after the element, and one is longer than the usual few
    // characters, which tests both the label columns and the species taken from them.
    const Model m = model("P 1 21/c 1", {5, 6, 7}, {90, 100, 90}, {{"Cu_1", {0, 0, 0}}, {"O_1long", {0.2f, 0.1f, 0.15f}}});
    test_support::Report_File out(86, "distance_listing_p21c");
    Search_Distances_And_Angles(2.6f, 2.6f, m.cell, m.group, m.atoms, 86);
    EXPECT_FALSE(Distance_Geometry_Error);
    // The three listings go to one unit, and the fixture holds them one after another, so the
    // order of these calls is part of the expected text.
    List_Distances_With_Symmetry(86, 2.6f, m.cell, m.group, m.atoms);
    LTMD_Atom_Lists::Atoms_In_Cell_Type p1 = p1_of(m, 2.6f);
    P1_dist(2.6f, m.cell, m.group, p1, 86);
    EXPECT_FALSE(Distance_Geometry_Error);
    expect_same_lines(out.Output(), test_support::Read_File(Data / "distance_listing_p21c.lis"));
    // One distinct bond: the second is the first seen from the other end.
    EXPECT_EQ(p1.Num_Distances, 1);
    // The species of a bond are the label parts before the underscore: Cu from Cu_1 and O from
    // O_1long.
    EXPECT_EQ(p1.Distance_Species[0], "Cu  O");
    EXPECT_EQ(p1.Neighbour_Count[0], 1);
    // The second atom's first neighbour is atom number 1. Both ends get their neighbour entry
    // although the bond is counted once.
    EXPECT_EQ(p1.Neighbour_Index(1, 0), 1);
}

TEST_F(Listings, InvertedOperatorBlockHasItsBlankLine) {
    // Odd-numbered operators in columns 1-34, even-numbered ones in 36-70.
    const auto row = [](std::string odd, const std::string& even) {
        odd.resize(35, ' ');
        return odd + even;
    };
    struct Case {
        const char* group;
        std::vector<std::string> block;
    } cases[] = {
        {"P -1", {row("", " => SYMM( 2): -x,-y,-z"), ""}},
        {"P m m m",
         {row(" => SYMM( 5): -x,-y,-z", " => SYMM( 6): -x,y,z"), row(" => SYMM( 7): x,-y,z", " => SYMM( 8): x,y,-z"), ""}},
    };
    for (const Case& c : cases) {
        // With no sites the search prints nothing after the operators, so the closing blank line
        // must be the last line of the text.
        const Model m = model(c.group, {4, 4, 4}, {90, 90, 90}, {});
        test_support::Report_File out(87, "distance_listing_block");
        Search_Distances_And_Angles(3.0f, 0.0f, m.cell, m.group, m.atoms, 87);
        auto lines = trimmed_lines(out.Output());
        // The two extra lines are the leading blank and the heading. The assertion also guards the
        // indexing and the iterator range below.
        ASSERT_EQ(lines.size(), c.block.size() + 2) << c.group;
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], " => Symmetry operators combined with inversion centre:");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.block) << c.group;
    }
}

TEST_F(Listings, AtomsOnOnePlaceAreNoNeighboursOfEachOther) {
    // The chlorine lies 0.2 x 10 = 2 A from both sodium atoms, inside the 2.5 A cutoff, while the
    // sodium atoms are 0 A apart.
    const Model m = model("P 1", {10, 10, 10}, {90, 90, 90}, {{"Na1", {0.1f, 0.1f, 0.1f}}, {"Na2", {0.1f, 0.1f, 0.1f}}, {"Cl1", {0.3f, 0.1f, 0.1f}}});
    Search_Distances_And_Angles(2.5f, 2.5f, m.cell, m.group, m.atoms);
    ASSERT_FALSE(Distance_Geometry_Error);
    const Coordination_Table_Type& t = Coordination_Table;
    // Each sodium atom must list atom 3, the chlorine, and not the other sodium.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(t.COORD_NUM[std::size_t(i)], 1);
        EXPECT_EQ(t.N_COOATM(i, 0), 3);
    }
    ASSERT_EQ(t.COORD_NUM[2], 2);  // both sodium atoms, on the same place
    EXPECT_EQ(t.N_COOATM(2, 0), 1);
    EXPECT_EQ(t.N_COOATM(2, 1), 2);
}

TEST_F(Listings, TooManyDistancesStopTheSearch) {
    // Slots: max(1 x 1, (3/0.4)^3 = 421); a 0.9 A cubic lattice puts some 150 images within
    // 3 A, a 0.5 A one some 900.
    const Model m = model("P 1", {0.5f, 0.5f, 0.5f}, {90, 90, 90}, {{"Abcdefg", {0, 0, 0}}});
    test_support::Report_File out(88, "distance_listing_overflow");
    Search_Distances_And_Angles(3.0f, 0.0f, m.cell, m.group, m.atoms, 88);
    EXPECT_TRUE(Distance_Geometry_Error);
    // The message shows the first five characters of the label Abcdefg.
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Too many distances around atom: Abcde");
    // The count of the atom that overflowed stays 0, so its partly filled row is not taken for a
    // complete one.
    EXPECT_EQ(Coordination_Table.COORD_NUM[0], 0);
    int lines = 0;
    for (const std::string& s : trimmed_lines(out.Output())) lines += s.rfind("    1   1   1", 0) == 0;
    // Lines are printed as neighbours are found: 421 appear, one per slot, before the next
    // neighbour stops the search.
    EXPECT_EQ(lines, 421);
}

TEST_F(Listings, P1SearchCountsNeighboursAndDistinctBonds) {
    // The same six neighbours at 4 A make one distinct bond for Fe_1 but six for Fe1. Bonds of
    // equal length are merged by the species before the underscore, and a label without one is not
    // merged.
    struct Case {
        const char* name;
        Vec3<float> lengths;
        std::vector<std::pair<const char*, Vec3<float>>> sites;
        float dmax;
        std::vector<int> counts;
        int bonds;
    } cases[] = {
        {"label with _", {4, 4, 4}, {{"Fe_1", {0, 0, 0}}}, 4.1f, {6}, 1},
        {"label without _", {4, 4, 4}, {{"Fe1", {0, 0, 0}}}, 4.1f, {6}, 6},
        {"two atoms 2.5 A apart", {10, 10, 10}, {{"A_1", {0.1f, 0.1f, 0.1f}}, {"B_1", {0.35f, 0.1f, 0.1f}}}, 3.0f, {1, 1}, 1},
        // Fe-Fe and F-F both 2.5 A long are two distinct bonds: F is not the species Fe.
        {"Fe-Fe and F-F of one length",
         {10, 10, 10},
         {{"Fe_1", {0.1f, 0.1f, 0.1f}},
          {"Fe_2", {0.35f, 0.1f, 0.1f}},
          {"F_1", {0.1f, 0.6f, 0.1f}},
          {"F_2", {0.35f, 0.6f, 0.1f}}},
         3.0f,
         {1, 1, 1, 1},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Model m = model("P 1", c.lengths, {90, 90, 90}, c.sites);
        LTMD_Atom_Lists::Atoms_In_Cell_Type p1 = p1_of(m, c.dmax);
        P1_dist(c.dmax, m.cell, m.group, p1);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        // Each atom's own count includes every neighbour, whereas the number of bonds below counts
        // a pair once, whichever end it is seen from.
        for (std::size_t i = 0; i < c.counts.size(); ++i) EXPECT_EQ(p1.Neighbour_Count[i], c.counts[i]);
        EXPECT_EQ(p1.Num_Distances, c.bonds);
    }
    // The neighbouring matrix of the two atoms: 0 on the diagonal, 1 off it.
    const Model m = model("P 1", {10, 10, 10}, {90, 90, 90}, {{"A_1", {0.1f, 0.1f, 0.1f}}, {"B_1", {0.35f, 0.1f, 0.1f}}});
    LTMD_Atom_Lists::Atoms_In_Cell_Type p1 = p1_of(m, 3.0f);
    test_support::Report_File out(89, "distance_listing_matrix");
    P1_dist(3.0f, m.cell, m.group, p1, 89);
    const auto lines = trimmed_lines(out.Output());
    // The header and both matrix rows are addressed from the end of the listing. With fewer than
    // four lines the unsigned subtraction would wrap around.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "       1  2");
    EXPECT_EQ(lines[lines.size() - 3], "  1    0  1");
    EXPECT_EQ(lines[lines.size() - 2], "  2    1  0");
}

TEST_F(Listings, P1SearchLimits) {
    // dmax 3 A allows 45 neighbours per atom; a 1 A cubic lattice has 122 images within 3 A.
    const Model dense = model("P 1", {1, 1, 1}, {90, 90, 90}, {{"X_1", {0, 0, 0}}});
    LTMD_Atom_Lists::Atoms_In_Cell_Type p1 = p1_of(dense, 3.0f);
    // Fixes the limit the search is to run into: 122 images against 45 slots.
    ASSERT_EQ(p1.Neighbour_Index.cols, 45);
    P1_dist(3.0f, dense.cell, dense.group, p1);
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, "Too many connected atoms! in sub. P1_dist");
    EXPECT_EQ(p1.Neighbour_Count[0], 0);

    // Arrays smaller than the atoms, the neighbours or the distinct bonds are reported.
    const Model m = model("P 1", {4, 4, 4}, {90, 90, 90}, {{"Fe1", {0, 0, 0}}});
    // Each case makes one of the three sizes too small and leaves the others ample. The atom has
    // six neighbours, so 4 slots are too few and 10 are enough.
    struct Case {
        const char* name;
        int rows, slots, bonds;
        const char* message;
    } cases[] = {
        {"atoms", 0, 10, 10, "P1_dist: the atom list's arrays hold fewer than its 1 atoms"},
        {"neighbours", 1, 4, 10, "P1_dist: the neighbour tables of the atom list hold 4 neighbours per atom, atom Fe1 has more"},
        {"bonds", 1, 10, 3, "P1_dist: the distinct-bond list of the atom list holds 3 entries, more bonds were found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTMD_Atom_Lists::Atoms_In_Cell_Type q;
        // The record claims one atom whatever the size of its arrays. With zero rows the search
        // must notice this before it touches them.
        q.N_Atoms = 1;
        // The label has no underscore on purpose: its six neighbours then count as six distinct
        // bonds and overrun the list of 3. Fe_1 would need one entry and the case would not fail.
        q.Labels.assign(std::size_t(c.rows), "Fe1");
        q.Xyz.assign(std::size_t(c.rows), {0, 0, 0});
        q.Neighbour_Count.assign(std::size_t(c.rows), 0);
        q.Neighbour_Index = LTMD::Matrix<int>(c.rows, c.slots);
        q.Neighbour_Distance = LTMD::Matrix<float>(c.rows, c.slots);
        q.Neighbour_Translation = LTMD::Matrix<Vec3<float>>(c.rows, c.slots);
        q.Distance_List.assign(std::size_t(c.bonds), 0.0f);
        q.Distance_Species.assign(std::size_t(c.bonds), "");
        P1_dist(4.1f, m.cell, m.group, q);
        EXPECT_TRUE(Distance_Geometry_Error);
        // The message tells which table was too small; the flag is the same for all three.
        EXPECT_EQ(Distance_Geometry_Error_Message, c.message);
    }
}

}  // namespace
