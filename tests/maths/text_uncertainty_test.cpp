// Reading and writing values with standard uncertainties.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "library/maths/text_utilities.hpp"

using namespace LTMD_Text_Utilities;

TEST(ParseValuesWithSigmas, ReadsValueAndScaledUncertainty) {
    struct Case { const char* word; float value, sigma; };
    const Case cases[] = {
        {"1.234(5)", 1.234f, 0.005f},   {"12.5(12)", 12.5f, 1.2f},  {"100(20)", 100.0f, 20.0f},
        {"-0.0012(3)", -0.0012f, 0.0003f}, {"5.4321", 5.4321f, 0.0f},
        {"0.25(3)xyz", 0.25f, 0.03f},  // anything after ")" is ignored
        // The su belongs to the mantissa's last digit, the exponent included: 1.2E3(4) was read
        // 1200 +- 0.004, and 1.23E-2(4) gave 0.00004.
        {"1.2E3(4)", 1200.0f, 400.0f}, {"1.23E-2(4)", 0.0123f, 0.0004f}, {"12e3(4)", 12000.0f, 4000.0f},
        {"-2.50e+1(12)", -25.0f, 1.2f}, {".5E0(1)", 0.5f, 0.1f},
    };
    for (const auto& c : cases) {
        std::array<float, 3> v{}, s{};
        int n = -1;
        Parse_Values_With_Sigmas(c.word, v, s, n);
        EXPECT_FALSE(Text_Utilities_Error) << c.word << ": " << Text_Utilities_Error_Message;
        ASSERT_EQ(n, 1) << c.word;
        EXPECT_FLOAT_EQ(v[0], c.value) << c.word;
        EXPECT_FLOAT_EQ(s[0], c.sigma) << c.word;
    }
}

TEST(ParseValuesWithSigmas, ErrorsKeepTheValuesStored) {
    struct Case { const char* line; const char* message; int n; };
    const Case cases[] = {
        {"1.5(3", "Wrong format using Standard values", 0},
        {"1.5)3(", "Wrong format using Standard values", 0},
        {"1.5)", "Wrong format using Standard values", 0},
        {"(5)", "Bad format", 0},
        {"1.234(5) 2.0 x", "Bad format", 2},
        {"   ", "Blank line", 0},
        {"2.5(x)", "Bad format", 1},  // the value stays stored, its uncertainty 0
    };
    for (const auto& c : cases) {
        std::array<float, 4> v{9, 9, 9, 9}, s{9, 9, 9, 9};
        int n = -1;
        Parse_Values_With_Sigmas(c.line, v, s, n);
        EXPECT_TRUE(Text_Utilities_Error) << c.line;
        EXPECT_EQ(Text_Utilities_Error_Message, c.message) << c.line;
        EXPECT_EQ(n, c.n) << c.line;
        for (std::size_t i = std::size_t(c.n); i < v.size(); ++i) {
            EXPECT_EQ(v[i], 0.0f) << c.line;
            EXPECT_EQ(s[i], 0.0f) << c.line;
        }
    }
    std::array<float, 4> v{}, s{};
    int n = 0;
    Parse_Values_With_Sigmas("1.234(5) 2.0 x", v, s, n);
    EXPECT_FLOAT_EQ(s[0], 0.005f);
    EXPECT_FLOAT_EQ(v[1], 2.0f);
}

// Past the single-precision range a value or uncertainty comes back infinite, never as a
// plausible finite number: the structure readers test for that and name the item they refuse.
TEST(ParseValuesWithSigmas, NumbersPastTheRangeComeBackInfinite) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* line; float value, sigma; };
    const Case cases[] = {
        {"1e39", inf, 0.0f}, {"-1e39(1)", -inf, inf}, {"1.0(1e39)", 1.0f, inf}, {"1e38(99)", 1e38f, inf},
        {"3.4e38(1)", 3.4e38f, 1e37f},  // the largest numbers still read as they are
    };
    for (const auto& c : cases) {
        std::array<float, 2> v{}, s{};
        int n = -1;
        Parse_Values_With_Sigmas(c.line, v, s, n);
        EXPECT_EQ(n, 1) << c.line;
        EXPECT_FLOAT_EQ(v[0], c.value) << c.line;
        EXPECT_FLOAT_EQ(s[0], c.sigma) << c.line;
    }
}

TEST(ParseValuesWithSigmas, StopsAtTheArrays) {
    std::array<float, 2> v{}, s{};
    int n = 0;
    Parse_Values_With_Sigmas("1(1) 2(2) 3(3)", v, s, n);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(s[1], 2.0f);
}

