// Unit-cell record: construction, metric identities, vector and tensor conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <random>
#include <vector>

#include "library/crystal/unit_cell.hpp"

using namespace LTMD_Unit_Cell;

namespace {

// The cell routines report failure through a flag and a message that outlive a single call, so
// each test starts from a cleared pair. Without this, a refused cell in one test could fail the
// next one.
class UnitCell : public ::testing::Test {
protected:
    void SetUp() override { Clear_Cell_Metrics_Error(); }
};

double dot3(const Vec3<double>& a, const Vec3<double>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Takes a column because the columns of Cr_Orth_cel are the cell edges a, b and c in Cartesian
// axes. Widening to double keeps the later dot products from adding single-precision error.
Vec3<double> column(const Mat3<float>& m, int j) { return {m[0][j], m[1][j], m[2][j]}; }

// Cells built from random, well-conditioned bases, so that every one is a real cell.
struct Random_Cell {
    Vec3<float> lengths, angles;
};

// Draws three edge vectors in double precision, rejects nearly coplanar triples, and keeps only
// lengths and angles. The seed is fixed, so a failing cell turns up again on the next run with the
// same standard library.
std::vector<Random_Cell> random_cells(int count) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> comp(-1.0, 1.0), len(2.0, 25.0);
    std::vector<Random_Cell> cells;
    while (static_cast<int>(cells.size()) < count) {
        Vec3<double> v[3];
        for (auto& x : v) {
            x = {comp(rng), comp(rng), comp(rng)};
            const double n = std::sqrt(dot3(x, x));
            if (n < 0.2) continue;
            const double l = len(rng);
            for (double& c : x) c *= l / n;
        }
        // The sign of the determinant only tells the handedness of the triple. Lengths and angles
        // do not depend on it, so the test below uses the absolute value.
        const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                           v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                           v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
        const double la = std::sqrt(dot3(v[0], v[0])), lb = std::sqrt(dot3(v[1], v[1])), lc = std::sqrt(dot3(v[2], v[2]));
        // The determinant over la * lb * lc is the volume of the same cell with unit edges: 1 for
        // right angles, 0 for coplanar edges. Below 0.3 the metric is close to singular, and the
        // single-precision tolerances of the identity tests would no longer be fair.
        if (std::abs(det) < 0.3 * la * lb * lc) continue;  // keep angles away from flat cells
        const double deg = 180.0 / M_PI;
        // Angles follow the usual order: alpha between b and c, beta between a and c, gamma
        // between a and b. Swapping two of them would still give a valid cell, but not the one
        // drawn.
        cells.push_back({{float(la), float(lb), float(lc)},
                         {float(std::acos(dot3(v[1], v[2]) / (lb * lc)) * deg),
                          float(std::acos(dot3(v[0], v[2]) / (la * lc)) * deg),
                          float(std::acos(dot3(v[0], v[1]) / (la * lb)) * deg)}});
    }
    return cells;
}

// One factor of each product is cast to double before multiplying, since the terms largely cancel
// for oblique cells and float products would lose the digits that the comparison with the volume
// needs.
double det3(const Mat3<float>& m) {
    return double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
           double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
           double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
}

}  // namespace

TEST_F(UnitCell, OrthorhombicCellHasExactMetrics) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell);
    ASSERT_FALSE(Cell_Error_Flag);
    EXPECT_EQ(cell.Cart_Frame, 'C');
    // With right angles the metric tensor holds the squared edges, the orthogonalization matrix
    // the edges and BL_M their reciprocals. For a = 5 that is 25, 5 and 0.2, which also pins the
    // convention a* = 1/a, with no factor of 2 pi.
    const float gd[3] = {25, 36, 49}, cr[3] = {5, 6, 7}, bl[3] = {0.2f, 1.0f / 6, 1.0f / 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cell.GD[i][i], gd[i], 1e-4);
        EXPECT_NEAR(cell.Cr_Orth_cel[i][i], cr[i], 1e-6);
        EXPECT_NEAR(cell.BL_M[i][i], bl[i], 1e-7);
        EXPECT_NEAR(cell.RAngles[i], 90.0f, 1e-4);
        for (int j = 0; j < 3; ++j)
            if (i != j) {
                EXPECT_NEAR(cell.GD[i][j], 0.0f, 1e-5);
            }
    }
    EXPECT_NEAR(cell.RLengths[0], 0.2f, 1e-7);
    EXPECT_NEAR(cell.Volume, 210.0f, 1e-3);
    EXPECT_NEAR(cell.RVolume, 1.0f / 210.0f, 1e-9);
}

