// Plane bases, twofold axes and the conventional cell found from them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/crystal/unit_cell.hpp"

using namespace LTMD_Unit_Cell;

namespace {

// Builds cells whose symmetry is known beforehand and checks what the lattice routines recover
// from them. Find_Lattice_Diads must run first on a start cell, because the set it fills is the
// input of Lattice_Type_And_Conventional_Cell, which answers with a cell, an integer matrix, a
// text and a success flag. Failure tests skip that first step or distort its input. Outputs are
// mostly preset to values the call is expected to change, or to markers it must leave alone. The
// fixture clears the shared cell error state before each test, so an earlier refusal cannot leak
// into a check of Cell_Error_Flag.
class CellLattice : public ::testing::Test {
protected:
    void SetUp() override { Clear_Cell_Metrics_Error(); }
};

Cell_Type make_cell(const Cell_Parameters& p) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell);
    return cell;
}

// Builds the centred cell from its conventional parameters, then has it reduced to a primitive
// one. The transformation m is required by the call but dropped here, since callers need just the
// cell.
Cell_Type primitive_of(const char* centring, const Cell_Parameters& p) {
    Cell_Type prim;
    Mat3<float> m{};
    Primitive_Cell_From_Centring(centring, make_cell(p), prim, m);
    return prim;
}

// Evaluates x^T g x, a squared length: with GD for direct indices, with GR for reciprocal ones.
// For the 5, 6, 7 orthogonal cell, GD and (0, 1, 0) give 36.
float quadratic(const Mat3<float>& g, const Vec3<int>& x) {
    float s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += float(x[i]) * g[i][j] * float(x[j]);
    return s;
}

// Tests whether the cross product of the index triples is zero. Integer arithmetic makes this
// exact and independent of the metric. A zero vector counts as colinear with everything, which the
// second search loop below relies on.
bool colinear(const Vec3<int>& a, const Vec3<int>& b) {
    return a[1] * b[2] - a[2] * b[1] == 0 && a[2] * b[0] - a[0] * b[2] == 0 && a[0] * b[1] - a[1] * b[0] == 0;
}

}  // namespace

TEST_F(CellLattice, PlaneBasesOfTheExamples) {
    const Cell_Type cell = make_cell({5, 6, 7, 90, 90, 90});
    struct Case {
        float length;
        Vec3<int> normal;
        std::optional<bool> direct;
        Vec3<int> first, second;
        bool found;
    };
    // Without the flag the vectors are reciprocal and the shorter comes first: b* = 1/6 = 0.167
    // precedes a* = 1/5 = 0.2. The 5.5 row fits a limit of 1/5.5 = 0.182, which b* meets and a*
    // exceeds. A zero normal defines no plane, so both slots hold placeholders.
    const Case cases[] = {
        {1.0f, {0, 0, 1}, std::nullopt, {0, 1, 0}, {1, 0, 0}, true},
        {1.0f, {0, 0, -1}, std::nullopt, {0, 1, 0}, {1, 0, 0}, true},
        {1.0f, {1, 1, 0}, std::nullopt, {0, 0, 1}, {-1, 1, 0}, true},
        // Only b* is short enough: the first placeholder was pushed into the second slot.
        {5.5f, {0, 0, 1}, std::nullopt, {0, 1, 0}, {71, 121, 113}, false},
        // Direct vectors no longer than 8 angstrom, selected by the presence of the flag.
        {8.0f, {0, 0, 1}, false, {1, 0, 0}, {0, 1, 0}, true},
        {0.5f, {0, 0, 0}, std::nullopt, {71, 121, 113}, {117, 91, -111}, false},
    };
    for (const Case& k : cases) {
        Plane_Basis_Type plane;
        // A nonzero start value, so that the expected 0 proves the call wrote the tag.
        plane.Plane_Tag = 9;
        // Starts as the opposite of the expected answer; a call that left the flag alone would
        // fail the check.
        bool found = !k.found;
        Plane_Perpendicular_Vectors(k.length, k.normal, cell, plane, found, k.direct);
        EXPECT_EQ(plane.Plane_Tag, 0);
        EXPECT_EQ(plane.Plane_Normal, k.normal);
        EXPECT_EQ(plane.Plane_Vector_1, k.first) << k.length << " " << k.normal[0] << k.normal[1] << k.normal[2];
        EXPECT_EQ(plane.Plane_Vector_2, k.second) << k.length;
        EXPECT_EQ(found, k.found);
    }
}

