// The distance and angle listings against lines written by gfortran with the same formats and
// single-precision arithmetic (data/geometry_g1_lines.f90), and the metric routines on cells
// whose answers are known.
#include "calculator/geometry/distances_angles.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/geometry_test_support.hpp"

namespace {

using namespace Calculator;
using Geometry_Test::Add_Atom;
using Geometry_Test::Fixture;

// Each test fills the shared calculator state with a cell, atoms and label entries, then either
// calls the metric routines directly or runs a whole listing through Logged and compares its log
// lines with a fixture or literal text. The fixture's SetUp puts the start-up values back and
// empties the atom and operator lists, so atoms, operators and entries must be added inside the
// test before the listing runs. Add_Pair and Add_Angle queue entries in the keyword flags, where
// CALCUL_DISTANCES and CALCUL_ANGLES find them.
struct Distances_Angles : Geometry_Test::Listing {};

void Add_Pair(const std::string& first, const std::string& second) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    // NB_DIST is both the count and the next free slot. It is raised only with the second label,
    // so both labels land in one slot: with NB_DIST 0, both go to slot 0 and the count becomes 1.
    f.ATOM1_DIST[std::size_t(f.NB_DIST)] = first;
    f.ATOM2_DIST[std::size_t(f.NB_DIST++)] = second;
}

// The tests pass "ZZZ" as the fourth label for an angle of three atoms and a real label for one of
// four.
void Add_Angle(const std::string& l1, const std::string& l2, const std::string& l3, const std::string& l4) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const std::size_t i = std::size_t(f.NB_ANG++);
    f.ATOM1_ANG[i] = l1;
    f.ATOM2_ANG[i] = l2;
    f.ATOM3_ANG[i] = l3;
    f.ATOM4_ANG[i] = l4;
}

TEST_F(Distances_Angles, MetricOnKnownCells) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    float d = 0;
    DISTANCE_CALCULATION({0, 0, 0}, {0.1f, 0, 0}, d);
    EXPECT_FLOAT_EQ(d, 1.0f);
    // With gamma 120, the point (1, 1, 0) gives d² = 25 + 25 + 2·25·cos 120 = 25, so d is 5.
    // Leaving the angle out would give 7.07.
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5, 5, 8, 90, 90, 120};
    DISTANCE_CALCULATION({0, 0, 0}, {1, 1, 0}, d);
    EXPECT_NEAR(d, 5.0f, 1e-5f);
    // -99 in all three coordinates stands for "no fourth point", which selects the three-point
    // angle with its vertex at the second point.
    const LTMD::Vec3<float> none{-99, -99, -99};
    float angle = 0;
    ASSERT_TRUE(ANGLE_CALCULATION({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, none, angle));
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    // Four points: the angle between 2->1 and 3->4.
    ASSERT_TRUE(ANGLE_CALCULATION({1, 0, 0}, {0, 0, 0}, {0, 0, 0.5f}, {0, 1, 0.5f}, angle));
    // The shift of 0.5 along c cancels in 3->4, which leaves b against a: gamma again.
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    // A segment of no length has no angle; the value is left as it was.
    angle = 7.0f;
    EXPECT_FALSE(ANGLE_CALCULATION({0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0, 1, 0}, none, angle));
    EXPECT_EQ(angle, 7.0f);
}