TEST_F(UnitCell, SmallAnglesAreStoredAsRightAngles) {
    Cell_Type hex, zero;
    SET_CRYSTAL_CELL({4, 4, 6}, {90, 90, 120}, hex);
    // An angle of 0 stands for 90. The results are compared with the hexagonal cell by exact
    // equality, so the replacement has to happen before anything is derived from the angle.
    SET_CRYSTAL_CELL({4, 4, 6}, {0, 90, 120}, zero);
    EXPECT_EQ(zero.Angles[0], 90.0f);
    EXPECT_EQ(zero.Volume, hex.Volume);
    EXPECT_EQ(zero.GR, hex.GR);
    EXPECT_EQ(zero.Cr_Orth_cel, hex.Cr_Orth_cel);

    Cell_Type limit;
    // The value 1e-5 is itself kept, not turned into 90. The table of bad cells lists the same
    // three angles as spanning no cell, so this checks only the stored angle and makes no claim
    // about the error flag.
    SET_CRYSTAL_CELL({4, 4, 6}, {1.0e-5f, 90, 90}, limit);
    EXPECT_EQ(limit.Angles[0], 1.0e-5f);
}

TEST_F(UnitCell, FrameLetterSelectsTheCartesianConvention) {
    struct Case {
        std::optional<std::string_view> frame;
        char stored;
        bool x_along_a;
    };
    // Only a leading a or A puts a along x, and its case is kept in the record. No frame, a
    // lower-case c and a longer word such as Cubic are all stored as a capital C.
    const Case cases[] = {{std::nullopt, 'C', false}, {"a", 'a', true}, {"A", 'A', true}, {"Cubic", 'C', false},
                          {"c", 'c', false}};
    for (const Case& k : cases) {
        Cell_Type cell;
        // The angles are all oblique, so a zero element can come only from the choice of axes.
        // With right angles both conventions would give the same diagonal matrix and the test
        // could not tell them apart.
        SET_CRYSTAL_CELL({5, 6, 7}, {80, 95, 105}, cell, k.frame);
        EXPECT_EQ(cell.Cart_Frame, k.stored);
        const auto& m = cell.Cr_Orth_cel;
        if (k.x_along_a) {  // a = (a, 0, 0), b in the xy-plane
            EXPECT_NEAR(m[0][0], 5.0f, 1e-5);
            EXPECT_EQ(m[1][0], 0.0f);
            EXPECT_EQ(m[2][1], 0.0f);
        } else {  // c = (0, 0, c), b in the yz-plane
            EXPECT_EQ(m[2][2], 7.0f);
            EXPECT_EQ(m[0][2], 0.0f);
            EXPECT_EQ(m[0][1], 0.0f);
        }
    }
}

