// The cell-transformation table: texts and numbering, determinants, inverse pairs, the axes
// each text names (read back by the library's setting parser), the centring relations and the
// user slots.
#include "calculator/shared/transformation_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"

namespace {

using Calculator::Shared_State;
using LTMD::Mat3;

double Det(const Mat3<float>& m) {
    const auto e = [&](int i, int j) { return double(m[i][j]); };
    return e(0, 0) * e(1, 1) * e(2, 2) + e(0, 1) * e(1, 2) * e(2, 0) + e(0, 2) * e(1, 0) * e(2, 1) -
           e(0, 2) * e(1, 1) * e(2, 0) - e(0, 0) * e(1, 2) * e(2, 1) - e(0, 1) * e(1, 0) * e(2, 2);
}

void Expect_Product_Is_Identity(const Mat3<float>& a, const Mat3<float>& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double p = 0.0;
            for (int k = 0; k < 3; ++k) p += double(a[i][k]) * double(b[k][j]);
            EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-6) << i << j;
        }
}

class CalculatorTransformationTable : public testing::Test {
  protected:
    void SetUp() override { Calculator::DEF_TRANSFORMATION_MATRIX(); }
};

TEST_F(CalculatorTransformationTable, TextsCarryTheirEntryNumber) {
    for (int n = 1; n <= 38; ++n) {
        const std::string& text = Shared_State().TRANSF_MAT_TEXT[n - 1];
        SCOPED_TRACE(text);
        ASSERT_GE(text.size(), 5u);
        EXPECT_LE(text.size(), 256u);
        EXPECT_EQ(text.back() == ' ', false);
        // "#", the number right-aligned in two columns, ": "; the colons line up.
        EXPECT_EQ(text.substr(0, 5), (n < 10 ? " #" : "#") + std::to_string(n) + ": ");
    }
    EXPECT_EQ(Shared_State().TRANSF_MAT_TEXT[0], " #1: a b c  ==>  a  b  c");
    EXPECT_EQ(Shared_State().TRANSF_MAT_TEXT[17], "#18: P      ==>  F    (ex : rhomb. ==> cubic F)");
    EXPECT_EQ(Shared_State().TRANSF_MAT_TEXT[33], "#34: user matrix #1");
    EXPECT_EQ(Shared_State().TRANSF_MAT_TEXT[37], "#38: user matrix #5");
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[0], "#u 1: user matrix #1");
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[4], "#u 5: user matrix #5");
}

TEST_F(CalculatorTransformationTable, DeterminantsAndInversePairs) {
    const double third = 1.0 / 3.0;
    const double expected[33] = {1, -1, 1, 1, 1,   1, 1, 3, third, 1, 1, 2, 0.5, 2, 0.5, 2, 0.5,
                                 4, 0.25, 2, 0.5, 1, 1, 1, 1,    1, 1, 1, 1,   1, 1, 1, 1};
    for (int n = 1; n <= 38; ++n)
        EXPECT_NEAR(Det(Shared_State().TRANSF_MAT[n - 1]), n <= 33 ? expected[n - 1] : 1.0, 1e-6) << "entry " << n;
    for (const auto& [p, q] : {std::pair{8, 9}, {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21}, {22, 23}}) {
        SCOPED_TRACE(testing::Message() << p << " and " << q);
        Expect_Product_Is_Identity(Shared_State().TRANSF_MAT[p - 1], Shared_State().TRANSF_MAT[q - 1]);
        Expect_Product_Is_Identity(Shared_State().TRANSF_MAT[q - 1], Shared_State().TRANSF_MAT[p - 1]);
    }
    // 10 and 11: the same two-fold rotation about c.
    const Mat3<float> two_fold = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    EXPECT_EQ(Shared_State().TRANSF_MAT[9], two_fold);
    EXPECT_EQ(Shared_State().TRANSF_MAT[10], two_fold);
    // Thirds are the nearest single-precision values, halves exact.
    EXPECT_EQ(Shared_State().TRANSF_MAT[8][0][0], 0.6666667f);
    EXPECT_EQ(Shared_State().TRANSF_MAT[8][0][1], 0.33333334f);
    EXPECT_EQ(Shared_State().TRANSF_MAT[12][1][1], -0.5f);
}

