// The matrix printout, its inverse and the transformed cell, against lines written by gfortran
// with the same formats and single-precision arithmetic (data/transf_lines.f90).
#include "calculator/symmetry/transf_cell.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/calculator/symmetry/transf_test_support.hpp"

namespace {

using namespace Calculator;
using Transf_Test::Fixture;

struct Transf_Cell : Transf_Test::Transf_Fixture {
    void Monoclinic() {
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f};
        Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.001f, 0.002f, 0.003f, 0.1f, 0.2f, 0.3f};
        Shared_State().KEYWORD_FLAGS.MAT = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
        Shared_State().SYMMETRY_DATA.current_transformation = 0;
    }
};

TEST_F(Transf_Cell, TypedMatrixPrintsMatrixNewCellAndVolume) {
    Monoclinic();
    Shared_State().SETTINGS_DATA.Update_parameters = false;
    const auto lines = Logged([] {
        WRITE_MATRICE();
        TRANSF_CELL_PARAMETERS();
    });
    EXPECT_EQ(lines, Fixture("transf_cell_monoclinic.txt"));
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT, 2.0f);
    // The length uncertainties are propagated: |a + b|^2 = a^2 + b^2 + 2ab cos gamma, at gamma =
    // 90 dL/da = a/L, dL/db = b/L, dL/dgamma = -ab/L (radians), the same for b - a; c' = c.
    const double a = 5.1, b = 6.2, sa = 0.001, sb = 0.002, r = 180.0 / 3.14159265358979;
    const double L = std::hypot(a, b), s_gamma = 0.3 / r;
    const double length_esd = std::sqrt(std::pow(a / L * sa, 2) + std::pow(b / L * sb, 2) + std::pow(a * b / L * s_gamma, 2));
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD[0], length_esd, 1e-4 * length_esd);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD[1], length_esd, 1e-4 * length_esd);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD[2], 0.003f, 1e-7f);
    // The angle uncertainties are propagated. a' = a + b, b' = b - a with gamma = 90 give
    // cos gamma' = (b^2 - a^2) / (a^2 + b^2), which depends on a and b alone at gamma = 90:
    // d gamma' / da = 2b / (a^2 + b^2), d gamma' / db = -2a / (a^2 + b^2) (radians).
    const double gamma_esd = r * std::hypot(2 * b / (a * a + b * b) * sa, 2 * a / (a * a + b * b) * sb);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD[5], gamma_esd, 1e-4 * gamma_esd);
    EXPECT_GT(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD[3], 0.0f);
    EXPECT_GT(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD[4], 0.0f);
    // Settings off: only the new cell changes.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 5.1f);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM[0], 8.0281f, 1e-4f);
}

// A permutation of the axes permutes the angles and their uncertainties: (b, c, a) has the
// angles (beta, gamma, alpha); and with no esds given the new ones are 0.
TEST_F(Transf_Cell, AngleUncertaintiesFollowTheAxes) {
    Monoclinic();
    Shared_State().SETTINGS_DATA.Update_parameters = false;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.1f, 6.2f, 7.3f, 84.0f, 101.5f, 95.0f};
    Shared_State().KEYWORD_FLAGS.MAT = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
    (void)Logged([] { TRANSF_CELL_PARAMETERS(); });
    const auto& e = Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD;
    EXPECT_NEAR(e[3], 0.2f, 1e-4f);
    EXPECT_NEAR(e[4], 0.3f, 1e-4f);
    EXPECT_NEAR(e[5], 0.1f, 1e-4f);
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {};
    (void)Logged([] { TRANSF_CELL_PARAMETERS(); });
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e[std::size_t(i)], 0.0f);
}

// The cell a change of axes puts in force carries the uncertainties of its own axes: a
// permutation carries each esd with its axis, and a new axis that is a sum of old ones takes
// those of its lengths and of the angle between them. The oracle is a second formulation: the
// new axes as Cartesian vectors, their lengths and angles differentiated numerically here.
// A cell kept by a listing keeps its esds.
std::array<double, 6> Cartesian_Cell(const Mat3<float>& M, const std::array<double, 6>& p) {
    const double d = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(p[3] * d), cb = std::cos(p[4] * d), cg = std::cos(p[5] * d), sg = std::sin(p[5] * d);
    const double cy = (ca - cb * cg) / sg;
    const double axes[3][3] = {{p[0], 0, 0}, {p[1] * cg, p[1] * sg, 0}, {p[2] * cb, p[2] * cy, p[2] * std::sqrt(1 - cb * cb - cy * cy)}};
    double v[3][3]{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) v[i][k] += double(M[std::size_t(i)][std::size_t(j)]) * axes[j][k];
    const auto dot = [&](int i, int j) { return v[i][0] * v[j][0] + v[i][1] * v[j][1] + v[i][2] * v[j][2]; };
    const auto angle = [&](int i, int j) { return std::acos(dot(i, j) / std::sqrt(dot(i, i) * dot(j, j))) / d; };
    return {std::sqrt(dot(0, 0)), std::sqrt(dot(1, 1)), std::sqrt(dot(2, 2)), angle(1, 2), angle(0, 2), angle(0, 1)};
}

