// Cell positions of an atom under a space group, against orbits computed by hand and by the
// library's orbit routine, and the points at which an atom is drawn in the box, against a
// cctbx brute force (data/scenexa_box_points.txt, scripts/tests/scenexa_box_points.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "viewers/structure3d/objects/atom_positions.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;

// The constructor reports failure through a global flag and message, so they are read straight
// after the call, before another build can overwrite them. The check is an EXPECT because a
// function that returns a value cannot use ASSERT; a bad symbol is reported and the test goes on
// with whatever group was filled in.
Symmetry_Group_Type Group(const std::string& symbol) {
    Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error)
        << symbol << ": " << LTMD_Space_Group_Operations::Space_Group_Error_Message;
    return group;
}

// Only position and group vary between tests. The fixed label, symbol, sizes and colour are the
// values that the record test reads back, so a change here has to be made there too.
Atom_Record Atom_At(const Vec3f& position, const Symmetry_Group_Type& group) {
    Atom_Record atom;
    Set_Atom_Record("Fe1", "Fe", position, 0.5f, 1.2f, {0.1f, 0.2f, 0.3f, 1.0f}, group, atom);
    return atom;
}

// Distance modulo lattice translations.
float Cell_Distance(const Vec3f& p, const Vec3f& q) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = p[i] - q[i];
        // Subtracting the nearest integer folds each difference into -0.5..0.5. For 0.9999 against
        // 0.0001, d is 0.9998, the rounded value is 1 and the term is 0.0002, so two points on
        // either side of a cell face count as close. The result is the sum of the three terms, not
        // a Euclidean length.
        sum += std::fabs(d - std::round(d));
    }
    return sum;
}

// Every expected position is found once among the generated ones, and no more are generated.
void Expect_Same_Orbit(const std::vector<Vec3f>& generated, const std::vector<Vec3f>& expected, const std::string& what) {
    // With equal sizes and one hit for each expected point, the two lists pair off one to one,
    // provided the expected points lie further apart than the tolerance. Order plays no part.
    ASSERT_EQ(generated.size(), expected.size()) << what;
    for (const Vec3f& e : expected) {
        int hits = 0;
        // The tolerance leaves room for coordinates stored as 0.0001 instead of 0: a shift on all
        // three axes adds up to 0.0003, still below 0.0005.
        for (const Vec3f& g : generated) hits += Cell_Distance(g, e) < 5e-4f ? 1 : 0;
        EXPECT_EQ(hits, 1) << what << ": (" << e[0] << ", " << e[1] << ", " << e[2] << ")";
    }
    // The distance above ignores whole cells, so the range needs its own check: coordinates must
    // lie in the half-open interval from 0 up to but not including 1.
    for (const Vec3f& g : generated)
        for (float x : g) {
            EXPECT_GE(x, 0.0f) << what;
            EXPECT_LT(x, 1.0f) << what;
        }
}

// The functions under test read molecule mode and the box from the shared scene state, so both are
// put back after each test. Otherwise a box or mode set by one test would change the counts in the
// next.
class Atom_Positions_Test : public ::testing::Test {
protected:
    void SetUp() override { Scene_Part().Molecule_Mode = false; }
    void TearDown() override {
        Scene_Part().Molecule_Mode = false;
        Scene_Part().Scene_Box.reset();
    }
};

