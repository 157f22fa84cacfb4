// d-spacings and Bragg angles: the HKL listing against d from the inverse of the direct metric
// tensor (computed here in double), the 2theta shift and unreachable reflections, satellites,
// reflections the space group forbids, and the angles of the loaded reflections.
#include "calculator/geometry/d_spacings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

using Calculator_Test::Screen_Lines;

// 1/d^2 = h' G^-1 h with the direct metric tensor G of the cell.
double Inverse_D2(const std::array<float, 6>& p, const std::array<double, 3>& h) {
    const double r = M_PI / 180;
    // Only the upper triangle is written. The angles follow the lengths in p as alpha, beta,
    // gamma, so p[5] belongs to the pair a, b and p[3] to b, c.
    const double G[3][3] = {{p[0] * p[0] * 1.0, p[0] * p[1] * std::cos(p[5] * r), p[0] * p[2] * std::cos(p[4] * r)},
                            {0, p[1] * p[1] * 1.0, p[1] * p[2] * std::cos(p[3] * r)},
                            {0, 0, p[2] * p[2] * 1.0}};
    double g[3][3];
    // Mirrors the upper triangle into the lower one, since the cofactors below read every element.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g[i][j] = i <= j ? G[i][j] : G[j][i];
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices carry the sign of the cofactor, so no alternating factor is
            // needed. Rows are taken from j and columns from i, which gives the transposed
            // cofactor that an inverse requires.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
        }
    // For a cubic cell of edge 4 and h = (1, 0, 0) the sum is 1/16, hence d = 4.
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += h[i] * inv[i][j] * h[j];
    return s;
}

// Builds the expected text of one listing row. The marker takes five characters whether it is 0 or
// a sign, each index takes seven and each value fifteen, so the columns stay in place for every
// kind of row.
std::string Row(char marker, const std::array<double, 3>& h, const std::vector<double>& values) {
    char buf[64];
    std::string line = "  ";
    line += marker == 0 ? "     " : std::string("    ") + marker;
    for (double x : h) {
        std::snprintf(buf, sizeof buf, " %6.2f", x);
        line += buf;
    }
    line += "     ";
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "     %10.4f", v);
        line += buf;
    }
    return line;
}

class D_Spacings : public ::testing::Test {
  protected:
    // The state is global and shared by all tests, so each part used here is replaced by a freshly
    // constructed one. Flags or reflections of an earlier test would otherwise change the listing.
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().HKL_ARRAYS = Hkl_Arrays{};
        Shared_State().DEBUG = Debug_State{};
    }
    // Computes the volume in advance and discards what is printed. CALCUL_DHKL then finds it known
    // and starts directly with its own lines, on which the fixed line numbers in the tests depend.
    void Cell(std::array<float, 6> p) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = p;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        testing::internal::CaptureStdout();
        VOLUME_CALCULATION("no_out");
        (void)testing::internal::GetCapturedStdout();
    }
    void List(std::vector<std::array<float, 3>> hkl) {
        Shared_State().KEYWORD_FLAGS.NB_HKL = static_cast<int>(hkl.size());
        for (std::size_t i = 0; i < hkl.size(); ++i) Shared_State().KEYWORD_FLAGS.H[i] = hkl[i];
    }
    // The listing needs the flag as well as the value: without the flag it has no angle columns.
    void Wave(float lambda) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = lambda;
    }
    std::vector<std::string> Run() {
        testing::internal::CaptureStdout();
        CALCUL_DHKL();
        return Screen_Lines(testing::internal::GetCapturedStdout());
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(D_Spacings, CubicListingWithAndWithoutWavelength) {
    Cell({4, 4, 4, 90, 90, 90});
    List({{1, 0, 0}});
    std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "      . d_hkl CALCULATIONS");
    EXPECT_EQ(lines[4], "          h      k      l               d_hkl(A)   stl_hkl(A-1)     Q_hkl(A-1)");
    // The values are d = 4, 1 / (2d) = 0.125 and 2 pi / d = 1.5708.
    EXPECT_EQ(lines[6], Row(0, {1, 0, 0}, {4.0, 0.125, 1.5708}));
    Wave(1.5406f);
    lines = Run();
    // The wavelength adds two lines above the rows, which moves the first row from index 6 to 8.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[4], "       Wave =    1.54060 A");
    // The last two columns are theta and 2theta: asin(1.5406 * 0.125) is 11.1031 degrees, and
    // twice that is 22.2062.
    EXPECT_EQ(lines[8], Row(0, {1, 0, 0}, {4.0, 0.125, 1.5708, 11.1031, 22.2062}));
}