// Against a brute-force search over a wide box, on an oblique cell.
TEST_F(CellLattice, PlaneBasesAreTheShortestPerpendicularVectors) {
    const Cell_Type cell = make_cell({5.3f, 6.2f, 7.9f, 84.0f, 97.0f, 103.0f});
    const Vec3<int> normals[] = {{1, 2, 3}, {2, -1, 1}, {0, 1, -2}, {-3, 1, 1}, {1, 0, 0}};
    for (const Vec3<int>& v : normals) {
        for (bool direct : {false, true}) {
            // The two limits work in opposite directions: a direct length of 30 admits vectors up
            // to that size, while a smaller reciprocal value admits more vectors. Both are chosen
            // generously so that two vectors exist for each normal.
            const float length = direct ? 30.0f : 0.4f;
            const Mat3<float>& g = direct ? cell.GD : cell.GR;
            Plane_Basis_Type plane;
            bool found = false;
            // Direct mode is requested by passing a value at all, so the reciprocal run must pass
            // nullopt; an optional holding false would select direct vectors, as the 8.0 row of
            // the table above shows.
            Plane_Perpendicular_Vectors(length, v, cell, plane, found,
                                        direct ? std::optional<bool>(true) : std::nullopt);
            ASSERT_TRUE(found);
            // Both minima are squared lengths, matching what quadratic returns.
            float m1 = 1e30f, m2 = 1e30f;
            Vec3<int> shortest{};
            for (int x = -12; x <= 12; ++x)
                for (int y = -12; y <= 12; ++y)
                    for (int z = -12; z <= 12; ++z) {
                        const Vec3<int> u = {x, y, z};
                        // A direct and a reciprocal vector are perpendicular when their index
                        // products sum to zero, whatever the cell angles, so this integer test
                        // holds on the oblique cell too.
                        if (x * v[0] + y * v[1] + z * v[2] != 0 || (x == 0 && y == 0 && z == 0)) continue;
                        const float m = quadratic(g, u);
                        // The margin keeps the first of equally short vectors, such as u and -u,
                        // from being replaced through rounding alone.
                        if (m < m1 - 1e-6f) {
                            m1 = m;
                            shortest = u;
                        }
                    }
            // A second pass is needed because the colinearity test depends on the final shortest
            // vector. Merged into the first pass, it would measure candidates against a
            // provisional one.
            for (int x = -12; x <= 12; ++x)
                for (int y = -12; y <= 12; ++y)
                    for (int z = -12; z <= 12; ++z) {
                        const Vec3<int> u = {x, y, z};
                        if (x * v[0] + y * v[1] + z * v[2] != 0 || colinear(u, shortest)) continue;
                        m2 = std::min(m2, quadratic(g, u));
                    }
            const Vec3<int>& p1 = plane.Plane_Vector_1;
            const Vec3<int>& p2 = plane.Plane_Vector_2;
            EXPECT_EQ(p1[0] * v[0] + p1[1] * v[1] + p1[2] * v[2], 0);
            EXPECT_EQ(p2[0] * v[0] + p2[1] * v[1] + p2[2] * v[2], 0);
            EXPECT_FALSE(colinear(p1, p2));
            // Lengths are compared rather than indices, because -u is as short as u and either is
            // a valid answer.
            EXPECT_NEAR(quadratic(g, p1), m1, 1e-5f * m1);
            EXPECT_NEAR(quadratic(g, p2), m2, 1e-5f * m2);
        }
    }
}

