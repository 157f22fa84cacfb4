// Cell metrics and 3x3 algebra checked against double-precision values computed here by other
// formulas (Sarrus' rule, G = O^T O, the cell volume), and the setting-text coefficients.
#include "calculator/shared/metric_utilities.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using Calculator::Mat3;
using Calculator::Vec3;

constexpr double Pi = 3.14159265358979323846;
double Cos_Deg(double x) { return std::cos(x * Pi / 180.0); }

double Sarrus(const Mat3<float>& m) {
    const auto e = [&](int i, int j) { return double(m[i][j]); };
    return e(0, 0) * e(1, 1) * e(2, 2) + e(0, 1) * e(1, 2) * e(2, 0) + e(0, 2) * e(1, 0) * e(2, 1) -
           e(0, 2) * e(1, 1) * e(2, 0) - e(0, 0) * e(1, 2) * e(2, 1) - e(0, 1) * e(1, 0) * e(2, 2);
}

struct Cell_Case {
    Vec3<float> lengths, angles;
};
const Cell_Case Cells[] = {
    {{5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}},
    {{7.1f, 9.3f, 11.2f}, {90.0f, 104.5f, 90.0f}},
    {{4.9134f, 4.9134f, 5.4052f}, {90.0f, 90.0f, 120.0f}},
    {{5.43f, 7.89f, 10.21f}, {81.3f, 97.6f, 112.4f}},
    {{3.8f, 3.8f, 3.8f}, {63.0f, 63.0f, 63.0f}},
};