TEST_F(Transf_Cell, TheNewCellCarriesTheUncertaintiesOfItsAxes) {
    struct Case {
        const char* name;
        std::array<float, 6> cell, esd;
        Mat3<float> matrix;
        bool listing;
        float hand_a;  // the esd of a' by hand, 0 when not worked out
    };
    // By hand: a' = c takes 0.3; |a + c| of the monoclinic cell takes
    // sqrt(((a + c cos beta) sa)^2 + ((c + a cos beta) sc)^2 + (ac sin beta s_beta)^2) / L = 0.16317.
    const Case cases[] = {
        {"c a b", {5, 6, 7, 90, 90, 90}, {0.1f, 0.2f, 0.3f, 0, 0, 0}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, false, 0.3f},
        {"-a-c b a", {5.1f, 6.2f, 7.3f, 90, 101.5f, 90}, {0.1f, 0.1f, 0.2f, 0, 0.1f, 0}, {{{-1, 0, -1}, {0, 1, 0}, {1, 0, 0}}}, false, 0.16317f},
        {"a a+2b c", {4.9134f, 4.9134f, 5.4052f, 90, 90, 120}, {0.0003f, 0.0003f, 0.0004f, 0, 0, 0.01f}, {{{1, 0, 0}, {1, 2, 0}, {0, 0, 1}}}, false, 0},
        {"kept by a listing", {5, 6, 7, 90, 90, 90}, {0.1f, 0.2f, 0.3f, 0, 0, 0}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, true, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        cell.PARAM = c.cell;
        cell.PARAM_ESD = c.esd;
        Shared_State().KEYWORD_FLAGS.MAT = c.matrix;
        Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT = c.listing;
        Shared_State().SETTINGS_DATA.Update_parameters = true;
        (void)Logged([] {
            WRITE_MATRICE();
            TRANSF_CELL_PARAMETERS();
        });
        std::array<double, 6> p{}, variance{};
        for (std::size_t i = 0; i < 6; ++i) p[i] = c.cell[i];
        for (std::size_t j = 0; j < 6; ++j) {
            const double h = j < 3 ? 1e-5 : 1e-4;
            std::array<double, 6> up = p, down = p;
            up[j] += h;
            down[j] -= h;
            const std::array<double, 6> u = Cartesian_Cell(c.matrix, up), w = Cartesian_Cell(c.matrix, down);
            for (std::size_t k = 0; k < 6; ++k) variance[k] += std::pow((u[k] - w[k]) / (2 * h) * c.esd[j], 2);
        }
        for (std::size_t k = 0; k < 6; ++k) {
            const double expected = std::sqrt(variance[k]);
            EXPECT_NEAR(cell.NEW_PARAM_ESD[k], expected, 1e-4 * expected + 1e-7) << k;
            EXPECT_FLOAT_EQ(cell.PARAM_ESD[k], c.listing ? c.esd[k] : cell.NEW_PARAM_ESD[k]) << k;
        }
        if (c.hand_a > 0) EXPECT_NEAR(cell.NEW_PARAM_ESD[0], c.hand_a, 1e-5f);
        Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT = false;
    }
}

TEST_F(Transf_Cell, TableEntryTitleAndNegativeDeterminant) {
    Monoclinic();
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[1];  // -I
    Shared_State().SYMMETRY_DATA.current_transformation = 2;
    const auto lines = Logged([] {
        WRITE_MATRICE();
        TRANSF_CELL_PARAMETERS();
    });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "    " + std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().TRANSF_MAT_TEXT[1])));
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT, -1.0f);
    // The volume is printed positive.
    bool volume_seen = false;
    for (const auto& l : lines)
        if (l.rfind("    New cell volume : ", 0) == 0) {
            volume_seen = true;
            EXPECT_EQ(l.find('-'), std::string::npos) << l;
        }
    EXPECT_TRUE(volume_seen);
}