TEST_F(CellLattice, TwofoldAxesByCrystalSystem) {
    struct Case {
        const char* name;
        Cell_Type cell;
        int count;
    };
    // The count belongs to the lattice, not to the chosen cell, so a primitive cell gives the same
    // number as its centred one. Cubic has 3 axes along the edges and 6 along the face diagonals,
    // hexagonal 1 + 6, tetragonal 1 + 4.
    const Case cases[] = {
        {"cubic", make_cell({4, 4, 4, 90, 90, 90}), 9},
        {"cubic F primitive", primitive_of("F", {4, 4, 4, 90, 90, 90}), 9},
        {"hexagonal", make_cell({3, 3, 5, 90, 90, 120}), 7},
        {"tetragonal", make_cell({4, 4, 6, 90, 90, 90}), 5},
        {"orthorhombic", make_cell({3, 4, 5, 90, 90, 90}), 3},
        {"rhombohedral", primitive_of("R", {3, 3, 9, 90, 90, 120}), 3},
        {"monoclinic", make_cell({5, 6, 7, 90, 100, 90}), 1},
        {"triclinic", make_cell({5, 6, 7, 81, 95, 103}), 0},
    };
    for (const Case& k : cases) {
        Lattice_Diad_Set_Type diads;
        Find_Lattice_Diads(k.cell, 3.0f, diads);
        ASSERT_EQ(diads.Diad_Count, k.count) << k.name;
        EXPECT_EQ(diads.Diad_Tolerance, 3.0f);
        EXPECT_EQ(diads.Diad_Cart_Matrix, k.cell.Cr_Orth_cel);
        for (int i = 0; i < diads.Diad_Count; ++i) {
            // Axes must come in order of increasing length.
            if (i > 0) {
                EXPECT_LE(diads.Diad_Length[i - 1], diads.Diad_Length[i]) << k.name;
            }
            EXPECT_LE(std::abs(diads.Diad_Angle[i]), 3.0f);
            const Vec3<int>& u = diads.Diad_Direct_Axes[i];
            const Vec3<int>& h = diads.Diad_Recip_Axes[i];
            EXPECT_EQ(std::abs(u[0] * h[0] + u[1] * h[1] + u[2] * h[2]), diads.Diad_Dot[i]);
            EXPECT_NEAR(diads.Diad_Length[i], std::sqrt(quadratic(k.cell.GD, u)), 1e-4);
            // An axis and its reverse, or a multiple of it, are one twofold axis and must not be
            // listed twice.
            for (int j = 0; j < i; ++j) EXPECT_FALSE(colinear(u, diads.Diad_Direct_Axes[j])) << k.name;
        }
    }
    Lattice_Diad_Set_Type diads;
    Find_Lattice_Diads(make_cell({4, 4, 4, 90, 90, 90}), 3.0f, diads);
    // The three cube edges of length 4 come first, then the face diagonals of 4 * sqrt(2) = 5.657.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(diads.Diad_Length[i], 4.0f, 1e-5);
    EXPECT_NEAR(diads.Diad_Length[3], 4.0f * std::sqrt(2.0f), 1e-4);
    // With u1 = 0 the positive second index comes first: (0, 1, 0), never (0, -1, 0).
    bool has_b = false;
    for (int i = 0; i < diads.Diad_Count; ++i) has_b = has_b || diads.Diad_Direct_Axes[i] == Vec3<int>{0, 1, 0};
    EXPECT_TRUE(has_b);
}

