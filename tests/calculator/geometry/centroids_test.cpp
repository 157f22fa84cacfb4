// The centroid listing against lines written by gfortran with the same formats and the same
// whole-cell stepping (data/geometry_g1_lines.f90).
#include "calculator/geometry/centroids.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/geometry_test_support.hpp"

namespace {

using namespace Calculator;
using Geometry_Test::Add_Atom;
using Geometry_Test::Fixture;

// Feeds atoms and lists of labels into the shared state, runs the centroid calculation through
// Logged and compares the lines it writes. Add_Atom fills the atom list and Add_List appends one
// centroid request. The calculation handles the requests in the order they were added.
struct Centroids : Geometry_Test::Listing {};

void Add_List(const std::vector<std::string>& labels) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    // The old count is the index of the new list, and the increment makes that list visible to the
    // calculation.
    const std::size_t i = std::size_t(f.NB_BARY++);
    f.NB_ATOM_BARY[i] = int(labels.size());
    for (std::size_t m = 0; m < labels.size(); ++m) f.ATOM_BARY[i][m] = labels[m];
}

TEST_F(Centroids, ListingsWithAndWithoutMove) {
    Add_Atom("O1", 0.9f, 0.9f, 0.9f);  // the later O1 wins
    Add_Atom("O1", 0.1234f, 0.5678f, -0.1f);
    Add_Atom("O2", 0.1034f, 0.6078f, 0.5f);
    Add_Atom("C1", -0.6f, 2.4f, 0.2f);
    Add_Atom("C2", 0.1f, 2.7f, 0.3f);
    Add_Atom("C3", -0.25f, 2.4f, 0.5f);
    Add_Atom("O1_AB2", 0.0f, 1.0f, 0.5f);  // on the cell's faces: no translation
    Add_List({"O1", "O2"});
    // The mean is (-0.25, 2.5, 0.3333), outside the cell in x and y; moving it by (1, -2, 0) gives
    // (0.75, 0.5, 0.3333).
    Add_List({"C1", "C2", "C3"});
    Add_List({"O1_AB2", "O1_AB2"});
    EXPECT_EQ(Logged(CALCUL_BARYCENTRE), Fixture("centroids.txt"));
}

TEST_F(Centroids, MoveComponentsOfFarCentroids) {
    struct Case {
        float x;
        const char* move;
    };
    // The shift brings x into the cell: 2.5 - 2 = 0.5, -0.4 + 1 = 0.6, -3 + 3 = 0. A shift too
    // wide for its two-character field prints as asterisks, as in Fortran.
    const Case cases[] = {{2.5f, "  SHELX instruction : MOVE   -2   0   0"},
                          {-0.4f, "  SHELX instruction : MOVE    1   0   0"},
                          {-3.0f, "  SHELX instruction : MOVE    3   0   0"},
                          {1.0e9f, "  SHELX instruction : MOVE   **   0   0"}};  // counted, not stepped
    for (const Case& c : cases) {
        // Both counts go back to zero, or atoms and lists would pile up from case to case.
        Shared_State().ATOM_LIST_DATA.atom_count = 0;
        Shared_State().KEYWORD_FLAGS.NB_BARY = 0;
        Add_Atom("A", c.x, 0.5f, 0.5f);
        Add_Atom("B", c.x, 0.5f, 0.5f);
        Add_List({"A", "B"});
        const auto lines = Logged(CALCUL_BARYCENTRE);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), std::string("  ") + c.move) << c.x;
    }
}

TEST_F(Centroids, UnknownLabelGivesNoCentroidAndTheNextListFollows) {
    Add_Atom("A", 0.1f, 0.1f, 0.1f);
    Add_Atom("B", 0.3f, 0.3f, 0.3f);
    Add_List({"A", "a"});  // labels match in their exact case
    Add_List({"A", "B"});
    const auto lines = Logged(CALCUL_BARYCENTRE);
    // The checks below use fixed positions, so the total is asserted first; it also shows that the
    // failed list adds no coordinates line.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], "    ==> Centroid #:   1");
    EXPECT_EQ(lines[4], "     ... a atom not available ...");
    EXPECT_EQ(lines[7], "    ==> Centroid #:   2");
    EXPECT_EQ(lines[12], "       centroid coordinates:    0.20000   0.20000   0.20000");
}

}  // namespace