TEST(FormatValueWithSigma, Examples) {
    struct Case { float value, su; const char* text; };
    const Case cases[] = {
        {1.2345f, 0.0012f, " 1.2345(12)"}, {-0.5f, 0.05f, "-0.50(5)"},   {123.4f, 2.6f, " 123(3)"},
        {123.4f, 25.0f, " 123(25)"},       {8.0f, 0.0f, " 8.00000"},     {3.14159f, 0.00042f, " 3.1416(4)"},
        {1.0f, 5e-8f, " 1.00000"},         {1.0f, 1e-7f, " 1.00000000(10)"}, {0.25f, 0.25f, " 0.2(3)"},
        {12.5f, 1.25f, " 12.5(13)"},       {-3.0f, 3.0f, "-3(3)"},
        // An uncertainty that could not be computed: the value alone, not "9(NaN)".
        {8.5516f, std::numeric_limits<float>::quiet_NaN(), " 8.55160"},
        {8.5516f, std::numeric_limits<float>::infinity(), " 8.55160"},
    };
    for (const auto& c : cases) {
        std::string text;
        Format_Value_With_Sigma(c.value, c.su, text, 40);
        EXPECT_EQ(text, c.text) << c.value << " " << c.su;
    }
}

// The digits of an uncertainty at a fixed number of decimals (a summary's F6.3 field):
// rounded, not cut (0.019816 at three decimals is 20, not 19), and never 0 for a refined value
// (0.00095 at three decimals is 1, which a cut wrote 0, as for a fixed value).
TEST(UncertaintyDigits, RoundedAndNeverZeroForARefinedValue) {
    struct Case { double scaled, digits; };
    const Case cases[] = {
        {19.816, 20.0}, {16.546, 17.0}, {0.95, 1.0}, {0.3, 1.0},   {1e-9, 1.0},  {2.5, 3.0},
        {2.49, 2.0},    {-19.816, 20.0}, {0.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Uncertainty_Digits(c.scaled), c.digits) << c.scaled;
}

TEST(FormatValueWithSigma, TooShortTextEndsInStar) {
    // The leading blanks of the value's field no longer count against the length: in 8 and
    // 11 columns the text was ' 1.2' and ' 1.2345', the uncertainty gone with no mark, and in
    // 14 columns it was cut to ' 1.2345(*)' although ' 1.2345(12)' fits.
    struct Case { float value, su; std::size_t length; const char* text; };
    const Case cases[] = {
        {1.2345f, 0.0012f, 16, " 1.2345(12)"}, {1.2345f, 0.0012f, 14, " 1.2345(12)"},
        {1.2345f, 0.0012f, 11, " 1.2345(12)"}, {1.2345f, 0.0012f, 10, " 1.2345(*)"},
        {1.2345f, 0.0012f, 8, " 1.23(*)"},     {1.2345f, 0.0012f, 6, " 1.(*)"},
        {-1.2345f, 0.0012f, 11, "-1.2345(12)"}, {-1.2345f, 0.0012f, 10, "-1.2345(*)"},
        {123.4f, 25.0f, 8, " 123(25)"},         {123.4f, 25.0f, 7, " 123(*)"},
        {1.2345f, 0.0012f, 3, " **"},           {1.2345f, 0.0012f, 0, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        Format_Value_With_Sigma(c.value, c.su, text, c.length);
        EXPECT_EQ(text, c.text) << c.value << " " << c.su << " in " << c.length;
    }
    // Every length: the whole text, or a text of that length that ends in "(*)".
    std::string whole;
    Format_Value_With_Sigma(3.14159f, 0.00042f, whole, 40);
    for (std::size_t length = 4; length <= 20; ++length) {
        std::string text;
        Format_Value_With_Sigma(3.14159f, 0.00042f, text, length);
        ASSERT_LE(text.size(), length);
        if (text != whole) {
            EXPECT_EQ(text.size(), length);
            EXPECT_EQ(text.substr(text.size() - 3), "(*)") << length;
        }
    }
}

// Cross-check against the language's own F and G editing (table written by gfortran).
TEST(FormatValueWithSigma, AgreesWithFortranEditing) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/text_value_sigma.tsv");
    ASSERT_TRUE(in.good());
    std::string row;
    int rows = 0;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream fields(row);
        std::string value, su, expected;
        std::getline(fields, value, '\t');
        std::getline(fields, su, '\t');
        std::getline(fields, expected);
        std::string text;
        Format_Value_With_Sigma(std::stof(value), std::stof(su), text, 40);
        EXPECT_EQ(text, expected) << value << " " << su;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}