TEST_F(CellLattice, WrongNumberOfAxes) {
    // None of these counts belongs to a crystal system in the table above, where the nonzero ones
    // are 1, 3, 5, 7 and 9.
    for (int count : {0, 2, 4, 6, 8, 12}) {
        Lattice_Diad_Set_Type diads;
        diads.Diad_Count = count;
        // A 9 angstrom cube serves as a marker: finding it intact after the call shows that the
        // failure wrote no cell.
        Cell_Type cell = make_cell({9, 9, 9, 90, 90, 90});
        Mat3<int> t{};
        std::string text;
        bool ok = true;
        Lattice_Type_And_Conventional_Cell(diads, cell, t, text, ok);
        EXPECT_FALSE(ok);
        // The number is right-aligned in three characters, so 2 is preceded by two extra spaces
        // and 12 by one.
        EXPECT_EQ(text, "Wrong number of two-fold axes! " + std::string(count < 10 ? "  " : " ") + std::to_string(count));
        EXPECT_EQ(t, (Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
        EXPECT_EQ(cell.Lengths[0], 9.0f);
    }
}

TEST_F(CellLattice, ConventionalCellsFromTheirPrimitiveCells) {
    struct Case {
        const char* name;
        Cell_Type start;
        const char* text;
        Cell_Parameters conventional;
        int determinant;
    };
    // Half the face diagonal of a cube of edge 4, 4 * sqrt(2) / 2, which is the edge of its
    // primitive rhombohedron with 60 degree angles.
    const float r2 = 2.8284271f;
    const Case cases[] = {
        {"cubic F", make_cell({r2, r2, r2, 60, 60, 60}), "Cubic, F-centred cell", {4, 4, 4, 90, 90, 90}, 4},
        {"cubic I", primitive_of("I", {4, 4, 4, 90, 90, 90}), "Cubic, I-centred cell", {4, 4, 4, 90, 90, 90}, 2},
        {"cubic P", make_cell({4, 4, 4, 90, 90, 90}), "Cubic, Primitive cell", {4, 4, 4, 90, 90, 90}, 1},
        {"orthorhombic P", make_cell({4, 3, 5, 90, 90, 90}), "Orthorhombic, Primitive cell", {3, 4, 5, 90, 90, 90}, 1},
        // The C face of (4, 6, 5) becomes the ac face once the axes are ordered by length.
        {"orthorhombic C", primitive_of("C", {4, 6, 5, 90, 90, 90}), "Orthorhombic, B-centred cell",
         {4, 5, 6, 90, 90, 90}, 2},
        {"orthorhombic F", primitive_of("F", {4, 5, 6, 90, 90, 90}), "Orthorhombic, F-centred cell",
         {4, 5, 6, 90, 90, 90}, 4},
        {"tetragonal P", make_cell({4, 4, 6, 90, 90, 90}), "Tetragonal, Primitive cell", {4, 4, 6, 90, 90, 90}, 1},
        {"tetragonal I", primitive_of("I", {4, 4, 6, 90, 90, 90}), "Tetragonal, I-centred cell",
         {4, 4, 6, 90, 90, 90}, 2},
        {"hexagonal", make_cell({3, 3, 5, 90, 90, 120}), "Hexagonal, Primitive cell", {3, 3, 5, 90, 90, 120}, 1},
        {"rhombohedral", primitive_of("R", {3, 3, 9, 90, 90, 120}), "Rhombohedral, obverse setting cell",
         {3, 3, 9, 90, 90, 120}, 3},
        {"monoclinic P", make_cell({5, 6, 7, 90, 80, 90}), "Monoclinic, primitive cell", {5, 6, 7, 90, 100, 90}, 1},
    };
    for (const Case& k : cases) {
        Lattice_Diad_Set_Type diads;
        Find_Lattice_Diads(k.start, 3.0f, diads);
        Cell_Type cell;
        Mat3<int> t{};
        std::string text;
        bool ok = false;
        Lattice_Type_And_Conventional_Cell(diads, cell, t, text, ok);
        EXPECT_TRUE(ok) << k.name << ": " << text;
        EXPECT_EQ(text, k.text) << k.name;
        // The sign matters as well as the size: a negative determinant would mean that the axes
        // had changed handedness.
        EXPECT_EQ(t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                      t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]),
                  k.determinant)
            << k.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(cell.Lengths[i], k.conventional[i], 1e-3) << k.name << " length " << i;
            EXPECT_NEAR(cell.Angles[i], k.conventional[3 + i], 1e-2) << k.name << " angle " << i;
        }
        // Ties the matrix to the cell: for cubic F the start volume is 16, and 4 * 16 gives the 64
        // of the cube.
        EXPECT_NEAR(cell.Volume, k.determinant * k.start.Volume, 1e-3 * cell.Volume) << k.name;
    }
}

TEST_F(CellLattice, MonoclinicCellsComeBackObtuse) {
    for (float beta : {73.0f, 81.0f, 99.0f, 115.0f}) {
        Lattice_Diad_Set_Type diads;
        Find_Lattice_Diads(make_cell({5.5f, 6.5f, 7.5f, 90, beta, 90}), 3.0f, diads);
        ASSERT_EQ(diads.Diad_Count, 1) << beta;
        Cell_Type cell;
        Mat3<int> t{};
        std::string text;
        bool ok = false;
        Lattice_Type_And_Conventional_Cell(diads, cell, t, text, ok);
        EXPECT_TRUE(ok);
        // Just the bound is checked, as the given axes need not return. At 115 degrees the
        // diagonal a + c is about 7.19, shorter than c = 7.5, so another pair can describe the
        // lattice.
        EXPECT_GE(cell.Angles[1], 90.0f) << beta;
        EXPECT_NEAR(cell.Angles[0], 90.0f, 1e-3);
        EXPECT_NEAR(cell.Angles[2], 90.0f, 1e-3);
    }
    // A C-centred monoclinic lattice from its primitive cell.
    Lattice_Diad_Set_Type diads;
    Find_Lattice_Diads(primitive_of("C", {7.7f, 5.2f, 9.4f, 90, 98, 90}), 3.0f, diads);
    ASSERT_EQ(diads.Diad_Count, 1);
    Cell_Type cell;
    Mat3<int> t{};
    std::string text;
    bool ok = false;
    Lattice_Type_And_Conventional_Cell(diads, cell, t, text, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "Monoclinic, C-centred cell");
    // Here a + c is about 11.29, longer than both a and c, so the starting cell itself is expected
    // back.
    const float expected[6] = {7.7f, 5.2f, 9.4f, 90, 98, 90};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cell.Lengths[i], expected[i], 1e-3);
        EXPECT_NEAR(cell.Angles[i], expected[3 + i], 1e-2);
    }
}

