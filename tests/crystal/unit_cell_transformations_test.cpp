// Transformed cells, primitive cells, crystal family and Niggli reduction.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "library/crystal/unit_cell.hpp"

using namespace LTMD_Unit_Cell;

namespace {

class CellTransformations : public ::testing::Test {
protected:
    void SetUp() override { Clear_Cell_Metrics_Error(); }
};

Cell_Type make_cell(const Cell_Parameters& p) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell);
    return cell;
}

void expect_parameters(const Cell_Type& cell, const Cell_Parameters& p, float tol_length, float tol_angle) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cell.Lengths[i], p[i], tol_length) << "length " << i;
        EXPECT_NEAR(cell.Angles[i], p[3 + i], tol_angle) << "angle " << i;
    }
}

Mat3<float> rows(std::initializer_list<Vec3<float>> r) {
    Mat3<float> m{};
    int i = 0;
    for (const auto& v : r) m[i++] = v;
    return m;
}

// M GD M^T in double precision.
Mat3<double> transformed_metric(const Mat3<float>& m, const Mat3<float>& g) {
    Mat3<double> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) r[i][j] += double(m[i][k]) * g[k][l] * m[j][l];
    return r;
}

double det3(const Mat3<float>& m) {
    return double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
           double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
           double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
}

}  // namespace

TEST_F(CellTransformations, CellOfTransformedAxesByRowsOrColumns) {
    const Cell_Type cube = make_cell({4, 4, 4, 90, 90, 90});
    const Mat3<float> m = rows({{1, 0, 0}, {0, 1, 0}, {1, 1, 1}});
    Cell_Type by_rows, by_columns;
    Cell_From_Transformation(cube, m, by_rows);
    expect_parameters(by_rows, {4, 4, 6.9282f, 54.7356f, 54.7356f, 90}, 1e-4f, 1e-3f);
    EXPECT_EQ(by_rows.Cart_Frame, 'C');
    // The columns (1,0,1), (0,1,1), (0,0,1): a' = a + c, b' = b + c, c' = c.
    Cell_From_Transformation(cube, m, by_columns, "IT");
    expect_parameters(by_columns, {5.6569f, 5.6569f, 4, 45, 45, 60}, 1e-4f, 1e-3f);
    Cell_Type other;
    Cell_From_Transformation(cube, m, other, "It");
    EXPECT_EQ(other.Lengths, by_rows.Lengths);
}

// New axes in one plane span no cell: refused, where their zero angle was stored as 90 degrees
// and a 4 x 4 x 4 cell of volume 64 returned for a,a,c. A small but regular matrix still gives its
// cell (a/100, b, c: volume 64/100).
TEST_F(CellTransformations, AxesInOnePlaneGiveNoCell) {
    const Cell_Type cube = make_cell({4, 4, 4, 90, 90, 90});
    const std::pair<const char*, Mat3<float>> singular[] = {
        {"a,a,c", rows({{1, 0, 0}, {1, 0, 0}, {0, 0, 1}})},   {"a,2a,c", rows({{1, 0, 0}, {2, 0, 0}, {0, 0, 1}})},
        {"a,-a,c", rows({{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}})}, {"a,b,a+b", rows({{1, 0, 0}, {0, 1, 0}, {1, 1, 0}})},
        {"a,b,0", rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 0}})},
    };
    for (const auto& [what, m] : singular) {
        SCOPED_TRACE(what);
        Clear_Cell_Metrics_Error();
        Cell_Type cell;
        Cell_From_Transformation(cube, m, cell);
        EXPECT_TRUE(Cell_Error_Flag);
        EXPECT_TRUE(Cell_Error_Message.starts_with(std::string(Bad_Cell_Message))) << Cell_Error_Message;
    }
    Clear_Cell_Metrics_Error();
    Cell_Type small;
    Cell_From_Transformation(cube, rows({{0.01f, 0, 0}, {0, 1, 0}, {0, 0, 1}}), small);
    EXPECT_FALSE(Cell_Error_Flag) << Cell_Error_Message;
    EXPECT_NEAR(small.Volume, 0.64f, 1e-4f);
}