TEST_F(UnitCell, UncertaintiesAreKeptOnlyWhenBothTriplesAreGiven) {
    Cell_Type cell;
    // Nonzero values are put in first, so the checks can tell fields that are left alone from
    // fields that are reset.
    cell.Extra_1 = {1, 2, 3};
    cell.Extra_2 = {4, 5, 6};
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, std::nullopt, Vec3<float>{0.1f, 0.2f, 0.3f},
                     Vec3<float>{0.4f, 0.5f, 0.6f});
    EXPECT_EQ(cell.Lengths_Std, (Vec3<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(cell.Angles_Std, (Vec3<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(cell.Extra_1, (Vec3<float>{1, 2, 3}));

    // With only the length uncertainties given, nothing is kept: both uncertainty triples and both
    // extra triples go to zero, including the values stored by the call before. A caller must pass
    // both triples or lose all four.
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, std::nullopt, Vec3<float>{0.1f, 0.2f, 0.3f});
    const Vec3<float> zero{};
    EXPECT_EQ(cell.Lengths_Std, zero);
    EXPECT_EQ(cell.Angles_Std, zero);
    EXPECT_EQ(cell.Extra_1, zero);
    EXPECT_EQ(cell.Extra_2, zero);
}

// Every refused set of parameters sets the pair with what was wrong and leaves the derived
// fields alone; the stored record holds nothing non-finite. A good cell clears the pair.
TEST_F(UnitCell, BadCellsSetTheErrorAndAGoodOneClearsIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3<float> lengths, angles;
        // A fragment that must occur somewhere in the message, not the whole text.
        const char* says;
    };
    // The angle cases fail through 1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ: 30, 30, 90 gives
    // -0.5, and three times 120 gives 0. For 0.01 degrees the cosine rounds to 1 in float, which
    // also leaves 0. Among the lengths, 1e20 squared overflows and 1e-20 squared falls below the
    // normal float range. Edges of 1e13 have squares that fit, but their product of 1e39 does not,
    // so the volume needs its own check.
    const Case bad[] = {
        {{0, 6, 7}, {90, 90, 90}, "a = 0 is not a positive length"},
        {{5, -6, 7}, {90, 90, 90}, "b = -6 is not a positive length"},
        {{5, 6, nan}, {90, 90, 90}, "c = nan is not a positive length"},
        {{inf, 6, 7}, {90, 90, 90}, "a = inf is not a positive length"},
        {{5, 6, 7}, {nan, 90, 90}, "alpha = nan is outside 0 to 180 degrees"},
        {{5, 6, 7}, {90, -inf, 90}, "beta = -inf is outside 0 to 180 degrees"},
        {{5, 6, 7}, {90, 90, 180}, "gamma = 180 is outside 0 to 180 degrees"},
        {{5, 6, 7}, {90, 90, 250}, "gamma = 250 is outside 0 to 180 degrees"},
        {{5, 6, 7}, {-30, 90, 90}, "alpha = -30 is outside 0 to 180 degrees"},
        {{5, 6, 7}, {30, 30, 90}, "the angles 30, 30, 90 span no cell"},
        {{5, 6, 7}, {120, 120, 120}, "the angles 120, 120, 120 span no cell"},
        {{5, 5, 5}, {90, 90, 0.01f}, "span no cell"},      // flat in single precision
        {{5, 5, 5}, {1.0e-5f, 90, 90}, "span no cell"},   // kept as 1e-5, flat as well
        {{4, 4, 4}, {0, 0, 179.9999f}, "span no cell"},   // 0 stands for 90
        {{1e20f, 6, 7}, {90, 90, 90}, "a = 1e+20 is out of the single-precision range"},
        {{5, 1e-20f, 7}, {90, 90, 90}, "b = 1e-20 is out of the single-precision range"},
        {{1e13f, 1e13f, 1e13f}, {90, 90, 90}, "the volume inf is out of the single-precision range"},
        {{1e-13f, 1e-13f, 1e-13f}, {90, 90, 90}, "the volume 1e-39 is out of the single-precision range"},
    };
    for (const Case& b : bad) {
        Cell_Type cell;
        // A good cell is set first, so that the comparison with the copy below has real derived
        // values to protect, not just defaults.
        SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell);
        const Cell_Type before = cell;
        SET_CRYSTAL_CELL(b.lengths, b.angles, cell);
        EXPECT_TRUE(Cell_Error_Flag) << b.says;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix of the message.
        EXPECT_EQ(Cell_Error_Message.rfind(" Bad cell parameters (", 0), 0u) << Cell_Error_Message;
        EXPECT_NE(Cell_Error_Message.find(b.says), std::string::npos) << Cell_Error_Message;
        EXPECT_EQ(cell.GD, before.GD) << b.says;
        EXPECT_EQ(cell.Orth_Cr_cel, before.Orth_Cr_cel) << b.says;
        EXPECT_EQ(cell.Volume, before.Volume) << b.says;
    }
    // Angles on the edge that still close a cell, and the 0-for-90 convention.
    const Case good[] = {{{5, 6, 7}, {0, 0, 0}, ""},
                         {{5, 6, 7}, {60, 60, 60}, ""},
                         {{5, 6, 7}, {100, 100, 100}, ""},
                         {{5, 6, 7}, {179, 90, 90}, ""},
                         {{1e-3f, 1e-3f, 1e-3f}, {90, 90, 90}, ""},
                         {{1e4f, 1e4f, 1e4f}, {90, 90, 90}, ""}};
    for (const Case& g : good) {
        Cell_Type cell;
        // The flag is raised by hand, so a routine that merely left it untouched on success would
        // fail here.
        Cell_Error_Flag = true;
        SET_CRYSTAL_CELL(g.lengths, g.angles, cell);
        EXPECT_FALSE(Cell_Error_Flag) << Cell_Error_Message;
        EXPECT_TRUE(Cell_Error_Message.empty());
        EXPECT_GT(cell.Volume, 0.0f);
        EXPECT_TRUE(std::isfinite(cell.RVolume));
    }
}