TEST(CalculatorMetricUtilities, OrthogonalisationReproducesMetricAndVolume) {
    for (const auto& cell : Cells) {
        SCOPED_TRACE(testing::Message() << cell.lengths[0] << " " << cell.angles[0] << " " << cell.angles[1] << " "
                                        << cell.angles[2]);
        Mat3<float> o{}, e{};
        Calculator::ORTHOG(cell.lengths, cell.angles, o);
        Calculator::METRIC(cell.lengths, cell.angles, e);
        // Z along c, Y in the bc-plane: the upper triangle above the diagonal is empty.
        EXPECT_EQ(o[0][1], 0.0f);
        EXPECT_EQ(o[0][2], 0.0f);
        EXPECT_EQ(o[1][2], 0.0f);
        EXPECT_FLOAT_EQ(o[2][2], cell.lengths[2]);
        const double ca = Cos_Deg(cell.angles[0]), cb = Cos_Deg(cell.angles[1]), cg = Cos_Deg(cell.angles[2]);
        const double l[3] = {cell.lengths[0], cell.lengths[1], cell.lengths[2]};
        const double g[3][3] = {{l[0] * l[0], l[0] * l[1] * cg, l[0] * l[2] * cb},
                                {l[0] * l[1] * cg, l[1] * l[1], l[1] * l[2] * ca},
                                {l[0] * l[2] * cb, l[1] * l[2] * ca, l[2] * l[2]}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double oto = 0.0;  // (O^T O)(i, j): the scalar product of cell vectors i and j
                for (int k = 0; k < 3; ++k) oto += double(o[k][i]) * double(o[k][j]);
                EXPECT_NEAR(oto, g[i][j], 2e-5 * l[0] * l[2] + 1e-6) << i << j;
                EXPECT_NEAR(e[i][j], g[i][j], 1e-5 * std::abs(g[i][i] + g[j][j])) << i << j;
            }
        const double volume = l[0] * l[1] * l[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
        EXPECT_NEAR(Sarrus(o), volume, 1e-5 * volume);
        EXPECT_NEAR(Calculator::MATRIX_DETERMINANT_33(o), volume, 1e-5 * volume);
    }
}

TEST(CalculatorMetricUtilities, SpecialCells) {
    Mat3<float> o{}, e{};
    Calculator::ORTHOG({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, o);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(o[i][j], i == j ? 5.0f + i : 0.0f, 1e-6f) << i << j;
    // Monoclinic: rows (a sin beta, 0, 0), (0, b, 0), (a cos beta, 0, c).
    Calculator::ORTHOG({7.1f, 9.3f, 11.2f}, {90.0f, 104.5f, 90.0f}, o);
    EXPECT_NEAR(o[0][0], 7.1 * std::sin(104.5 * Pi / 180), 1e-5);
    EXPECT_NEAR(o[1][0], 0.0f, 1e-6f);
    EXPECT_NEAR(o[1][1], 9.3f, 1e-6f);
    EXPECT_NEAR(o[2][0], 7.1 * Cos_Deg(104.5), 1e-5);
    EXPECT_NEAR(o[2][1], 0.0f, 1e-6f);
    // Hexagonal: E(1,2) = -a^2/2.
    Calculator::METRIC({4.9134f, 4.9134f, 5.4052f}, {90.0f, 90.0f, 120.0f}, e);
    EXPECT_NEAR(e[0][1], -4.9134 * 4.9134 / 2, 1e-5);
    EXPECT_EQ(e[0][1], e[1][0]);
    // A fractional vector's length through the orthogonalisation matrix: the body diagonal.
    Calculator::ORTHOG({4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f}, o);
    float length = 0.0f;
    Calculator::LENGTH(o, {1.0f, 1.0f, 1.0f}, length);
    EXPECT_NEAR(length, 4.0 * std::sqrt(3.0), 1e-5);
}

TEST(CalculatorMetricUtilities, InverseAndItsFailure) {
    struct Case {
        Mat3<float> m;
        int ifail;
    };
    const Case cases[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0},
        {{{{2, 1, 0}, {1, 0, 0}, {0, 0, 2}}}, 0},                // det -2
        {{{{2.0e-8f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0},          // det 2e-8: still inverted
        {{{{5.0e-9f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1},          // det 5e-9: refused
        {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, 1},                // singular
        {{{{0.7f, -1.3f, 2.9f}, {4.1f, 0.2f, -0.6f}, {-2.2f, 3.3f, 1.05f}}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "det " << Sarrus(c.m));
        const Mat3<float> before = {{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
        Mat3<float> b = before;
        int ifail = -1;
        Calculator::MATINV(c.m, b, ifail);
        EXPECT_EQ(ifail, c.ifail);
        if (c.ifail == 1) {
            EXPECT_EQ(b, before);
            continue;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double product = 0.0;
                for (int k = 0; k < 3; ++k) product += double(c.m[i][k]) * double(b[k][j]);
                EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-6) << i << j;
            }
    }
    Mat3<float> b{};
    int ifail = -1;
    Calculator::MATINV({{{2, 1, 0}, {1, 0, 0}, {0, 0, 2}}}, b, ifail);
    const Mat3<float> expected = {{{0, 1, 0}, {1, -2, 0}, {0, 0, 0.5f}}};
    EXPECT_EQ(b, expected);
}

TEST(CalculatorMetricUtilities, DeterminantCofactorsTransposeAndProducts) {
    const Mat3<float> swapped = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_EQ(Calculator::MATRIX_DETERMINANT_33(swapped), -1.0f);
    const Mat3<float> m = {{{0.7f, -1.3f, 2.9f}, {4.1f, 0.2f, -0.6f}, {-2.2f, 3.3f, 1.05f}}};
    const Mat3<float> n = {{{1.5f, 0.25f, -2.0f}, {0.0f, 3.0f, 1.0f}, {-1.0f, 0.5f, 2.5f}}};
    const double det = Sarrus(m);
    EXPECT_NEAR(Calculator::MATRIX_DETERMINANT_33(m), det, 1e-5 * std::abs(det));

    // M C^T = det I for the cofactor matrix C; cofactor (1,2) written out.
    Mat3<float> c{}, ct{};
    Calculator::GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(m, c);
    EXPECT_NEAR(c[0][1], -(4.1 * 1.05 - (-0.6) * (-2.2)), 1e-5);
    Calculator::GET_MATRIX_TRANSPOSEE_33(c, ct);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(ct[i][j], c[j][i]);
            double p = 0.0;
            for (int k = 0; k < 3; ++k) p += double(m[i][k]) * double(ct[k][j]);
            EXPECT_NEAR(p, i == j ? det : 0.0, 1e-5 * std::abs(det)) << i << j;
        }
    // In place: the output may be the input.
    Mat3<float> in_place = m;
    Calculator::GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(in_place, in_place);
    EXPECT_EQ(in_place, c);
    in_place = c;
    Calculator::GET_MATRIX_TRANSPOSEE_33(in_place, in_place);
    EXPECT_EQ(in_place, ct);

    const Mat3<float> mn = Calculator::MATMUL_33(m, n);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double p = 0.0;
            for (int k = 0; k < 3; ++k) p += double(m[i][k]) * double(n[k][j]);
            EXPECT_NEAR(mn[i][j], p, 1e-5) << i << j;
        }

    const Vec3<float> v = {0.3f, -1.7f, 2.2f};
    Vec3<float> mv{};
    Calculator::MATVEC(m, v, mv);
    EXPECT_EQ(Calculator::MV_PRODUCT(v, m), mv);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mv[i], double(m[i][0]) * v[0] + double(m[i][1]) * v[1] + double(m[i][2]) * v[2], 1e-5);
    float s = 0.0f, length = 0.0f;
    Calculator::SCALPR(mv, mv, s);
    Calculator::LENGTH(m, v, length);
    EXPECT_NEAR(std::sqrt(double(s)), length, 1e-5);
    Calculator::SCALPR({1, 2, 3}, {4, -5, 6}, s);
    EXPECT_EQ(s, 12.0f);
}

// Which parameters make a cell: lengths above 0, angles strictly between 0 and 180 degrees, axes
// spanning a volume. The squared volume ratio 1 - cos2a - cos2b - cos2g + 2 cosa cosb cosg is the
// oracle, computed here in double precision; its sign decides, except for angles that add up to
// more than 360 degrees whose supplements make a cell (the cell computation takes those).
TEST(CalculatorMetricUtilities, CellRefusalOfParametersThatMakeNoCell) {
    struct Case {
        std::array<float, 6> p;
        const char* refusal;  // the start of the reason, empty for a cell
    };
    const Case cases[] = {
        {{5, 6, 7, 90, 100, 90}, ""},
        {{500, 500, 500, 90, 90, 90}, ""},
        {{5, 5, 5, 179.9f, 90, 90}, ""},
        {{5, 5, 5, 130, 130, 130}, ""},  // supplements 50, 50, 50
        {{5, 5, 5, 200, 90, 90}, "alpha = 200.0000 is not an angle between 0 and 180 degrees"},
        {{5, 5, 5, 90, 180, 90}, "beta = 180.0000 is not an angle"},
        {{5, 5, 5, 90, 90, 0}, "gamma = 0.0000 is not an angle"},
        {{5, 5, 5, 90, 90, -10}, "gamma = -10.0000 is not an angle"},
        {{0, 6, 7, 90, 90, 90}, "a = 0.0000 is not a length above 0"},
        {{5, -6, 7, 90, 90, 90}, "b = -6.0000 is not a length above 0"},
        {{5, 5, 5, 10, 10, 170}, "the angles 10.00, 10.00, 170.00 span no volume"},
        {{5, 5, 5, 120, 120, 120}, "the angles 120.00, 120.00, 120.00 span no volume"},
        {{5, 5, 5, 60, 60, 120}, "the angles 60.00, 60.00, 120.00 span no volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p[3]) + " " + std::to_string(c.p[4]) + " " + std::to_string(c.p[5]));
        const std::string refusal = Calculator::Cell_Refusal(c.p);
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        EXPECT_EQ(refusal.empty(), std::string(c.refusal).empty()) << refusal;
        if (c.p[0] > 0 && c.p[1] > 0 && c.p[3] > 0 && c.p[3] < 180 && c.p[4] > 0 && c.p[4] < 180 && c.p[5] > 0 &&
            c.p[5] < 180) {
            const double a = Cos_Deg(c.p[3]), b = Cos_Deg(c.p[4]), g = Cos_Deg(c.p[5]);
            const double direct = 1 - a * a - b * b - g * g + 2 * a * b * g;
            const double supplements = 1 - a * a - b * b - g * g - 2 * a * b * g;
            const bool cell = direct > 1e-12 || (c.p[3] + c.p[4] + c.p[5] > 360 && supplements > 1e-12);
            EXPECT_EQ(refusal.empty(), cell) << refusal;
        }
    }
}

TEST(CalculatorMetricUtilities, Transmission) {
    EXPECT_EQ(Calculator::TRANSMISSION(0.0f, 3.7f), 1.0f);
    EXPECT_EQ(Calculator::TRANSMISSION(12.5f, 0.0f), 1.0f);
    EXPECT_NEAR(Calculator::TRANSMISSION(2.0f, 0.5f), std::exp(-1.0), 1e-7);
}

TEST(CalculatorMetricUtilities, CoefficientOfAnAxisInASetting) {
    struct Case {
        const char* axis;
        const char* letter;
        float coefficient;
    };
    const Case cases[] = {
        {"-2B", "B", -2.0f},   {"A-2C", "C", -2.0f}, {"A-2C", "A", 1.0f},   {"C", "A", 0.0f},
        {"-A+B", "A", -1.0f},  {"-A+B", "B", 1.0f},  {"A+3B", "B", 3.0f},   {"2C", "C", 2.0f},
        {"B-A+2A", "A", -1.0f},  // only the first place of a letter counts
        {"A+B", "AB", 1.0f},     // only the first character of the letter counts
        {"12A", "A", 12.0f},   {"1/2A", "A", 0.5f},  {"-1/3B", "B", -1.0f / 3.0f},
        {"+0.5C", "C", 0.5f},  {"B+A", "A", 1.0f},   {" A", "A", 1.0f},
        {"1/0A", "A", 0.0f},   {"1/2/3B", "B", 0.0f},  // unreadable factors
    };
    for (const auto& c : cases) {
        Mat3<float> m = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
        Calculator::GET_MAT_FROM_SETTING(c.axis, 2, c.letter, m);
        const int column = c.letter[0] - 'A';
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_FLOAT_EQ(m[i][j], i == 1 && j == column ? c.coefficient : 7.0f)
                    << c.axis << " " << c.letter << " (" << i << "," << j << ")";
    }
    // Nothing changes for a letter other than A, B, C (the case counts) or a row outside 1 to 3.
    const Mat3<float> sevens = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
    for (const auto& [letter, row] : {std::pair{"a", 1}, {"D", 1}, {"", 1}, {"A", 0}, {"A", 4}}) {
        Mat3<float> m = sevens;
        Calculator::GET_MAT_FROM_SETTING("2A+B", row, letter, m);
        EXPECT_EQ(m, sevens) << letter << " " << row;
    }
    // The keyword reader's nine calls for the axes A+B, -A+B, C.
    const char* axes[3] = {"A+B", "-A+B", "C"};
    Mat3<float> m{};
    for (int row = 1; row <= 3; ++row)
        for (const char* letter : {"A", "B", "C"}) Calculator::GET_MAT_FROM_SETTING(axes[row - 1], row, letter, m);
    const Mat3<float> expected = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(m, expected);
    // A divisor after the letter divides its factor: "A/2+B/2" is 0.5 of a and 0.5 of b.
    Mat3<float> halves{};
    for (const char* letter : {"A", "B", "C"}) Calculator::GET_MAT_FROM_SETTING("A/2+B/2", 1, letter, halves);
    EXPECT_EQ(halves[0], (Vec3<float>{0.5f, 0.5f, 0.0f}));
}

TEST(CalculatorMetricUtilities, AxisOfASettingReadWhole) {
    struct Case {
        const char* axis;
        bool reads;
        Vec3<float> row;
    };
    const Case cases[] = {
        {"A/2+B/2", true, {0.5f, 0.5f, 0}},   {"1/2A+1/2B", true, {0.5f, 0.5f, 0}}, {"a/2 + b/2", true, {0.5f, 0.5f, 0}},
        {"-A+B", true, {-1, 1, 0}},           {"2C", true, {0, 0, 2}},               {"-2A/3+C/4", true, {-2.0f / 3, 0, 0.25f}},
        {"0.5A-.25B", true, {0.5f, -0.25f, 0}}, {"+C", true, {0, 0, 1}},
        // Refused: a number after the letter, a constant, another letter, a letter twice, two
        // divisors, a zero divisor, an empty text, a sign alone, a product sign.
        {"A2", false, {}}, {"A+1/2", false, {}}, {"A+X", false, {}}, {"A+A", false, {}}, {"A/2/3", false, {}},
        {"A/0", false, {}}, {"", false, {}},     {"-", false, {}},   {"2*A", false, {}}, {"A--B", false, {}},
    };
    for (const Case& c : cases) {
        Vec3<float> row = {7, 7, 7};
        EXPECT_EQ(Calculator::Read_Axis_Setting(c.axis, row), c.reads) << c.axis;
        const Vec3<float> expected = c.reads ? c.row : Vec3<float>{7, 7, 7};
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(row[i], expected[i]) << c.axis << " " << i;
    }
}

}  // namespace