TEST_F(CalculatorTransformationTable, TextsNameTheAxesOfTheirMatrix) {
    // Entries whose text writes the new axes in a, b, c: the part after "==>", without the
    // note in parentheses, read as three axes by the library's setting parser.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}) {
        const std::string& text = Shared_State().TRANSF_MAT_TEXT[n - 1];
        SCOPED_TRACE(text);
        std::string axes = text.substr(text.find("==>") + 3);
        axes = axes.substr(0, axes.find('('));
        std::string setting;  // blank-separated axes become comma-separated ones
        bool in_word = false;
        for (char c : axes) {
            if (c == ' ') {
                in_word = false;
                continue;
            }
            if (!in_word && !setting.empty()) setting += ',';
            setting += c;
            in_word = true;
        }
        Mat3<float> m{};
        LTMD_Text_Utilities::Parse_Expression_Triplet(setting, m, "abc");
        ASSERT_FALSE(LTMD_Text_Utilities::Text_Utilities_Error) << setting;
        EXPECT_EQ(m, Shared_State().TRANSF_MAT[n - 1]) << setting;
    }
}

// True when every component of v is within 1e-6 of an integer plus the matching component of
// one of the centring translations (or of none).
bool Lattice_Vector(const std::array<float, 3>& v, std::initializer_list<std::array<double, 3>> centrings) {
    const auto matches = [&v](const std::array<double, 3>& t) {
        for (int i = 0; i < 3; ++i) {
            const double d = double(v[i]) - t[i];
            if (std::abs(d - std::round(d)) > 1e-6) return false;
        }
        return true;
    };
    if (matches({0, 0, 0})) return true;
    for (const auto& t : centrings)
        if (matches(t)) return true;
    return false;
}

TEST_F(CalculatorTransformationTable, CentredAndPrimitiveCellsAsTheTextsSay) {
    const double h = 0.5, t1 = 1.0 / 3.0, t2 = 2.0 / 3.0;
    struct Case {
        int to_primitive;  // "X ==> P": its rows are lattice vectors of the X-centred cell
        std::initializer_list<std::array<double, 3>> centrings;
    };
    const Case cases[] = {
        {13, {{0, h, h}}},
        {15, {{h, 0, h}}},
        {17, {{h, h, 0}}},
        {19, {{0, h, h}, {h, 0, h}, {h, h, 0}}},
        {21, {{h, h, h}}},
        {9, {{t2, t1, t1}, {t1, t2, t2}}},  // R obverse, hexagonal axes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shared_State().TRANSF_MAT_TEXT[c.to_primitive - 1]);
        for (int r = 0; r < 3; ++r) EXPECT_TRUE(Lattice_Vector(Shared_State().TRANSF_MAT[c.to_primitive - 1][r], c.centrings)) << r;
    }
    // P ==> R: a rhombohedral cell (a, alpha) becomes the hexagonal one, gamma 120, c along the
    // three-fold axis. Scalar products of the new axes from the old metric a^2 (1, cos alpha).
    const double cos_alpha = std::cos(73.0 * 3.14159265358979323846 / 180.0);
    const Mat3<float>& m = Shared_State().TRANSF_MAT[7];
    const auto dot = [&](int i, int j) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) s += m[i][k] * m[j][l] * (k == l ? 1.0 : cos_alpha);
        return s;
    };
    EXPECT_NEAR(dot(0, 0), dot(1, 1), 1e-12);
    EXPECT_NEAR(dot(0, 1) / dot(0, 0), -0.5, 1e-12);
    EXPECT_NEAR(dot(0, 2), 0.0, 1e-12);
    EXPECT_NEAR(dot(1, 2), 0.0, 1e-12);
}

TEST_F(CalculatorTransformationTable, EveryCallRestoresTheUserSlots) {
    Calculator::Shared_State().SETTINGS_DATA.USER_MAT_count = 2;
    Shared_State().TRANSF_MAT[33] = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
    Shared_State().TRANSF_MAT[37][2][2] = 5.0f;
    Shared_State().USER_MAT_TEXT[0] = "a-b,a+b,c";
    Shared_State().TRANSF_MAT_TEXT[4] = "changed";
    Calculator::DEF_TRANSFORMATION_MATRIX();
    const Mat3<float> identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int n = 34; n <= 38; ++n) EXPECT_EQ(Shared_State().TRANSF_MAT[n - 1], identity) << n;
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[0], "#u 1: user matrix #1");
    EXPECT_EQ(Shared_State().TRANSF_MAT_TEXT[4], " #5: a b c  ==> -c  b  a");
    EXPECT_EQ(Calculator::Shared_State().SETTINGS_DATA.USER_MAT_count, 2);  // the settings keep their count
    Calculator::Shared_State().SETTINGS_DATA.USER_MAT_count = 0;
}

}  // namespace