// GD GR = I, V^2 = det GD, columns of Cr_Orth_cel with the cell's lengths and angles,
// Cr_Orth^T Cr_Orth = GD and B^T B = GR for the Busing-Levy matrix, in both frames.
TEST_F(UnitCell, MetricIdentitiesHoldOnRandomCells) {
    for (const auto& rc : random_cells(200)) {
        for (const char* frame : {"C", "A"}) {
            Cell_Type cell;
            SET_CRYSTAL_CELL(rc.lengths, rc.angles, cell, frame);
            ASSERT_FALSE(Cell_Error_Flag);
            EXPECT_NEAR(double(cell.Volume) * cell.Volume / det3(cell.GD), 1.0, 1e-4);
            // The determinant is compared with its sign, so the Cartesian edges must form a
            // right-handed set in both frames.
            EXPECT_NEAR(det3(cell.Cr_Orth_cel), cell.Volume, 1e-4 * cell.Volume);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // p is GD times GR, q the transpose of Cr_Orth_cel times itself, r the same
                    // for BL_M, and s is Cr_Orth_cel times Orth_Cr_cel, which must be inverses.
                    // Where k is the first index of both factors, columns are being multiplied.
                    double p = 0, q = 0, r = 0, s = 0;
                    for (int k = 0; k < 3; ++k) {
                        p += double(cell.GD[i][k]) * cell.GR[k][j];
                        q += double(cell.Cr_Orth_cel[k][i]) * cell.Cr_Orth_cel[k][j];
                        r += double(cell.BL_M[k][i]) * cell.BL_M[k][j];
                        s += double(cell.Cr_Orth_cel[i][k]) * cell.Orth_Cr_cel[k][j];
                    }
                    EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 2e-4);
                    EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 2e-5);
                    // The tolerance scales with the diagonal elements because an off-diagonal one
                    // can be near zero for almost right angles, where a tolerance relative to
                    // itself would be impossibly tight.
                    EXPECT_NEAR(q, cell.GD[i][j], 2e-5 * (cell.GD[i][i] + cell.GD[j][j]));
                    EXPECT_NEAR(r, cell.GR[i][j], 2e-5 * (cell.GR[i][i] + cell.GR[j][j]));
                }
                const Vec3<double> a = column(cell.Cr_Orth_cel, i);
                EXPECT_NEAR(std::sqrt(dot3(a, a)), rc.lengths[i], 1e-5 * rc.lengths[i]);
            }
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3, k = (i + 2) % 3;  // alpha between b and c, ...
                const Vec3<double> u = column(cell.Cr_Orth_cel, j), v = column(cell.Cr_Orth_cel, k);
                const double angle = std::acos(dot3(u, v) / std::sqrt(dot3(u, u) * dot3(v, v))) * 180.0 / M_PI;
                EXPECT_NEAR(angle, rc.angles[i], 2e-3);
            }
        }
    }
}