TEST_F(CellTransformations, FindsTheFirstSmallMatrixOntoATarget) {
    const Cell_Type cell = make_cell({3, 5, 7, 90, 90, 90});
    Mat3<float> m{};
    bool found = false;
    Find_Transformation_To_Cell(cell, {3, 5, 7, 90, 90, 90}, m, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(m, rows({{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}));

    // a' = a + b: 5.831, 5, 7, 90, 90, 30.96.
    Find_Transformation_To_Cell(cell, {5.831f, 5, 7, 90, 90, 30.964f}, m, found);
    ASSERT_TRUE(found);
    Cell_Type check;
    Cell_From_Transformation(cell, m, check);
    expect_parameters(check, {5.831f, 5, 7, 90, 90, 30.964f}, 0.01f, 0.1f);
    EXPECT_NEAR(det3(m), 1.0, 1e-6);

    Find_Transformation_To_Cell(cell, {3, 5, 40, 90, 90, 90}, m, found);
    EXPECT_FALSE(found);
    Find_Transformation_To_Cell(cell, {3.2f, 5, 7, 90, 90, 90}, m, found, 0.1f);
    EXPECT_FALSE(found);
}

// The whole box searched by hand in the documented order (T(1,1) outermost, T(3,3) innermost),
// each matrix of determinant 1 measured on the cell it builds: the first within tol, if any.
bool first_match_of_whole_box(const Cell_Type& cell, const Cell_Parameters& target, float tol, Mat3<float>& match) {
    Mat3<float> m{};
    const std::array<std::pair<int, int>, 9> order = {
        {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}};
    for (int code = 0; code < 1953125; ++code) {  // 5^9
        int rest = code;
        for (int k = 8; k >= 0; --k, rest /= 5) m[order[k].first][order[k].second] = float(rest % 5 - 2);
        if (std::lround(det3(m)) != 1) continue;
        Cell_Type built;
        Cell_From_Transformation(cell, m, built);
        float d = 0.0f;
        for (int i = 0; i < 3; ++i) d += std::abs(built.Lengths[i] - target[i]) + std::abs(built.Angles[i] - target[3 + i]);
        if (d < tol) {
            match = m;
            return true;
        }
    }
    return false;
}

// The search skips most of the box; what it returns is still the first match of the whole box,
// on cells whose target has many equivalent matrices (cubic, hexagonal) or few, and on targets
// that no matrix reaches.
TEST_F(CellTransformations, TheFirstMatchIsThatOfTheWholeBox) {
    struct Case {
        Cell_Parameters cell, target;
        float tol;
    };
    const Case cases[] = {
        {{5, 5, 5, 90, 90, 90}, {5, 5, 5, 90, 90, 90}, 0.3f},
        {{5, 5, 5, 90, 90, 90}, {7.0711f, 7.0711f, 5, 90, 90, 90}, 0.3f},
        {{4, 4, 9, 90, 90, 120}, {4, 6.9282f, 9, 90, 90, 90}, 0.3f},
        {{3.1f, 5.7f, 8.2f, 81, 97, 103}, {3.1f, 5.7f, 8.2f, 81, 97, 103}, 0.01f},
        {{3.1f, 5.7f, 8.2f, 81, 97, 103}, {6.0f, 5.7f, 8.2f, 90, 90, 90}, 3.0f},
        {{3, 5, 7, 90, 90, 90}, {3, 5, 40, 90, 90, 90}, 0.3f},
    };
    for (const Case& c : cases) {
        const Cell_Type cell = make_cell(c.cell);
        Mat3<float> m{}, expected{};
        bool found = false;
        Find_Transformation_To_Cell(cell, c.target, m, found, c.tol);
        const bool exists = first_match_of_whole_box(cell, c.target, c.tol, expected);
        ASSERT_EQ(found, exists) << c.cell[0] << " to " << c.target[0];
        if (found) {
            EXPECT_EQ(m, expected) << c.cell[0] << " to " << c.target[0];
        }
    }
}

TEST_F(CellTransformations, PrimitiveCellsOfCentredCells) {
    struct Case {
        const char* centring;
        Cell_Parameters cell, primitive;
    };
    const float r2 = 2.8284271f;
    const Case cases[] = {
        {"F", {4, 4, 4, 90, 90, 90}, {r2, r2, r2, 60, 60, 60}},
        {"i", {4, 4, 4, 90, 90, 90}, {4, 4, 3.4641f, 54.7356f, 54.7356f, 90}},
        {"C", {4, 6, 5, 90, 90, 90}, {3.6056f, 3.6056f, 5, 90, 90, 67.3801f}},
        // Obverse hexagonal setting: the primitive cell is the rhombohedral one.
        {"R", {3, 3, 9, 90, 90, 120}, {3.4641f, 3.4641f, 3.4641f, 51.3178f, 51.3178f, 51.3178f}},
    };
    for (const Case& k : cases) {
        Cell_Type prim;
        Mat3<float> m{};
        Primitive_Cell_From_Centring(k.centring, make_cell(k.cell), prim, m);
        ASSERT_FALSE(Cell_Error_Flag) << k.centring;
        expect_parameters(prim, k.primitive, 2e-4f, 2e-3f);
        // One lattice point per primitive cell.
        const Cell_Type big = make_cell(k.cell);
        const float points = k.centring[0] == 'F' ? 4.0f : (k.centring[0] == 'R' ? 3.0f : 2.0f);
        EXPECT_NEAR(prim.Volume * points, big.Volume, 1e-4 * big.Volume) << k.centring;
    }
    Cell_Type prim;
    Mat3<float> m{};
    const Cell_Type cell = make_cell({4, 5, 6, 91, 92, 93});
    Primitive_Cell_From_Centring("P", cell, prim, m);
    EXPECT_EQ(prim.Lengths, cell.Lengths);
    EXPECT_EQ(prim.GD, cell.GD);
    EXPECT_EQ(m, rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST_F(CellTransformations, CrystalFamilyOfParameters) {
    struct Case {
        Cell_Parameters p;
        const char *family, *symbol, *system;
    };
    const Case cases[] = {
        {{5, 5, 5, 90, 90, 90}, "Cubic", "c", "Cubic"},
        {{5, 5, 7, 90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
        {{5, 5, 5, 80, 80, 80}, "Hexagonal", "h", "Trigonal"},
        {{5, 5, 7, 90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
        {{5, 6, 7, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
        {{5, 6, 7, 90, 104, 90}, "Monoclinic", "m", "Monoclinic"},
        {{5, 6, 7, 90, 90, 104}, "Monoclinic", "m", "Monoclinic"},
        // a unique: was named triclinic (cctbx finds the one twofold axis of the lattice, along a)
        {{5, 6, 7, 104, 90, 90}, "Monoclinic", "m", "Monoclinic"},
        {{5, 6, 7, 81, 92, 103}, "Triclinic", "a", "Triclinic"},
        // Equal lengths that no rule uses name the family of the same angles with all lengths
        // different; these valid cells were refused. Triclinic and monoclinic are the lattice
        // symmetry cctbx finds; an orthogonal cell with a = c or b = c is named orthorhombic (the
        // setting with c unique is the tetragonal one), though its lattice is tetragonal.
        {{5, 6, 5, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},  // c = a but b differs
        {{5, 7, 5, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
        {{7, 5, 5, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},  // b = c: named so before
        {{5, 5, 7, 81, 92, 103}, "Triclinic", "a", "Triclinic"},       // equal lengths, no equal angles
        {{5, 5, 7, 80, 95, 110}, "Triclinic", "a", "Triclinic"},
        {{5, 6, 7, 90, 90, 120}, "Monoclinic", "m", "Monoclinic"},     // hexagonal angles, b differs from a
        {{5, 6, 7, 80, 80, 80}, "Triclinic", "a", "Triclinic"},        // rhombohedral angles, lengths differ
        {{5, 5, 7, 80, 80, 80}, "Monoclinic", "m", "Monoclinic"},      // ... but a = b pairs alpha = beta
        {{5, 6, 6, 70, 70, 70}, "Monoclinic", "m", "Monoclinic"},      // ... b = c pairs beta = gamma
        // Two equal angles other than 90: C-centred monoclinic when the two edges they pair are
        // equal, otherwise triclinic (the lattice symmetry cctbx finds for each cell); beta = alpha
        // was named monoclinic, and hexagonal with gamma 120.
        {{5, 6, 7, 70, 70, 95}, "Triclinic", "a", "Triclinic"},
        {{5, 6, 7, 80, 95, 80}, "Triclinic", "a", "Triclinic"},   // was refused
        {{5, 5, 7, 70, 70, 120}, "Monoclinic", "m", "Monoclinic"},
        {{5, 5, 7, 70, 70, 95}, "Monoclinic", "m", "Monoclinic"},
        {{5, 6, 5, 80, 95, 80}, "Monoclinic", "m", "Monoclinic"},  // was refused
        {{5, 6, 6, 70, 80, 80}, "Monoclinic", "m", "Monoclinic"},  // was named triclinic
        {{5, 6, 6, 90, 80, 80}, "Monoclinic", "m", "Monoclinic"},  // was named triclinic
        {{5, 6, 5, 70, 70, 95}, "Triclinic", "a", "Triclinic"},  // c = a pairs gamma and alpha, which differ
    };
    for (const Case& k : cases) {
        Clear_Cell_Metrics_Error();
        std::string family = "x", symbol = "x", system = "x";
        Crystal_Family_From_Cell(k.p, family, symbol, system);
        EXPECT_EQ(family, k.family) << k.p[0] << k.p[1] << k.p[2] << " " << k.p[3] << k.p[4] << k.p[5];
        EXPECT_EQ(symbol, k.symbol);
        EXPECT_EQ(system, k.system);
        EXPECT_FALSE(Cell_Error_Flag);
    }
    std::string family, symbol, system;
    Crystal_Family_From_Cell(make_cell({3, 3, 3, 90, 90, 90}), family, symbol, system);
    EXPECT_EQ(family, "Cubic");
}

TEST_F(CellTransformations, NiggliReductionOfTheExamples) {
    struct Case {
        Cell_Parameters in, reduced;
        Mat3<float> transformation;
    };
    const float r2 = 2.828f;
    const Case cases[] = {
        {{3, 4, 5, 90, 90, 90}, {3, 4, 5, 90, 90, 90}, rows({{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}})},
        {{5, 4, 3, 90, 90, 90}, {3, 4, 5, 90, 90, 90}, rows({{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}})},
        {{r2, r2, r2, 60, 60, 60}, {r2, r2, r2, 60, 60, 60}, {}},
    };
    for (const Case& k : cases) {
        Cell_Parameters cell6 = k.in;
        Cell_Type reduced;
        Mat3<float> t{};
        Niggli_Point point{};
        Reduce_Cell_Niggli(cell6, &point, &reduced, &t);
        ASSERT_FALSE(Cell_Error_Flag) << Cell_Error_Message;
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell6[i], k.reduced[i], 1e-3) << i;
        expect_parameters(reduced, k.reduced, 1e-3f, 1e-3f);
        if (k.transformation != Mat3<float>{}) {
            EXPECT_EQ(t, k.transformation);
        }
        EXPECT_NEAR(point[0], k.reduced[0] * k.reduced[0] / (k.reduced[2] * k.reduced[2]), 1e-4);
    }
}

TEST_F(CellTransformations, NiggliEntryRoutinesAgree) {
    // A monoclinic C-centred cell given by a long, skewed primitive basis.
    const Cell_Type start = make_cell({5.4f, 12.3f, 9.9f, 97.0f, 113.0f, 71.0f});
    Cell_Parameters cell6 = {5.4f, 12.3f, 9.9f, 97.0f, 113.0f, 71.0f};
    Cell_Type from_params, from_record, from_vectors, from_six;
    Reduce_Cell_Niggli(cell6, nullptr, &from_six);
    ASSERT_FALSE(Cell_Error_Flag);

    float a = 5.4f, b = 12.3f, c = 9.9f, al = 97.0f, be = 113.0f, ga = 71.0f;
    Reduce_Cell_Niggli_Params(a, b, c, al, be, ga, nullptr, &from_params);
    ASSERT_FALSE(Cell_Error_Flag);
    EXPECT_EQ(a, 5.4f);  // untouched when a reduced cell is asked for
    Reduce_Cell_Niggli_Params(a, b, c, al, be, ga);
    EXPECT_NEAR(a, from_params.Lengths[0], 1e-5);
    EXPECT_NEAR(ga, from_params.Angles[2], 1e-4);

    Cell_Type record = start;
    Reduce_Cell_Niggli_Record(record, nullptr, &from_record);
    EXPECT_EQ(record.Lengths, start.Lengths);
    Reduce_Cell_Niggli_Record(record);
    EXPECT_EQ(record.Lengths, from_record.Lengths);

    const auto& m = start.Cr_Orth_cel;
    const Vec3<float> u = {m[0][0], m[1][0], m[2][0]}, v = {m[0][1], m[1][1], m[2][1]}, w = {m[0][2], m[1][2], m[2][2]};
    Reduce_Cell_Niggli_Vectors(u, v, w, nullptr, &from_vectors);
    ASSERT_FALSE(Cell_Error_Flag);
    for (const Cell_Type* r : {&from_params, &from_record, &from_vectors}) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r->Lengths[i], from_six.Lengths[i], 1e-3);
            EXPECT_NEAR(r->Angles[i], from_six.Angles[i], 1e-2);
        }
    }
    // Reduced: a <= b <= c, and the volume is kept.
    EXPECT_LE(from_six.Lengths[0], from_six.Lengths[1] + 1e-4f);
    EXPECT_LE(from_six.Lengths[1], from_six.Lengths[2] + 1e-4f);
    EXPECT_NEAR(from_six.Volume, start.Volume, 1e-4 * start.Volume);
}

// Random integer bases of known reduced lattices: the reduced cell and the transformation
// returned reproduce each other, whatever route found the transformation.
TEST_F(CellTransformations, NiggliTransformationMapsTheGivenCellOntoTheReducedOne) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 2), sign(0, 1);
    const Cell_Parameters lattices[] = {{4.1f, 5.3f, 6.7f, 90, 90, 90},
                                        {3.9f, 4.4f, 8.2f, 82.0f, 97.0f, 105.0f},
                                        {4.0f, 4.0f, 4.0f, 90, 90, 90}};
    int beyond_small_search = 0;
    for (int trial = 0; trial < 12; ++trial) {
        // A unimodular basis change built from row additions (some of them beyond the entries
        // -2..2 that the small-matrix search covers).
        Mat3<float> p = rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        for (int step = 0; step < 3 + trial / 2; ++step) {
            const int i = pick(rng), j = (i + 1 + pick(rng) % 2) % 3;
            const float f = sign(rng) ? 1.0f : -1.0f;
            for (int k = 0; k < 3; ++k) p[i][k] += f * p[j][k];
        }
        ASSERT_NEAR(det3(p), 1.0, 1e-6);
        const Cell_Parameters& target = lattices[trial % 3];
        const Cell_Type lattice = make_cell(target);
        Cell_Type given;
        Cell_From_Transformation(lattice, p, given);
        ASSERT_FALSE(Cell_Error_Flag);
        Cell_Type reduced;
        Mat3<float> t{};
        Cell_Type record = given;
        Reduce_Cell_Niggli_Record(record, nullptr, &reduced, &t);
        ASSERT_FALSE(Cell_Error_Flag);
        EXPECT_NEAR(reduced.Volume, lattice.Volume, 1e-3 * lattice.Volume);
        EXPECT_NEAR(det3(t), 1.0, 1e-6);
        const Mat3<double> g = transformed_metric(t, given.GD);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(std::sqrt(g[i][i]), target[i], 2e-2) << trial;
            EXPECT_NEAR(reduced.Lengths[i], target[i], 2e-3) << trial;
        }
        for (const auto& r : t)
            for (float x : r)
                if (std::abs(x) > 2) ++beyond_small_search;
    }
    EXPECT_GT(beyond_small_search, 0);  // some bases needed the followed reduction steps
}

TEST_F(CellTransformations, NiggliErrors) {
    float a = 5, b = 6, c = 7, al = 30, be = 30, ga = 90;
    Reduce_Cell_Niggli_Params(a, b, c, al, be, ga);
    EXPECT_TRUE(Cell_Error_Flag);
    EXPECT_EQ(Cell_Error_Message, " The provided angles cannot set a unit cell!");
    EXPECT_EQ(al, 30.0f);

    al = be = ga = 60;
    Reduce_Cell_Niggli_Params(a, b, c, al, be, ga);
    EXPECT_FALSE(Cell_Error_Flag);

    const Vec3<float> u = {1, 2, 0}, v = {0, 3, 1};
    const Vec3<float> w = {u[0] + v[0], u[1] + v[1], u[2] + v[2]};
    Cell_Type reduced = make_cell({9, 9, 9, 90, 90, 90});
    Reduce_Cell_Niggli_Vectors(u, v, w, nullptr, &reduced);
    EXPECT_TRUE(Cell_Error_Flag);
    EXPECT_EQ(Cell_Error_Message, " The three input vectors are nor linearly independent!");
    EXPECT_EQ(reduced.Lengths[0], 9.0f);

    // a, b and c = 300 a + b + (a unit normal to both): one unit of a comes off c per pass,
    // so 100 passes do not suffice. The matrix keeps the values reached; the outputs are left
    // alone.
    Niggli_Matrix nm = {{{1, 1, 90002}, {1, 300, 0}}};
    Niggli_Point point = {7, 7, 7, 7, 7};
    Cell_Type cell = make_cell({9, 9, 9, 90, 90, 90});
    Mat3<float> t = rows({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
    Niggli_Cell_NiggliMat(nm, &point, &cell, &t);
    EXPECT_TRUE(Cell_Error_Flag);
    EXPECT_EQ(Cell_Error_Message, " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    EXPECT_EQ(point[0], 7.0f);
    EXPECT_EQ(cell.Lengths[0], 9.0f);
    EXPECT_EQ(t[0][0], 2.0f);
    EXPECT_LT(nm[0][2], 90002.0f);
    EXPECT_GT(nm[0][2], 2.0f);
}