// The integral-matrix flag follows the matrix printed, whatever an earlier matrix left.
TEST_F(Transf_Cell, IntegralFlagFollowsThePrintedMatrix) {
    struct Case {
        Mat3<float> matrix;
        bool integral;
    };
    const Case cases[] = {
        {{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, true},
        {Shared_State().TRANSF_MAT[8], false},  // R to P: thirds
        {{{{1.9995f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true},
        {{{{1.998f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false},
        {{{{-0.5f, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, false},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = !c.integral;
        Shared_State().KEYWORD_FLAGS.MAT = c.matrix;
        (void)Logged([] { WRITE_MATRICE(); });
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER, c.integral) << c.matrix[0][0];
    }
}

TEST_F(Transf_Cell, UpdateReplacesCellAndVolumeUnlessAListingRuns) {
    struct Case {
        bool update, listing, replaced;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.update << c.listing);
        Monoclinic();
        Shared_State().KEYWORD_FLAGS.MAT = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
        Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT = c.listing;
        Shared_State().SETTINGS_DATA.Update_parameters = c.update;
        (void)Logged([] {
            WRITE_MATRICE();
            TRANSF_CELL_PARAMETERS();
        });
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], c.replaced ? 10.2f : 5.1f, 1e-4f);
        const float old_volume = 5.1f * 6.2f * 7.3f * std::sin(101.5f * 3.1415927f / 180.0f);
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, c.replaced ? 8 * old_volume : old_volume, 0.05f);
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM[4], 101.5f, 1e-3f);
    }
}

// A new cell of |det| times the volume holds |det| times the atoms: Z and the content follow the
// cell it replaces, and the screen says so; a matrix of determinant +1 or -1, or a cell kept by
// a listing, leaves them. Quartz, Z 3 (Si 3 O 6): the C-centred cell a, a+2b, c holds 6 SiO2;
// the cell a/2+b/2, b, c (determinant 1/2) 1.5.
TEST_F(Transf_Cell, ANewLatticeHoldsItsShareOfTheContent) {
    struct Case {
        const char* name;
        Mat3<float> matrix;
        bool listing;
        float z;
    };
    const Case cases[] = {
        {"C-centred", {{{1, 0, 0}, {1, 2, 0}, {0, 0, 1}}}, false, 6.0f},
        {"half", {{{0.5f, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}}}, false, 1.5f},
        {"permutation", {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, false, 3.0f},
        {"inversion", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, false, 3.0f},
        {"kept by a listing", {{{1, 0, 0}, {1, 2, 0}, {0, 0, 1}}}, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        cell.PARAM = {4.9134f, 4.9134f, 5.4052f, 90.0f, 90.0f, 120.0f};
        cell.PARAM_ESD = {};
        cell.Z_unit = 3.0f;
        Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
        Content_Data& content = Shared_State().CONTENT_DATA;
        content.nb_types = 2;
        content.TYPE[0] = "Si";
        content.TYPE[1] = "O";
        content.NUMBER[0] = 3.0f;
        content.NUMBER[1] = 6.0f;
        content.MOLECULE.content = "";
        // The content text is rebuilt by the reader group's routine, stood in for here.
        Shared_State().ACTIONS.GET_CONTENT = [] { Shared_State().CONTENT_DATA.MOLECULE.content = " rebuilt"; };
        Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT = c.listing;
        Shared_State().SETTINGS_DATA.Update_parameters = true;
        Shared_State().KEYWORD_FLAGS.MAT = c.matrix;
        const std::vector<std::string> lines = Logged([] {
            WRITE_MATRICE();
            TRANSF_CELL_PARAMETERS();
        });
        EXPECT_FLOAT_EQ(cell.Z_unit, c.z);
        EXPECT_FLOAT_EQ(content.NUMBER[0], c.z);
        EXPECT_FLOAT_EQ(content.NUMBER[1], 2.0f * c.z);
        const bool scaled = c.z != 3.0f;
        EXPECT_EQ(content.MOLECULE.content, scaled ? " rebuilt" : "");
        bool told = false;
        for (const std::string& l : lines) told = told || l.find("The new cell holds") != std::string::npos;
        EXPECT_EQ(told, scaled);
        Shared_State().ACTIONS.GET_CONTENT = nullptr;
        Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT = false;
    }
}

TEST_F(Transf_Cell, InverseAndSingularMatrix) {
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[15];  // any centring matrix
    ASSERT_TRUE(GET_MATRICE_INVERSE_TRANSPOSEE());
    const Mat3<float> product = MATMUL_33(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().KEYWORD_FLAGS.MAT_INV);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT_INV_T[i][j], Shared_State().KEYWORD_FLAGS.MAT_INV[j][i]);
        }
    const Mat3<float> kept = Shared_State().KEYWORD_FLAGS.MAT_INV;
    Shared_State().KEYWORD_FLAGS.MAT = {{{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
    std::vector<std::string> lines;
    lines = Logged([] { EXPECT_FALSE(GET_MATRICE_INVERSE_TRANSPOSEE()); });
    EXPECT_EQ(lines, (std::vector<std::string>{"   ", "    !!! matrix determinant equal to zero !!!"}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT_INV, kept);

    // A singular matrix gives no cell of NaN angles; the cell stays.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5, 6, 7, 90, 90, 90};
    Shared_State().KEYWORD_FLAGS.MAT = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    (void)Logged(TRANSF_CELL_PARAMETERS);
    for (float v : Shared_State().CELL_AND_BEAM_DATA.PARAM) EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[1], 6.0f);
}

}  // namespace