TEST_F(UnitCell, CartesianComponentsByMode) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell);
    struct Case {
        const char* mode;
        Vec3<float> expected;
    };
    // The indices 1, 0, 0 pick out the first column of the matrix in use, so the result shows
    // which one was chosen: 5 for a direct vector, 0.2 for a reciprocal one. Trailing blanks are
    // ignored and all-lower or all-upper case works, but the mixed Bl, an unknown letter and an
    // empty mode give a zero vector.
    const Case cases[] = {{"D", {5, 0, 0}},    {"d", {5, 0, 0}},   {"D   ", {5, 0, 0}}, {"R", {0.2f, 0, 0}},
                          {"r", {0.2f, 0, 0}}, {"BL", {0.2f, 0, 0}}, {"bl", {0.2f, 0, 0}}, {"BLD", {5, 0, 0}},
                          {"bld", {5, 0, 0}},  {"Bl", {0, 0, 0}},  {"X", {0, 0, 0}},    {"", {0, 0, 0}}};
    for (const Case& k : cases) {
        const Vec3<float> r = Cartesian_Components(k.mode, {1, 0, 0}, cell);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], k.expected[i], 1e-5) << k.mode;
    }
    // The vector 1, 1, 0 becomes 5, 6, 0 in Cartesian axes, with length sqrt(25 + 36) = sqrt(61).
    const Vec3<float> u = Cartesian_Unit_Components("D", {1, 1, 0}, cell);
    EXPECT_NEAR(u[0], 5.0f / std::sqrt(61.0f), 1e-6);
    EXPECT_NEAR(u[1], 6.0f / std::sqrt(61.0f), 1e-6);
    // A zero vector has no direction and must come back as zero; dividing by its length would give
    // NaN.
    EXPECT_EQ(Cartesian_Unit_Components("D", {0, 0, 0}, cell), (Vec3<float>{0, 0, 0}));
}

// The length of a reciprocal vector is 1/d in every frame and mode.
TEST_F(UnitCell, ReciprocalVectorsHaveLengthOneOverD) {
    for (const auto& rc : random_cells(20)) {
        for (const char* frame : {"C", "A"}) {
            Cell_Type cell;
            SET_CRYSTAL_CELL(rc.lengths, rc.angles, cell, frame);
            const Vec3<float> h = {1, -2, 3};
            // q is h GR h, the squared length 1/d² taken from the metric alone, so it does not
            // depend on any Cartesian frame.
            double q = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) q += double(h[i]) * cell.GR[i][j] * h[j];
            const Vec3<float> bl = Cartesian_Components("BL", h, cell);
            EXPECT_NEAR(std::sqrt(dot3({bl[0], bl[1], bl[2]}, {bl[0], bl[1], bl[2]})), std::sqrt(q), 1e-4 * std::sqrt(q));
            // Direct components of the same vector, G^-1 h, come back to the same Cartesian vector.
            Vec3<float> x{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) x[i] += cell.GR[i][j] * h[j];
            const Vec3<float> bld = Cartesian_Components("BLD", x, cell);
            const Vec3<float> r = Cartesian_Components("R", h, cell);
            const Vec3<float> d = Cartesian_Components("D", x, cell);
            for (int i = 0; i < 3; ++i) {
                // BLD is paired with BL and D with R because each pair shares one set of axes. The
                // two pairs are not compared with each other, since their axes may differ by a
                // rotation.
                EXPECT_NEAR(bld[i], bl[i], 1e-4 * std::sqrt(q));
                EXPECT_NEAR(r[i], d[i], 1e-4 * std::sqrt(q));
            }
        }
    }
}