TEST_F(Atom_Positions_Test, Positions_Of_The_Stated_Cases_In_Order) {
    struct Case {
        std::string group;
        Vec3f position;
        std::vector<Vec3f> expected;  // in order
    };
    // The first expected entry is the input reduced into the cell, as 1.25 becomes 0.25 and -0.25
    // becomes 0.75; its images follow. Under P -1, 0.1 maps to -0.1 and is reduced to 0.9.
    const std::vector<Case> cases = {
        {"P 1", {1.25f, -0.25f, 0.5f}, {{0.25f, 0.75f, 0.5f}}},
        {"P -1", {0.1f, 0.2f, 0.3f}, {{0.1f, 0.2f, 0.3f}, {0.9f, 0.8f, 0.7f}}},
        {"P -1", {0.5f, 0.5f, 0.5f}, {{0.5f, 0.5f, 0.5f}}},
        {"P 1 2/m 1", {0.1f, 0.0f, 0.3f}, {{0.1f, 0.0f, 0.3f}, {0.9f, 0.0001f, 0.7f}}},
        // The origin is lifted to 0.0001; its inverse lands at 0.9999, the same atom one cell on.
        {"P -1", {0.0f, 0.0f, 0.0f}, {{0.0001f, 0.0001f, 0.0001f}}},
        {"P -1", {1.0f, -1.0f, 2.0f}, {{0.0001f, 0.0001f, 0.0001f}}},
        // A centre of symmetry on a face: -x of 0.5 is 0.5, of 0 is 0.
        {"P -1", {0.5f, 0.0f, 0.5f}, {{0.5f, 0.0f, 0.5f}}},
    };
    for (const Case& c : cases) {
        const Atom_Record atom = Atom_At(c.position, Group(c.group));
        const std::string what = c.group + " at " + std::to_string(c.position[0]) + "," +
                                 std::to_string(c.position[1]) + "," + std::to_string(c.position[2]);
        // Both counts are fatal checks because the loop below indexes the generated positions by
        // the expected ones. A mismatch therefore ends the test and skips the remaining cases.
        ASSERT_EQ(atom.multiplicity, static_cast<int>(c.expected.size())) << what;
        ASSERT_EQ(atom.cell_positions.size(), c.expected.size()) << what;
        // The tolerance of 2e-5 is finer than the 0.0001 lift, so a coordinate left at 0 and one
        // lifted to 0.0001 are told apart here, unlike in Expect_Same_Orbit.
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(atom.cell_positions[k][i], c.expected[k][i], 2e-5f) << what << " #" << k;
    }
}

TEST_F(Atom_Positions_Test, General_Position_Of_P21c_Matches_The_Hand_Orbit) {
    const float x = 0.12f, y = 0.23f, z = 0.34f;
    const Atom_Record atom = Atom_At({x, y, z}, Group("P 1 21/c 1"));
    // These are the raw operator results, not reduced into the cell. The comparison works modulo
    // translations, so -0.12 matches a generated 0.88.
    const std::vector<Vec3f> expected = {
        {x, y, z}, {-x, y + 0.5f, -z + 0.5f}, {-x, -y, -z}, {x, -y + 0.5f, z + 0.5f}};
    Expect_Same_Orbit(atom.cell_positions, expected, "P 21/c");
    // The remaining order is free, but the first generated position has to be the input point
    // itself.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(atom.cell_positions[0][i], (std::array<float, 3>{x, y, z})[i], 1e-6f);
}

TEST_F(Atom_Positions_Test, Orbits_Match_The_Library_For_Special_And_General_Positions) {
    struct Case {
        std::string group;
        Vec3f position;
        int multiplicity;
    };
    // The multiplicities are stated by hand as well, so an error shared by the generator and the
    // library routine would still show. The same group appears with general and special points: in
    // F m -3 m a general point gives 192 positions, the origin only 4.
    const std::vector<Case> cases = {
        {"F m -3 m", {0.0f, 0.0f, 0.0f}, 4},     {"F m -3 m", {0.5f, 0.5f, 0.5f}, 4},
        {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8},  {"F m -3 m", {0.11f, 0.23f, 0.37f}, 192},
        {"I 4/m m m", {0.0f, 0.0f, 0.5f}, 2},    {"I 4/m m m", {0.0f, 0.5f, 0.0f}, 4},
        {"P 63/m m c", {1.0f / 3, 2.0f / 3, 0.25f}, 2}, {"P 63/m m c", {0.11f, 0.23f, 0.37f}, 24},
        {"P 63/m m c", {0.1f, 0.2f, 0.3f}, 12},  // on x,2x,z
        {"P 1 21/c 1", {0.0f, 0.5f, 0.5f}, 2},  {"C 1 2/c 1", {0.0f, 0.3f, 0.25f}, 4},
    };
    for (const Case& c : cases) {
        const Symmetry_Group_Type group = Group(c.group);
        const Atom_Record atom = Atom_At(c.position, group);
        int count = 0;
        // The routine fills a buffer sized beforehand and reports how many entries it used. 200
        // covers the largest case, 192, and the resize then drops the unused tail, which would
        // otherwise spoil the size comparison.
        std::vector<Vec3f> orbit(200);
        LTMD_Space_Group_Operations::Orbit_Positions(c.position, group, count, orbit);
        orbit.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(atom.multiplicity, c.multiplicity) << c.group;
        Expect_Same_Orbit(atom.cell_positions, orbit, c.group);
    }
}