TEST_F(D_Spacings, TriclinicSpacingsAgreeWithTheMetricTensor) {
    const std::array<float, 6> p{5.3f, 7.9f, 9.1f, 81.0f, 97.5f, 105.2f};
    Cell(p);
    const std::vector<std::array<float, 3>> hkl{{1, 0, 0}, {0, 1, 0}, {1, -2, 3}, {-3, 2, 1}};
    List(hkl);
    const std::vector<std::string> lines = Run();
    for (std::size_t i = 0; i < hkl.size(); ++i) {
        const double d = 1 / std::sqrt(Inverse_D2(p, {hkl[i][0], hkl[i][1], hkl[i][2]}));
        const std::string& row = lines[6 + i];
        // The offset skips the indent, the marker, three indices of seven characters and the gap,
        // and so reaches the d column. The tolerance leaves room for rounding to four decimals and
        // for single precision.
        EXPECT_NEAR(std::stod(row.substr(2 + 5 + 21 + 5, 15)), d, 1.5e-4) << row;
    }
}

TEST_F(D_Spacings, ShiftAndUnreachableReflections) {
    Cell({4, 4, 4, 90, 90, 90});
    Wave(1.5406f);
    Shared_State().KEYWORD_FLAGS.SHIFT_2TH_CONSTANT = 0.1f;
    List({{1, 0, 0}, {9, 0, 0}});  // d = 0.444 is shorter than lambda / 2
    const std::vector<std::string> lines = Run();
    // The shift is added to 2theta, 22.2062 + 0.1, and theta is half of the shifted angle.
    EXPECT_EQ(lines[8], Row(0, {1, 0, 0}, {4.0, 0.125, 1.5708, 11.1531, 22.3062}));
    // Here lambda / (2d) is about 1.73, which is no sine. The row is still listed with 2theta held
    // at 180, and the shift is added afterwards, giving 180.1 and 90.05.
    EXPECT_EQ(lines[9], Row(0, {9, 0, 0}, {4.0 / 9, 9 / 8.0, 9 * M_PI / 2, 90.05, 180.1}));
}

TEST_F(D_Spacings, SatellitesFollowEachReflection) {
    Cell({4, 4, 4, 90, 90, 90});
    Shared_State().KEYWORD_FLAGS.KEYWORD_QVEC = true;
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.5f, 0, 0};
    List({{1, 0, 0}, {2, 0, 0}});
    const std::vector<std::string> lines = Run();
    // Six heading lines are followed by four lines for each of the two reflections: the
    // reflection, its minus and plus satellites, and a separator.
    ASSERT_EQ(lines.size(), 14u);
    const std::vector<std::string> rows(lines.begin() + 6, lines.end());
    // With a = 4 and only h different from zero, d = 4 / h, 1 / (2d) = h / 8 and Q = h pi / 2. The
    // satellites of h = 1 lie at 0.5 and 1.5.
    auto row = [](char m, double h) { return Row(m, {h, 0, 0}, {4 / h, h / 8, h * M_PI / 2}); };
    EXPECT_EQ(rows, (std::vector<std::string>{row(' ', 1), row('-', 0.5), row('+', 1.5), "   ", row(' ', 2), row('-', 1.5),
                                              row('+', 2.5), "   "}));
}