TEST_F(UnitCell, DisplacementParameterConversions) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({5.1f, 7.3f, 9.2f}, {84, 101, 95}, cell);
    const Tensor6 b = {1.2f, 0.8f, 1.5f, 0.1f, -0.2f, 0.05f};
    // The two round trips cover the conversions both directly and by way of U. Those between B and
    // U take no cell, being a constant factor of 8 pi², or 78.95683; those to and from beta need
    // the reciprocal cell.
    const Tensor6 back = B_From_Beta(Beta_From_B(b, cell), cell);
    const Tensor6 via_u = B_From_U(U_From_Beta(Beta_From_U(U_From_B(b), cell), cell));
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(back[k], b[k], 1e-6);
        EXPECT_NEAR(via_u[k], b[k], 1e-5);
    }
    EXPECT_FLOAT_EQ(U_From_B({78.95683f, 0, 0, 0, 0, 0})[0], 1.0f);
    // beta_12 = B_12 a* b* / 4.
    EXPECT_NEAR(Beta_From_B(b, cell)[3], 0.25f * 0.1f * cell.RLengths[0] * cell.RLengths[1], 1e-9);

    // An isotropic B gives beta = (B/4) GR.
    const Tensor6 beta = Beta_From_Biso(2.0f, cell);
    // Maps the six stored components to matrix indices in the order 11, 22, 33, 12, 13, 23.
    // Component 3 is therefore the 12 element checked above.
    const int pi[6] = {0, 1, 2, 0, 0, 1}, pj[6] = {0, 1, 2, 1, 2, 2};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(beta[k], 0.5f * cell.GR[pi[k]][pj[k]], 1e-6);
    // ... whose equivalent isotropic U is B / 8 pi^2.
    EXPECT_NEAR(Equivalent_Isotropic_U(cell, U_From_Beta(beta, cell)), 2.0f / 78.95683f, 1e-6);

    Cell_Type ortho;
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, ortho);
    EXPECT_NEAR(Equivalent_Isotropic_U(ortho, {0.02f, 0.02f, 0.02f, 0, 0, 0}), 0.02f, 1e-7);
}

TEST_F(UnitCell, MetricTensorFromParametersMatchesTheRecord) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({5.1f, 7.3f, 9.2f}, {84, 101, 95}, cell);
    // Exact equality, so both routes have to give the same rounded values; a formula that is
    // merely equivalent could differ in the last bit.
    EXPECT_EQ(Metric_Tensor_From_Cell(cell.Lengths, cell.Angles), cell.GD);
}

TEST_F(UnitCell, RotationAboutAnAxis) {
    auto apply = [](const Mat3<float>& r, const Vec3<float>& v) {
        Vec3<float> o{};
        for (int i = 0; i < 3; ++i) o[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
        return o;
    };
    // A vanishing axis means z: x goes to y.
    const Vec3<float> y = apply(Rotation_Matrix_About_Axis({0, 0, 0}, 90), {1, 0, 0});
    EXPECT_NEAR(y[0], 0, 1e-6);
    // The sign matters: a matrix with the opposite sense of rotation would send x to -y.
    EXPECT_NEAR(y[1], 1, 1e-6);
    // 120 degrees about the body diagonal permutes x -> y -> z.
    const Vec3<float> p = apply(Rotation_Matrix_About_Axis({1, 1, 1}, 120), {1, 0, 0});
    EXPECT_NEAR(p[1], 1, 1e-6);
    EXPECT_NEAR(p[0], 0, 1e-6);
    // An axis in crystal components: about c of a hexagonal cell, a turns into b by 120 degrees.
    Cell_Type hex;
    // Frame A lays a along x, so a = (3, 0, 0) and b = (-1.5, 2.598, 0), which is a turned by 120
    // degrees about z. As alpha and beta are 90, c lies along z.
    SET_CRYSTAL_CELL({3, 3, 5}, {90, 90, 120}, hex, "A");
    const Vec3<float> a = {hex.Cr_Orth_cel[0][0], hex.Cr_Orth_cel[1][0], hex.Cr_Orth_cel[2][0]};
    const Vec3<float> b = apply(Rotation_Matrix_About_Axis({0, 0, 1}, 120, hex), a);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], hex.Cr_Orth_cel[i][1], 1e-5);
}