TEST_F(CellLattice, ZeroLengthToleranceDefeatsTheCubicAndHexagonalSearches) {
    struct Case {
        Cell_Type cell;
        const char* text;
    };
    // The two searches fail differently: the cubic one replaces the text with its own message,
    // while the hexagonal one leaves the caller's text as it was.
    const Case cases[] = {{make_cell({4, 4, 4, 90, 90, 90}), "Pseudo-cubic but tolerance too small ..."},
                          {make_cell({3, 3, 5, 90, 90, 120}), "unchanged"}};
    for (const Case& k : cases) {
        Lattice_Diad_Set_Type diads;
        Find_Lattice_Diads(k.cell, 3.0f, diads);
        Cell_Type cell = make_cell({9, 9, 9, 90, 90, 90});
        Mat3<int> t{};
        std::string text = "unchanged";
        bool ok = true;
        // The last argument is the length tolerance, left at its default in the other tests; the
        // axis search above still uses 3.0, so the axis counts stay 9 and 7.
        Lattice_Type_And_Conventional_Cell(diads, cell, t, text, ok, 0.0f);
        EXPECT_FALSE(ok);
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(cell.Lengths[0], 9.0f);
    }
}

// Hand-made axis sets whose chosen axes span no cell: a monoclinic set on a degenerate frame
// (no lattice vector normal to the axis) and a tetragonal set without an unpaired fourfold
// axis. The failure is reported and no cell of zero volume is built.
TEST_F(CellLattice, AxesThatSpanNoCellAreReportedNotBuilt) {
    Lattice_Diad_Set_Type mono;
    mono.Diad_Count = 1;
    // Applied to indices (x, y, z), this frame gives (x + y + z, 0, 0), so each lattice vector is
    // parallel to the axis or zero.
    mono.Diad_Cart_Matrix = {{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}};
    mono.Diad_Direct_Axes[0] = {1, 0, 0};
    mono.Diad_Cart_Axes[0] = {1, 0, 0};
    mono.Diad_Length[0] = 1;

    Lattice_Diad_Set_Type tetra;
    tetra.Diad_Count = 5;
    tetra.Diad_Cart_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // All five axes have a zero third index, so any three of them have determinant 0.
    // Perpendicular pairs exist, but the fifth axis repeats the direction of the first and none
    // points along z. The lengths 1, 1, 1.414, 1.414 and 2 keep the ascending order of a real set.
    const Vec3<int> in_plane[5] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {2, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        tetra.Diad_Direct_Axes[i] = in_plane[i];
        tetra.Diad_Cart_Axes[i] = {float(in_plane[i][0]), float(in_plane[i][1]), 0.0f};
        tetra.Diad_Length[i] = std::sqrt(float(in_plane[i][0] * in_plane[i][0] + in_plane[i][1] * in_plane[i][1]));
    }
    for (const Lattice_Diad_Set_Type* diads : {&mono, &tetra}) {
        Cell_Type cell = make_cell({9, 9, 9, 90, 90, 90});
        Mat3<int> t{};
        std::string text;
        bool ok = true;
        Lattice_Type_And_Conventional_Cell(*diads, cell, t, text, ok);
        EXPECT_FALSE(ok) << diads->Diad_Count;
        EXPECT_EQ(cell.Lengths[0], 9.0f);
        // The failure is reported through ok alone; a raised flag would mean that a cell had been
        // attempted and refused.
        EXPECT_FALSE(Cell_Error_Flag);
    }
}
