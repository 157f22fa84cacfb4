// Volume and reciprocal cell of bare parameters, volume uncertainties, matrix derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/crystal/unit_cell.hpp"

using namespace LTMD_Unit_Cell;

namespace {

// The library reports a refused cell through the global Cell_Error_Flag and Cell_Error_Message.
// Clearing them before each test keeps a refusal in one test from being read as a failure in the
// next.
class CellVolume : public ::testing::Test {
protected:
    void SetUp() override { Clear_Cell_Metrics_Error(); }
};

// Volume in double precision, for numerical derivatives.
double volume_of(const double p[6]) {
    // The radicand goes negative for angles that span no cell (about -3.8 for 10, 10, 170) and the
    // root is then NaN, so this reference serves only for cells that exist.
    const double r = M_PI / 180.0;
    const double ca = std::cos(p[3] * r), cb = std::cos(p[4] * r), cg = std::cos(p[5] * r);
    return p[0] * p[1] * p[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

// First-order propagation with central differences (angles' uncertainties in degrees).
double volume_std_numerical(const double p[6], const double s[6]) {
    double var = 0;
    for (int k = 0; k < 6; ++k) {
        double hi[6], lo[6];
        for (int i = 0; i < 6; ++i) hi[i] = lo[i] = p[i];
        const double h = 1e-4;
        // The step is taken in the parameter's own unit, angstrom or degree. The slope times an
        // uncertainty in that same unit needs no conversion to radians.
        hi[k] += h;
        lo[k] -= h;
        // For a cube of edge 10 with s = 0.01 each axis gives a slope of 100 and a term of 1, so
        // the three lengths add up to a variance of 3.
        const double d = (volume_of(hi) - volume_of(lo)) / (2 * h) * s[k];
        var += d * d;
    }
    return std::sqrt(var);
}

}  // namespace

TEST_F(CellVolume, ReciprocalParametersMatchTheRecord) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({5.1f, 7.3f, 9.2f}, {84, 101, 95}, cell);
    Vec3<float> rl, ra;
    float v, rv;
    EXPECT_TRUE(Reciprocal_Cell_Parameters(cell.Lengths, cell.Angles, rl, ra, v, rv));
    EXPECT_FALSE(Cell_Error_Flag);
    // Exact equality, not a tolerance: the bare-parameter routine and SET_CRYSTAL_CELL have to
    // give bit-identical floats, so a change in the order of arithmetic in one of them alone can
    // fail here.
    EXPECT_EQ(v, cell.Volume);
    EXPECT_EQ(rv, cell.RVolume);
    EXPECT_EQ(rl, cell.RLengths);
    EXPECT_EQ(ra, cell.RAngles);
}

// Parameters that span no cell are refused by both routines with SET_CRYSTAL_CELL's reason;
// they used to give 410 A^3 for 10, 10, 170 (the root of |A|), NaN from Volume_With_Std, and a
// volume of 1e-14 with a* of 1e15 for gamma = 0 (taken as 0 degrees, not as 90).
TEST_F(CellVolume, ParametersThatSpanNoCellAreRefused) {
    struct Case {
        Vec3<float> lengths, angles;
        const char* reason;
    };
    // The angles of a cell must each be smaller than the sum of the other two: 60 + 60 < 130
    // fails. An angle of 0 passes the range check and is refused as spanning no cell, while 180
    // and NaN are refused by range with the parameter named.
    const Case cases[] = {
        {{5, 6, 7}, {10, 10, 170}, "the angles 10, 10, 170 span no cell"},
        {{5, 6, 7}, {60, 60, 130}, "the angles 60, 60, 130 span no cell"},
        {{5, 6, 7}, {90, 90, 0}, "the angles 90, 90, 0 span no cell"},
        {{5, 6, 7}, {1e-6f, 90, 90}, "the angles 1e-06, 90, 90 span no cell"},
        {{5, 6, 7}, {90, 90, 180}, "gamma = 180 is outside 0 to 180 degrees"},
        {{5, 6, 7}, {90, NAN, 90}, "beta = nan is outside 0 to 180 degrees"},
        {{-5, 6, 7}, {90, 90, 90}, "a = -5 is not a positive length"},
    };
    for (const Case& k : cases) {
        const std::string message = std::string(Bad_Cell_Message) + "(" + k.reason + ")";
        Clear_Cell_Metrics_Error();
        // Outputs start at 1, so the zeros expected below prove that a refusal overwrites them.
        Vec3<float> rl{1, 1, 1}, ra{1, 1, 1};
        float v = 1, rv = 1;
        EXPECT_FALSE(Reciprocal_Cell_Parameters(k.lengths, k.angles, rl, ra, v, rv)) << k.reason;
        EXPECT_TRUE(Cell_Error_Flag);
        EXPECT_EQ(Cell_Error_Message, message);
        EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(rv, 0.0f);
        EXPECT_EQ(rl, (Vec3<float>{}));
        EXPECT_EQ(ra, (Vec3<float>{}));

        // Cleared again so that the second routine has to raise the flag and write the message
        // itself.
        Clear_Cell_Metrics_Error();
        float sv = 1;
        EXPECT_FALSE(Volume_With_Std(k.lengths, k.angles, {0.01f, 0.01f, 0.01f}, {0.1f, 0.1f, 0.1f}, v, sv))
            << k.reason;
        EXPECT_TRUE(Cell_Error_Flag);
        EXPECT_EQ(Cell_Error_Message, message);
        EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(sv, 0.0f);
    }
}

TEST_F(CellVolume, VolumeUncertaintyOfACube) {
    float v = -1, sv = -1;
    // dV/da is 100 for this cube, so each axis contributes 100 * 0.01 = 1 and the total is sqrt(3)
    // = 1.732.
    EXPECT_TRUE(Volume_With_Std({10, 10, 10}, {90, 90, 90}, {0.01f, 0.01f, 0.01f}, {0, 0, 0}, v, sv));
    EXPECT_FALSE(Cell_Error_Flag);
    EXPECT_NEAR(v, 1000.0f, 1e-3);
    EXPECT_NEAR(sv, std::sqrt(3.0f), 1e-4);

    Volume_With_Std({10, 10, 10}, {90, 90, 90}, {0, 0, 0}, {0, 0, 0}, v, sv);
    EXPECT_NEAR(v, 1000.0f, 1e-3);
    EXPECT_EQ(sv, 0.0f);

    Cell_Type cell;
    // The lengths' and angles' uncertainties come after the optional frame, which is passed as
    // nullopt here; the derivative test below gives "A" or "C" in that place.
    SET_CRYSTAL_CELL({10, 10, 10}, {90, 90, 90}, cell, std::nullopt, Vec3<float>{0.01f, 0.01f, 0.01f},
                     Vec3<float>{0, 0, 0});
    EXPECT_NEAR(Cell_Volume_Std(cell), 1000.0f * std::sqrt(3e-6f), 1e-4);
    // Refilling the same cell without uncertainties must also drop the earlier ones, or the result
    // would still be 1.732.
    SET_CRYSTAL_CELL({10, 10, 10}, {90, 90, 90}, cell);
    EXPECT_EQ(Cell_Volume_Std(cell), 0.0f);
}

// Both routines against numerical propagation, on cells where the angle terms matter.
TEST_F(CellVolume, VolumeUncertaintiesAgreeWithNumericalPropagation) {
    // Each row holds three lengths, three angles, then the uncertainties of both in the same
    // order, which is why k + 6 can be passed as the second array. The last row has exact lengths,
    // so only the angle terms contribute.
    const double cases[][12] = {
        {5.2, 6.1, 7.3, 90, 104.5, 90, 0.002, 0.003, 0.004, 0, 0.05, 0},      // monoclinic
        {5.2, 6.1, 7.3, 78.3, 104.5, 95.2, 0.002, 0.003, 0.004, 0.03, 0.05, 0.02},
        {4.0, 4.0, 4.0, 60, 60, 60, 0.001, 0.001, 0.001, 0.1, 0.1, 0.1},
        {12.0, 3.5, 8.1, 120, 70, 100, 0, 0, 0, 0.2, 0.3, 0.1},
    };
    for (const auto& k : cases) {
        const double expected = volume_std_numerical(k, k + 6);
        const Vec3<float> l = {float(k[0]), float(k[1]), float(k[2])}, a = {float(k[3]), float(k[4]), float(k[5])};
        const Vec3<float> sl = {float(k[6]), float(k[7]), float(k[8])}, sa = {float(k[9]), float(k[10]), float(k[11])};
        float v, sv;
        Volume_With_Std(l, a, sl, sa, v, sv);
        EXPECT_NEAR(v, volume_of(k), 1e-5 * v);
        EXPECT_NEAR(sv, expected, 1e-3 * expected) << k[3];
        Cell_Type cell;
        SET_CRYSTAL_CELL(l, a, cell, std::nullopt, sl, sa);
        EXPECT_NEAR(Cell_Volume_Std(cell), expected, 1e-3 * expected) << k[3];
    }
}

// Each derivative matrix against central differences of Cr_Orth_cel, in both frames; the
// elements that cannot vary are exactly zero.
TEST_F(CellVolume, MatrixDerivativesAgreeWithFiniteDifferences) {
    const float cells[][6] = {{5.2f, 6.1f, 7.3f, 78.3f, 104.5f, 95.2f},
                              {4.1f, 9.3f, 6.6f, 101.0f, 86.0f, 117.0f},
                              {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}};
    for (const auto& p : cells) {
        for (const char* frame : {"A", "C"}) {
            Cell_Type cell;
            SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell, frame);
            Cell_Matrix_Derivative_Set d;
            Cell_Matrix_Derivatives(cell, d, frame);
            for (int k = 0; k < 6; ++k) {
                // The matrices are in single precision, so the step must be large. Near 5 a float
                // is spaced by about 5e-7: over 2h = 0.02 that is an error of 2e-5, but with h =
                // 1e-4 it would reach 2e-3, the tolerance itself.
                const float h = k < 3 ? 1e-2f : 0.05f;  // angstrom or degrees
                Vec3<float> lp = cell.Lengths, ap = cell.Angles, lm = cell.Lengths, am = cell.Angles;
                if (k < 3) {
                    lp[k] += h;
                    lm[k] -= h;
                } else {
                    ap[k - 3] += h;
                    am[k - 3] -= h;
                }
                Mat3<float> mp, mm;
                Set_Cr_Orth_Matrix(lp, ap, mp, frame);
                Set_Cr_Orth_Matrix(lm, am, mm, frame);
                // Angle derivatives are per radian although the angles are in degrees, so a step
                // of 0.05 counts as 8.7e-4.
                const double per = k < 3 ? h : h * M_PI / 180.0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        const double fd = (double(mp[i][j]) - mm[i][j]) / (2 * per);
                        // The tolerance is absolute for small elements and turns relative for
                        // large ones.
                        EXPECT_NEAR(d[k][i][j], fd, 2e-3 * (1 + std::abs(fd)))
                            << frame << " parameter " << k << " element " << i << j;
                        // Zero on both sides of the step means that the element does not depend on
                        // this parameter, so rounding residue in the derivative is not accepted.
                        if (mp[i][j] == 0.0f && mm[i][j] == 0.0f) {
                            EXPECT_EQ(d[k][i][j], 0.0f);
                        }
                    }
            }
        }
    }
}