TEST_F(Atom_Positions_Test, Molecule_Mode_Keeps_The_Position_As_Given) {
    Scene_Part().Molecule_Mode = true;
    // The group has many operators and two coordinates lie outside 0..1, so either applying
    // symmetry or reducing into the cell would show. The comparisons are exact because the values
    // must pass through untouched.
    const Atom_Record atom = Atom_At({-0.5f, 1.2f, 0.1f}, Group("F m -3 m"));
    ASSERT_EQ(atom.multiplicity, 1);
    EXPECT_EQ(atom.position, (Vec3f{-0.5f, 1.2f, 0.1f}));
    EXPECT_EQ(atom.cell_positions.front(), (Vec3f{-0.5f, 1.2f, 0.1f}));
}

TEST_F(Atom_Positions_Test, Record_Holds_The_Reduced_Position_And_Its_Fields) {
    const Atom_Record atom = Atom_At({1.25f, -0.25f, 0.5f}, Group("P -1"));
    EXPECT_EQ(atom.label, "Fe1");
    EXPECT_EQ(atom.symbol, "Fe");
    // Radius and auxiliary size are given different values, so swapping the two arguments would
    // fail here.
    EXPECT_FLOAT_EQ(atom.radius, 1.2f);
    EXPECT_FLOAT_EQ(atom.aux_size, 0.5f);
    EXPECT_EQ(atom.colour, (Colour4{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_NEAR(atom.position[0], 0.25f, 1e-6f);
    EXPECT_NEAR(atom.position[1], 0.75f, 1e-6f);
    EXPECT_NEAR(atom.position[2], 0.5f, 1e-6f);
    EXPECT_EQ(atom.multiplicity, 2);
}

TEST_F(Atom_Positions_Test, Regeneration_Follows_A_New_Group) {
    Atom_Record atom = Atom_At({0.1f, 0.2f, 0.3f}, Group("P 1"));
    ASSERT_EQ(atom.multiplicity, 1);
    // Regeneration must replace the earlier positions, not append to them: the count goes from 1
    // to 4 and back to 1, and the length of the list is checked along with the multiplicity.
    Generate_Cell_Positions(atom, Group("P 1 21/c 1"));
    EXPECT_EQ(atom.multiplicity, 4);
    Generate_Cell_Positions(atom, Group("P 1"));
    EXPECT_EQ(atom.multiplicity, 1);
    EXPECT_EQ(atom.cell_positions.size(), 1u);
}

TEST_F(Atom_Positions_Test, A_Group_Not_Built_Gives_The_Atom_Alone) {
    // The group is value-initialised and never passed to Set_SpaceGroup. The atom must still end
    // up with one position instead of none.
    const Atom_Record atom = Atom_At({0.1f, 0.2f, 0.3f}, Symmetry_Group_Type{});
    EXPECT_EQ(atom.multiplicity, 1);
}

// Points drawn for an atom: every cell position under the lattice translations that land in
// the box, faces included.
TEST_F(Atom_Positions_Test, Drawn_Points_In_The_Box) {
    struct Case {
        std::string what;
        Scene_Box_Type box;
        Vec3f position;
        std::size_t points;
    };
    // The limits are given as min and max for x, y and z in turn. Reaching 0.15 past the cell on
    // every side takes in both copies of an atom on a face, at 0 and at 1.
    const Scene_Box_Type standard{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
    // The count is the product of the translations that fit on each axis. In the negative case x
    // can be -1.25, -0.25 or 0.75 while y and z fit once, which gives 3. In the last case no whole
    // shift of 0.5 falls between 0.6 and 0.9, so the result is empty.
    const std::vector<Case> cases = {
        {"origin at the eight corners", standard, {0.0f, 0.0f, 0.0f}, 8},
        {"centre once", standard, {0.5f, 0.5f, 0.5f}, 1},
        {"face centre twice", standard, {0.0f, 0.5f, 0.5f}, 2},
        {"limits included", {0.5f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1},
        // trunc(-1.3) - 1 = -2 reaches x = 0.75 - 2 = -1.25.
        {"negative lower limit", {-1.3f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}, {0.75f, 0.5f, 0.5f}, 3},
        {"box beside the atom", {0.6f, 0.9f, 0.0f, 1.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, 0},
    };
    // P 1 leaves a single cell position, so the counts below come from lattice translations alone.
    const Symmetry_Group_Type p1 = Group("P 1");
    for (const Case& c : cases) {
        Scene_Part().Scene_Box = c.box;
        const std::vector<Vec3f> points = Atom_Drawn_Positions(Atom_At(c.position, p1));
        EXPECT_EQ(points.size(), c.points) << c.what;
        for (const Vec3f& p : points) {
            EXPECT_TRUE(p[0] >= c.box.xmin && p[0] <= c.box.xmax) << c.what;
            EXPECT_TRUE(p[1] >= c.box.ymin && p[1] <= c.box.ymax) << c.what;
            EXPECT_TRUE(p[2] >= c.box.zmin && p[2] <= c.box.zmax) << c.what;
        }
    }
    Scene_Part().Scene_Box = standard;
    // Body centring adds the origin to the given centre, so operators and translations act
    // together: 1 point at the centre plus 8 at the corners.
    const std::vector<Vec3f> two = Atom_Drawn_Positions(Atom_At({0.5f, 0.5f, 0.5f}, Group("I m -3 m")));
    EXPECT_EQ(two.size(), 9u);  // the body centre and the eight corners
}

TEST_F(Atom_Positions_Test, Molecule_Mode_Draws_One_Point_Without_The_Box) {
    Scene_Part().Molecule_Mode = true;
    // The point lies outside this small box in x and y, so it can only be returned if molecule
    // mode skips the box test.
    Scene_Part().Scene_Box = Scene_Box_Type{0.0f, 0.1f, 0.0f, 0.1f, 0.0f, 0.1f};
    const std::vector<Vec3f> points = Atom_Drawn_Positions(Atom_At({-0.5f, 1.2f, 0.1f}, Group("P -1")));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], (Vec3f{-0.5f, 1.2f, 0.1f}));
}

}  // namespace

namespace {

// Number of distinct points among those drawn.
std::size_t Distinct(const std::vector<Scenexa::Vec3f>& points) {
    // Whole cells are not folded away here: 0 and 1 are separate drawn points. A point is kept
    // only if no point kept so far is within the tolerance, which makes the cost quadratic in the
    // number of points.
    std::vector<Scenexa::Vec3f> kept;
    for (const Scenexa::Vec3f& p : points) {
        bool seen = false;
        for (const Scenexa::Vec3f& q : kept)
            seen = seen || std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]) < 5e-4f;
        if (!seen) kept.push_back(p);
    }
    return kept.size();
}

}  // namespace

// Every image under every operator and lattice translation that lies in the box is drawn once,
// atoms on faces, edges and corners on each of them, also when the box ends on a lattice plane
// (a coordinate of 0 is stored as 0.0001, its image on the far face at 1.0001).
TEST_F(Atom_Positions_Test, Drawn_Points_Match_A_Brute_Force_Over_Operators_And_Translations) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/scenexa_box_points.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 5u) << line;
        // Symbols contain blanks themselves, so only the padding at the end is cut off.
        const std::string group = fields[0].substr(0, fields[0].find_last_not_of(' ') + 1);
        // The other four fields are joined with blanks and read as one stream of eleven numbers:
        // three coordinates, six box limits, then the expected counts in the cell and in the box.
        std::istringstream numbers(fields[1] + " " + fields[2] + " " + fields[3] + " " + fields[4]);
        Vec3f x{};
        Scene_Box_Type box{};
        std::size_t cell = 0, drawn = 0;
        numbers >> x[0] >> x[1] >> x[2] >> box.xmin >> box.xmax >> box.ymin >> box.ymax >> box.zmin >> box.zmax >> cell >> drawn;
        // A missing or malformed number sets the fail state, while reaching the end of the text
        // after the last number does not.
        ASSERT_FALSE(numbers.fail()) << line;
        Scene_Part().Scene_Box = box;
        const Atom_Record atom = Atom_At(x, Group(group));
        EXPECT_EQ(static_cast<std::size_t>(atom.multiplicity), cell) << line;
        const std::vector<Vec3f> points = Atom_Drawn_Positions(atom);
        EXPECT_EQ(points.size(), drawn) << line;
        // The count alone could hide a point drawn twice in place of a missing one; this check
        // rules out such duplicates.
        EXPECT_EQ(Distinct(points), points.size()) << line;
        ++cases;
    }
    // A data file holding only comments or blank lines would otherwise pass without testing
    // anything.
    EXPECT_GT(cases, 0);
}