TEST_F(D_Spacings, ForbiddenReflectionsAreMarked) {
    Cell({5, 6, 7, 90, 100, 90});
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", Shared_State().SYMMETRY_DATA.SPG);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    // The screw axis along b forbids 0k0 with odd k, so 010 is marked and gets no values. For 020
    // the spacing is 6 / 2 = 3, because b is perpendicular to the other two axes.
    List({{0, 1, 0}, {0, 2, 0}});
    const std::vector<std::string> lines = Run();
    EXPECT_EQ(lines[6], "          0.00   1.00   0.00      <<< not allowed !");
    EXPECT_EQ(lines[7], Row(0, {0, 2, 0}, {3.0, 1 / 6.0, 2 * M_PI / 3}));
}

TEST_F(D_Spacings, VolumeIsComputedWhenStillUnknown) {
    // The cell is set directly, not through Cell(), so the volume is still unknown and the run has
    // to report the cell before it lists.
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {4, 4, 4, 90, 90, 90};
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    List({{1, 1, 0}});
    const std::vector<std::string> lines = Run();
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[1], "            Crystallographic unit cell ");
    // Counted from the end, since the cell report comes first and its length does not matter here.
    // For 110 the spacing is 4 / sqrt(2).
    EXPECT_EQ(lines.end()[-2], Row(0, {1, 1, 0}, {4 / std::sqrt(2.0), std::sqrt(2.0) / 8, std::sqrt(2.0) * M_PI / 2}));
}

TEST_F(D_Spacings, RefusedCellListsNothing) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {0, 0, 0, 90, 90, 90};
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    List({{1, 0, 0}});
    const std::vector<std::string> lines = Run();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "   => Bad cell parameters!");
    // The refusal also withdraws the cell flag, so later calculations do not take the zero edges
    // for a given cell.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
}

TEST_F(D_Spacings, TwoThetaOfOneValue) {
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;  // used even without the WAVE flag
    float two_theta = 0;
    CALCUL_2THETA(0.125f, two_theta);
    EXPECT_NEAR(two_theta, 22.2062f, 1e-4);
    // The sine is 1 up to float rounding, the limit of what asin accepts. The result has to be 180
    // and not NaN.
    CALCUL_2THETA(1.0f / 1.5406f, two_theta);
    EXPECT_FLOAT_EQ(two_theta, 180.0f);
}

TEST_F(D_Spacings, AnglesOfTheLoadedReflections) {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    A.hkl_count = 3;
    A.h = {1, 0, 9};
    A.k = {0, 2, 0};
    A.l = {0, 0, 0};
    // The value -1 cannot be a real result, so it shows later whether an array element was
    // written.
    A.sinTheta_lambda.assign(3, -1);
    A.d_hkl.assign(3, -1);
    A.Theta_hkl.assign(3, -1);
    testing::internal::CaptureStdout();
    CALCUL_THETA();
    EXPECT_EQ(Screen_Lines(testing::internal::GetCapturedStdout())[1],
              "    !! CELL keyword mandatory for the Rint calculation procedure !!");
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {4, 5, 6, 90, 90, 90};
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    testing::internal::CaptureStdout();
    CALCUL_THETA();
    EXPECT_EQ(Screen_Lines(testing::internal::GetCapturedStdout())[1],
              "    !! WAVE keyword mandatory for the Rint calculation procedure !!");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.THETA_COMPUTED);
    // Both refusals, for the missing cell and then for the missing wavelength, leave the arrays as
    // they were.
    EXPECT_EQ(A.d_hkl[0], -1.0f);
    Wave(1.5406f);
    CALCUL_THETA();
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.THETA_COMPUTED);
    EXPECT_NEAR(A.d_hkl[0], 4.0f, 1e-5);
    // For 020 with b = 5, d is 2.5 and 1 / (2d) is 0.2.
    EXPECT_NEAR(A.sinTheta_lambda[1], 0.2f, 1e-6);
    EXPECT_NEAR(A.Theta_hkl[0], std::asin(1.5406 / 8) * 180 / M_PI, 1e-4);
    // The sine for 900 would be about 1.73, so theta is held at 90 degrees.
    EXPECT_FLOAT_EQ(A.Theta_hkl[2], 90.0f);
}

}  // namespace