// Distances and angles of three cells against gemmi in double precision
// (data/metric_pairs.py writes data/metric_pairs.txt).
TEST_F(Distances_Angles, MetricAgreesWithGemmi) {
    // A file that cannot be opened gives no lines and no failure in the loop; the count checked at
    // the end catches that.
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "metric_pairs.txt");
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        auto& PARAM = Shared_State().CELL_AND_BEAM_DATA.PARAM;
        for (float& v : PARAM) fields >> v;
        char kind = ' ';
        fields >> kind;
        LTMD::Vec3<float> x1{}, x2{}, x3{};
        for (float& v : x1) fields >> v;
        for (float& v : x2) fields >> v;
        if (kind == 'A')
            for (float& v : x3) fields >> v;
        double expected = 0;
        fields >> expected;
        // One check after all the reads is enough, because a failed extraction leaves the stream
        // failed for those that follow.
        ASSERT_TRUE(fields) << line;
        float value = 0;
        if (kind == 'D') {
            DISTANCE_CALCULATION(x1, x2, value);
            // The tolerance is relative above 1 A and absolute below it: 2e-4 for 10 A, 2e-5 for
            // 0.5 A.
            EXPECT_NEAR(value, expected, 2e-5 * std::max(1.0, expected)) << line;
        } else {
            ASSERT_TRUE(ANGLE_CALCULATION(x1, x2, x3, {-99, -99, -99}, value)) << line;
            EXPECT_NEAR(value, expected, 2e-3) << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(Distances_Angles, DistanceListingWithFailingEntries) {
    Geometry_Test::Set_Triclinic_Structure();
    Add_Pair("C1", "C10");
    Add_Pair("c10", "O1");
    // The suffix _$2 asks for the atom's image by operator 2: C1 at (0.1, 0.2, 0.3) goes to (-0.1,
    // 0.7, -0.3).
    Add_Pair("C1", "C1_$2");
    Add_Pair("C1_$3", "O1");   // operator beyond the list: no line
    Add_Pair("C1", "O1_$0");   // operator 0 refused
    Add_Pair("XX9", "O1");
    Add_Pair("N1LONG", "O1");
    EXPECT_EQ(Logged(CALCUL_DISTANCES), Fixture("distances_triclinic.txt"));
}

TEST_F(Distances_Angles, NewPointOfDistPlusAndDistDha) {
    Geometry_Test::Set_Triclinic_Structure();
    Add_Pair("C1", "C10");
    const auto plus = Fixture("distances_plus_dha.txt");
    // The fixture holds the output of two runs back to back: nine lines for DIST_PLUS, then those
    // for DIST_DHA.
    const std::vector<std::string> first(plus.begin(), plus.begin() + 9), second(plus.begin() + 9, plus.end());
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_PLUS = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_DHA = true;  // DIST_PLUS decides when both are set
    Shared_State().KEYWORD_FLAGS.DIST_PLUS_VALUE = 1.2f;
    EXPECT_EQ(Logged(CALCUL_DISTANCES), first);
    float d = 0;
    DISTANCE_CALCULATION(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0], Shared_State().ATOM_LIST_DATA.ATOM_COORD[1], d);
    // The factor scales the vector from the first atom to the second, so the new point lies 1.2 A
    // beyond the second. For d = 2 it would be 1.6.
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DIST_COEF, (d + 1.2f) / d);
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_PLUS = false;  // DIST_DHA with its start-up length 0.9
    EXPECT_EQ(Logged(CALCUL_DISTANCES), second);
}

TEST_F(Distances_Angles, DistXUsesTheStoredFactor) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    Add_Atom("A", 0.1f, 0.1f, 0.1f);
    Add_Atom("B", 0.3f, 0.5f, 0.1f);
    Add_Pair("A", "B");
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_ = true;
    Shared_State().KEYWORD_FLAGS.DIST_COEF = 0.5f;
    const auto lines = Logged(CALCUL_DISTANCES);
    ASSERT_EQ(lines.size(), 8u);
    // A + 0.5·(B - A) = (0.1 + 0.1, 0.1 + 0.2, 0.1), the midpoint.
    EXPECT_EQ(lines[6], "                  > Coordinates of the new atom:   0.20000   0.30000   0.10000");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DIST_COEF, 0.5f);
}

TEST_F(Distances_Angles, CoincidentAtomsGiveAMessageNotANumber) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    Add_Atom("A", 0.1f, 0.1f, 0.1f);
    Add_Atom("B", 0.1f, 0.1f, 0.1f);
    Add_Atom("C", 0.3f, 0.1f, 0.1f);
    Add_Pair("A", "B");
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_PLUS = true;
    // With d = 0 the factor (d + 1) / d would divide by zero, so the listing has to stop before
    // the new point.
    Shared_State().KEYWORD_FLAGS.DIST_PLUS_VALUE = 1.0f;
    const auto distances = Logged(CALCUL_DISTANCES);
    ASSERT_GE(distances.size(), 6u);
    EXPECT_EQ(distances[4], "                . d(A      - B     ) =    0.00000 A");
    EXPECT_EQ(distances[7], "     ... Coincident atoms: no direction defined ...");
    Add_Angle("A", "B", "C", "ZZZ");
    const auto angles = Logged(CALCUL_ANGLES);
    ASSERT_EQ(angles.size(), 7u);
    EXPECT_EQ(angles[5], "     ... Coincident atoms: no direction defined ...");
    for (const auto& line : angles) EXPECT_EQ(line.find("nan"), std::string::npos);
}

TEST_F(Distances_Angles, NoAtomListStopsTheDistances) {
    Add_Pair("C1", "C2");
    EXPECT_EQ(Logged(CALCUL_DISTANCES),
              (std::vector<std::string>{"   ", "      . DISTANCES CALCULATIONS", "      ------------------------", "   ",
                                        "   ", "   ... ATOM list not defined ...", "   "}));
}

TEST_F(Distances_Angles, AngleListingOfThreeAndFourAtoms) {
    Geometry_Test::Set_Triclinic_Structure();
    Add_Angle("C1", "C10", "O1", "ZZZ");
    // Each coordinate rises by 0.1 from C1 to H2 and again from H2 to C3, so H2 is the exact
    // midpoint.
    Add_Angle("C1", "H2", "C3", "ZZZ");        // collinear: snapped to 180
    Add_Angle("C1", "C10", "O1", "N1LONG");   // written C10 - C1 ^ O1 - N1LONG
    Add_Angle("C1_$2", "C1", "O1", "ZZZ");
    EXPECT_EQ(Logged(CALCUL_ANGLES), Fixture("angles_triclinic.txt"));
}

}  // namespace
