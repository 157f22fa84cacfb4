// Coefficient, expression, triplet and setting parsers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/maths/text_utilities.hpp"

namespace {

using namespace LTMD_Text_Utilities;
using Mat = LTMD::Mat3<float>;
using Vec = LTMD::Vec3<float>;

struct Parsers : ::testing::Test {
    void SetUp() override { Clear_Text_Utilities_Error(); }
    void TearDown() override {
        Clear_Text_Utilities_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }
};

const std::string Illegal = " The provided symbol is illegal: ";

TEST_F(Parsers, FindCharPositionsSkipsQuotedSections) {
    struct Case { const char* text; const char* ch; std::vector<int> positions; };
    const Case cases[] = {
        {"a+\"b+c\"+d", "+", {2, 8}},
        {"a+\"b+c", "+", {2}},               // an unclosed quote runs to the end
        {"x\"a\"y\"b\"", "\"", {4, 8}},      // the closing quotes are reported
        {"a b  c   ", "", {2, 4, 5}},        // blank searched up to the trimmed length
        {"", "+", {}},
        {"1,2,3", ",;", {2, 4}},             // only the first character is searched
    };
    for (const auto& c : cases) {
        std::vector<int> positions = {99, 99, 99, 99};
        int n = -1;
        Find_Char_Positions_Unquoted(c.text, c.ch, positions, n);
        EXPECT_EQ(positions, c.positions) << c.text;
        EXPECT_EQ(n, int(c.positions.size())) << c.text;
    }
}

// Readable coefficients: blank, lone signs, fractions of reals and the single-number forms
// a Fortran list-directed read accepts (checked against gfortran 12). Blanks and tabs
// around the number are fine; an underflow reads as zero.
TEST_F(Parsers, ReadCoefficientValues) {
    struct Case { const char* text; float value; };
    const Case cases[] = {
        {"", 1.0f},       {"   ", 1.0f},    {"+", 1.0f},        {"-", -1.0f},      {"3/4", 0.75f},
        {"1.5/2", 0.75f}, {"-1/3", -1.0f / 3.0f}, {" 1/2", 0.5f}, {"2", 2.0f},     {"-0.25", -0.25f},
        {".5", 0.5f},     {"-.5", -0.5f},   {"5.", 5.0f},       {"1e3", 1000.0f},  {"1D3", 1000.0f},
        {"1q2", 100.0f},  {"1.0+3", 1000.0f}, {"1-2", 0.01f},   {"\t2.5", 2.5f},   {"+1", 1.0f},
        {"1e-50", 0.0f},  {"3.40282356e38", std::numeric_limits<float>::max()}, {"1e-400", 0.0f},
        {" 1 / 2 ", 0.5f}, {"2\t", 2.0f},  {"1e-40", 1e-40f},  {"-3/1e-30", -3e30f},
    };
    for (const auto& c : cases) {
        float value = -777.0f;
        Read_Coefficient(c.text, value);
        EXPECT_FALSE(Text_Utilities_Error) << c.text << ": " << Text_Utilities_Error_Message;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

const std::string Not_Finite = " The provided coefficient is not a finite number: ";

// More than one number, a repeat count, and values no matrix can hold: a free-format
// read would drop the rest or return an infinity; the coefficient is refused instead.
TEST_F(Parsers, ReadCoefficientRefusesTrailingJunkAndNonFiniteValues) {
    struct Case { std::string text; std::string message; };
    const Case cases[] = {
        {"3*2", Illegal + "3*2"},          {"2*3.5", Illegal + "2*3.5"},
        {"1,5", Illegal + "1,5"},          {"1.5,x", Illegal + "1.5,x"},
        {"2 3", Illegal + "2 3"},          {"1.5 abc", Illegal + "1.5 abc"},
        {"2\t3", Illegal + "2\t3"},        {"1;2", Illegal + "1;2"},
        {"1/2/3", Illegal + "2/3"},        {"3/4/5", Illegal + "4/5"},
        {"1 2/3", Illegal + "1 2"},        {"1/2 3", Illegal + "2 3"},
        {"1/", Illegal},                   // truncated: no denominator
        {"1e40", Not_Finite + "1e40"},     {"-1e39", Not_Finite + "-1e39"},
        {"3.4028236e38", Not_Finite + "3.4028236e38"}, {"1e400", Not_Finite + "1e400"},
        {"1/1e-40", Not_Finite + "1/1e-40"}, {"1e30/1e-30", Not_Finite + "1e30/1e-30"},
        {"1e39/2", Not_Finite + "1e39/2"}, {"nan", Not_Finite + "nan"},
        {"NaN/2", Not_Finite + "NaN/2"},   {"Infinity", Not_Finite + "Infinity"},
        {"-inf", Not_Finite + "-inf"},
        {"1" + std::string(60, '0'), Not_Finite + "1" + std::string(60, '0')},  // oversized
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        float value = -777.0f;
        Read_Coefficient(c.text, value);
        EXPECT_TRUE(Text_Utilities_Error) << c.text;
        std::string message = c.message;
        while (message.back() == ' ') message.pop_back();
        EXPECT_EQ(Text_Utilities_Error_Message, message) << c.text;
        EXPECT_EQ(value, 0.0f) << c.text;
    }
}

TEST_F(Parsers, ReadCoefficientFailures) {
    struct Case { const char* text; const char* part; };
    const Case cases[] = {
        {"x", "x"},         {"1.5abc", "1.5abc"}, {"1x/2", "1x"}, {"1/x", "x"},   {"/2", ""},
        {"1/0", "0"},       // a zero denominator is refused rather than giving an infinity
        {"1e", "1e"},       {".", "."},          {" +", " +"},    {"++1", "++1"}, {"0*5", "0*5"},
        {"2*", "2*"},       // a null value gives no number
        {"1//2", "/2"},     {"(1.5", "(1.5"},
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        float value = -777.0f;
        Read_Coefficient(c.text, value);
        EXPECT_TRUE(Text_Utilities_Error) << c.text;
        std::string message = Illegal + c.part;
        while (message.back() == ' ') message.pop_back();
        EXPECT_EQ(Text_Utilities_Error_Message, message) << c.text;
        EXPECT_EQ(value, 0.0f) << c.text;
    }
}

TEST_F(Parsers, LowerRoutinesLeaveTheErrorPairAlone) {
    Set_Text_Utilities_Error("earlier");
    float value = 0.0f;
    Read_Coefficient("2", value);
    Vec coef{};
    Parse_Linear_Expression("x-y", coef, "xyz");
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "earlier");
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(coef, (Vec{1, -1, 0}));
}

TEST_F(Parsers, LinearExpressions) {
    struct Case { const char* text; const char* symbols; Vec coef; };
    const Case cases[] = {
        {"x-y", "xyz", {1, -1, 0}},        {"-x+1/2", "xyz", {-1, 0, 0}},     {"2x-3z", "xyz", {2, 0, -3}},
        {"a", "abc", {1, 0, 0}},           {"-a", "abc", {-1, 0, 0}},         {"2a", "abc", {2, 0, 0}},
        {"a2", "abc", {2, 0, 0}},          {"a/2", "abc", {0.5f, 0, 0}},      {"1/2a", "abc", {0.5f, 0, 0}},
        {"-a/2", "abc", {-0.5f, 0, 0}},    {"2a/3", "abc", {2.0f / 3.0f, 0, 0}}, {"0.5a", "abc", {0.5f, 0, 0}},
        {"+2a", "abc", {2, 0, 0}},         {"b", "abc", {0, 1, 0}},           {"-x-y-z", "xyz", {-1, -1, -1}},
        {"x - y + z", "xyz", {1, -1, 1}},  {"1/2+x", "xyz", {1, 0, 0}},       {"", "xyz", {0, 0, 0}},
        {"-y+x", "xyz", {1, -1, 0}},       {"a-b", "ab", {1, -1, 0}},         // a blank third symbol
        {"x+y+z+1", "xyz", {0, 0, 0}},     // four terms
        {"-x+y-z+1", "xyz", {0, 0, 0}},    // four signs
        {"2x/3-y/4", "xyz", {2.0f / 3.0f, -0.25f, 0}},
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        Vec coef = {9, 9, 9};
        Parse_Linear_Expression(c.text, coef, c.symbols);
        EXPECT_FALSE(Text_Utilities_Error) << c.text << ": " << Text_Utilities_Error_Message;
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(coef[j], c.coef[j]) << c.text << " symbol " << j;
    }
}

TEST_F(Parsers, LinearExpressionErrors) {
    struct Case { const char* text; const char* message; Vec coef; };
    const Case cases[] = {
        {"x+x", " The provided symbol is illegal: x+x", {1, 0, 0}},
        {"2x+y-x", " The provided symbol is illegal: 2x+y-x", {2, 1, 0}},  // earlier terms stay
        {"ab", " The provided symbol is illegal: b", {0, 0, 0}},
        {"xy-z", " The provided symbol is illegal: y", {0, 0, -1}},        // later terms are still read
        // A symbol between two numbers, a repeat count, two expressions in one.
        {"2a3", " The provided symbol is illegal: 2a3", {0, 0, 0}},
        {"b-2a3", " The provided symbol is illegal: b-2a3", {0, 1, 0}},
        {"3*2a", " The provided symbol is illegal: 3*2", {0, 0, 0}},
        {"2a,3b", " The provided symbol is illegal: 2a,3b", {0, 0, 0}},
        {"a+2b 3", " The provided symbol is illegal: a+2b 3", {1, 0, 0}},
        {"1/2a/3", " The provided symbol is illegal: 2/3", {0, 0, 0}},
        {"x/1e-40", " The provided symbol is illegal: 1e", {0, 0, 0}},  // "-" splits the terms
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        Vec coef = {9, 9, 9};
        Parse_Linear_Expression(c.text, coef, std::string(c.text).find('a') != std::string::npos ? "abc" : "xyz");
        EXPECT_TRUE(Text_Utilities_Error) << c.text;
        EXPECT_EQ(Text_Utilities_Error_Message, c.message);
        EXPECT_EQ(coef, c.coef) << c.text;
    }
}

// Unknown symbols and garbage terms were skipped as "constants": 'x,y+q,z' read as the
// identity and 'x+foo' as x, with no error. Upper-case symbols are read as lower-case ones
// ('X-Y,X,Z' gave the zero matrix).
TEST_F(Parsers, UnknownTermsAreErrorsAndSymbolsIgnoreCase) {
    struct Case { const char* text; const char* symbols; Vec coef; bool error; };
    const Case cases[] = {
        {"x+foo", "xyz", {1, 0, 0}, true},   {"y+q", "xyz", {0, 1, 0}, true},     {"q", "xyz", {0, 0, 0}, true},
        {"x+", "xyz", {1, 0, 0}, true},      {"x-", "xyz", {1, 0, 0}, true},      {"x+1/q", "xyz", {1, 0, 0}, true},
        {"X-Y", "xyz", {1, -1, 0}, false},   {"-2Z+1/2", "xyz", {0, 0, -2}, false}, {"A+b", "abc", {1, 1, 0}, false},
        {"a-B", "ABC", {1, -1, 0}, false},   {"x+1/2", "xyz", {1, 0, 0}, false},  {"-x+0.25", "xyz", {-1, 0, 0}, false},
        {"", "xyz", {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        Vec coef = {9, 9, 9};
        Parse_Linear_Expression(c.text, coef, c.symbols);
        EXPECT_EQ(Text_Utilities_Error, c.error) << c.text << ": " << Text_Utilities_Error_Message;
        EXPECT_EQ(coef, c.coef) << c.text;
    }
    Mat M;
    Parse_Expression_Triplet("X-Y,X,Z", M, "xyz");
    EXPECT_FALSE(Text_Utilities_Error) << Text_Utilities_Error_Message;
    EXPECT_EQ(M, (Mat{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
    Parse_Expression_Triplet("x,y+q,z", M, "xyz");
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, " The provided symbol is illegal: q");
}

TEST_F(Parsers, ExpressionTriplets) {
    struct Case { const char* text; Mat M; bool error; };
    const Case cases[] = {
        {"b", {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}}, false},
        {"a-b,a+b,c", {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, false},
        {" a - b , a + b , 2c ", {{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}}, false},
        {"a,b", {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}}, false},  // one comma: the middle part is empty
        {"a,,c", {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, false},
        {"", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, false},
        // Split at the first and the last comma: the middle part "b,c" is no expression;
        // the rows around it are read all the same.
        {"a,b,c,a+b", {{{1, 0, 0}, {0, 0, 0}, {1, 1, 0}}}, true},
        {"a,b+b,c", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true},
    };
    for (const auto& c : cases) {
        Set_Text_Utilities_Error("left over");
        Mat M;
        for (auto& row : M) row = {9, 9, 9};
        Parse_Expression_Triplet(c.text, M, "abc");
        EXPECT_EQ(Text_Utilities_Error, c.error) << c.text << ": " << Text_Utilities_Error_Message;
        if (!c.error) {
            EXPECT_TRUE(Text_Utilities_Error_Message.empty());
        }
        EXPECT_EQ(M, c.M) << c.text;
    }
    EXPECT_EQ(Text_Utilities_Error_Message, " The provided symbol is illegal: b+b");
}

// Rotation parts of operators: every signed permutation matrix and the hexagonal rows,
// written as "x-y,x,z" texts and read back.
std::string row_text(const LTMD::Vec3<int>& row) {
    std::string text;
    for (int j = 0; j < 3; ++j) {
        if (row[j] == 0) continue;
        if (row[j] < 0) text += '-';
        else if (!text.empty()) text += '+';
        if (std::abs(row[j]) != 1) text += std::to_string(std::abs(row[j]));
        text += "xyz"[j];
    }
    return text.empty() ? "0" : text;
}

TEST_F(Parsers, OperatorTripletsRoundTrip) {
    std::vector<LTMD::Vec3<int>> rows;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            for (int c = -1; c <= 1; ++c) rows.push_back({a, b, c});
    rows.push_back({2, -1, 0});
    rows.push_back({-3, 0, 2});
    int checked = 0;
    const std::size_t n = rows.size();
    for (std::size_t i1 = 0; i1 < n; ++i1)
        for (std::size_t i2 = 0; i2 < n; ++i2)
            for (std::size_t i3 = 0; i3 < n; ++i3) {
                if ((i1 + i2 + i3) % 7 != 0) continue;  // a spread sample of all combinations
                const auto &r1 = rows[i1], &r2 = rows[i2], &r3 = rows[i3];
                const std::string text = row_text(r1) + "," + row_text(r2) + "," + row_text(r3);
                Mat M;
                Parse_Expression_Triplet(text, M, "xyz");
                ASSERT_FALSE(Text_Utilities_Error) << text << ": " << Text_Utilities_Error_Message;
                const LTMD::Vec3<int>* expected[3] = {&r1, &r2, &r3};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) ASSERT_EQ(M[i][j], float((*expected[i])[j])) << text;
                ++checked;
            }
    EXPECT_GT(checked, 1000);
}

// Origin shifts written by the fraction writer are read back as the same rationals.
TEST_F(Parsers, OriginShiftsRoundTripThroughFractionTexts) {
    const int denominators[] = {2, 3, 4, 6, 8, 12, 24};
    for (int q : denominators)
        for (int p = -q; p <= q; ++p) {
            const Vec shift = {float(p) / float(q), 0.0f, -float(p) / float(q)};
            std::string triplet;
            Triplet_To_Fraction_Text_Upto24(shift, triplet);
            Mat M;
            Vec origin;
            Parse_Setting_Transformation("a,b,c;" + triplet, M, origin);
            ASSERT_FALSE(Text_Utilities_Error) << triplet << ": " << Text_Utilities_Error_Message;
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(origin[i], shift[i]) << triplet;
        }
}

TEST_F(Parsers, SettingTransformations) {
    const Mat cell_change = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
    const Mat identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    struct Case { const char* text; Mat M; Vec origin; };
    const Case cases[] = {
        {"a-b,a+b,c;0,0,1/2", cell_change, {0, 0, 0.5f}},
        {"(A-B,A+B,C;0,0,1/2)", cell_change, {0, 0, 0.5f}},
        {"  0,0,1/2 ; a-b, a+b, c", cell_change, {0, 0, 0.5f}},
        {"1/2,0,0;a,b,c", identity, {0.5f, 0, 0}},
        {"-b,a,c;1E-1,0,0", {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0.1f, 0, 0}},
        {"a/2,b/2,c/2; 1/4 , -1/4 ,0", {{{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}}}, {0.25f, -0.25f, 0}},
        {"2a/3+b/3+c/3,-a/3+b/3+c/3,-a/3-2b/3+c/3;0,0,0",  // hexagonal to rhombohedral, det 1/3
         {{{2.0f / 3, 1.0f / 3, 1.0f / 3}, {-1.0f / 3, 1.0f / 3, 1.0f / 3}, {-1.0f / 3, -2.0f / 3, 1.0f / 3}}}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Set_Text_Utilities_Error("left over");
        Mat M{};
        Vec origin{};
        Parse_Setting_Transformation(c.text, M, origin);
        EXPECT_FALSE(Text_Utilities_Error) << c.text << ": " << Text_Utilities_Error_Message;
        EXPECT_EQ(M, c.M) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(origin[i], c.origin[i]) << c.text;
    }
}

// Parenthesised expressions are groups of the usual setting notation; each matrix below is
// written out by hand from the basis vectors (rows: a', b', c' in terms of a, b, c).
TEST_F(Parsers, SettingTransformationsWithGroups) {
    const float h = 0.5f, t = 1.0f / 3, q = 0.25f;
    struct Case { const char* text; Mat M; Vec origin; };
    const Case cases[] = {
        // F to its primitive cell, and the same inside a pair that encloses the whole text.
        {"(b+c)/2,(a+c)/2,(a+b)/2;0,0,0", {{{0, h, h}, {h, 0, h}, {h, h, 0}}}, {0, 0, 0}},
        {"((B+C)/2,(A+C)/2,(A+B)/2;1/4,1/4,1/4)", {{{0, h, h}, {h, 0, h}, {h, h, 0}}}, {q, q, q}},
        // I to its primitive cell; the origin part in parentheses of its own.
        {"(-a+b+c)/2, (a-b+c)/2, (a+b-c)/2 ; (0,0,1/2)", {{{-h, h, h}, {h, -h, h}, {h, h, -h}}}, {0, 0, h}},
        // Hexagonal to rhombohedral (obverse), as in the text without groups.
        {"(2a+b+c)/3,(-a+b+c)/3,(-a-2b+c)/3;0,0,0", {{{2 * t, t, t}, {-t, t, t}, {-t, -2 * t, t}}}, {0, 0, 0}},
        // A coefficient before a group, a sign before it, terms outside it, a nested group.
        {"2(a+b),c-(a-b),-c;0,0,0", {{{2, 2, 0}, {-1, 1, 1}, {0, 0, -1}}}, {0, 0, 0}},
        {"-(a-b)/2,1/2(a+b),c;0,0,0", {{{-h, h, 0}, {h, h, 0}, {0, 0, 1}}}, {0, 0, 0}},
        {"(a+(b-c)/2)/2,b,(c);0,0,0", {{{h, q, -q}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        // A number in parentheses is the number.
        {"(1/2)a,b,c;(1/2),0,0", {{{h, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {h, 0, 0}},
    };
    for (const auto& c : cases) {
        Set_Text_Utilities_Error("left over");
        Mat M{};
        Vec origin{};
        Parse_Setting_Transformation(c.text, M, origin);
        EXPECT_FALSE(Text_Utilities_Error) << c.text << ": " << Text_Utilities_Error_Message;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(M[i][j], c.M[i][j]) << c.text << " row " << i;
            EXPECT_FLOAT_EQ(origin[i], c.origin[i]) << c.text;
        }
    }
}

TEST_F(Parsers, SettingTransformationGroupErrors) {
    const Mat untouched = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
    struct Case { const char* text; const char* message; bool kept; };
    const Case cases[] = {
        // Parentheses that do not pair up: nothing is read.
        {"(b+c/2,a,b;0,0,0", " Unbalanced or too deeply nested parentheses in the input string:(b+c/2,a,b;0,0,0", true},
        {"a),b,c;0,0,(0", " Unbalanced or too deeply nested parentheses in the input string:a),b,c;0,0,(0", true},
        {"((((((((((a)))))))))),b,c;0,0,0",
         " Unbalanced or too deeply nested parentheses in the input string:((((((((((a)))))))))),b,c;0,0,0", true},
        // Groups that are no linear terms.
        {"(a+b)c,b,c;0,0,0",
         " Bad matrix setting...:  The provided symbol is illegal: (a+b)c", false},
        {"a(b+c),b,c;0,0,0",
         " Bad matrix setting...:  The provided symbol is illegal: a(b+c)", false},
        {"(a+b)(a-b),b,c;0,0,0",
         " Bad matrix setting...:  The provided symbol is illegal: (a+b)(a-b)", false},
        {"(a+b)/0,b,c;0,0,0", " Bad matrix setting...:  The provided symbol is illegal: 0",
         false},
        {"(a+a)/2,b,c;0,0,0",
         " Bad matrix setting...:  The provided symbol is illegal: a+a", false},
    };
    for (const auto& c : cases) {
        Mat M = untouched;
        Vec origin = {7, 7, 7};
        Parse_Setting_Transformation(c.text, M, origin);
        EXPECT_TRUE(Text_Utilities_Error) << c.text;
        EXPECT_EQ(Text_Utilities_Error_Message, c.message) << c.text;
        EXPECT_EQ(M == untouched && origin == (Vec{7, 7, 7}), c.kept) << c.text;
    }
}

TEST_F(Parsers, SettingTransformationWithItsOwnSymbols) {
    Mat M{};
    Vec origin{};
    Parse_Setting_Transformation("x+y,-x+y,z|1/2,1/2,0", M, origin, "xyz|");
    EXPECT_FALSE(Text_Utilities_Error);
    EXPECT_EQ(M, (Mat{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(origin, (Vec{0.5f, 0.5f, 0}));
    // Upper-case symbols are the same symbols: they matched nothing after the text was
    // lower-cased, and a group such as "(A+B)/2" was taken for a number in parentheses.
    Parse_Setting_Transformation("0,0,0;a,b,c", M, origin, "ABC;");
    EXPECT_FALSE(Text_Utilities_Error) << Text_Utilities_Error_Message;
    EXPECT_EQ(M, (Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    Parse_Setting_Transformation("(A+B)/2,B,C;1/2,0,0", M, origin, "ABC;");
    EXPECT_FALSE(Text_Utilities_Error) << Text_Utilities_Error_Message;
    EXPECT_EQ(M, (Mat{{{0.5f, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(origin, (Vec{0.5f, 0, 0}));
    // Zero rows are still refused: a change of basis cannot have them.
    Parse_Setting_Transformation("0,0,0;a,b,0", M, origin, "ABC;");
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, " Bad matrix setting...: singular matrix: a,b,0");
}

TEST_F(Parsers, SettingTransformationMessages) {
    const Mat untouched = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
    struct Case { const char* text; const char* message; bool matrix_kept; bool origin_kept; };
    const Case cases[] = {
        {"a,b,c", " No appropriate separator (;) is present in the input string:a,b,c", true, true},
        {"(A,B,C)  ", " No appropriate separator (;) is present in the input string:(A,B,C)", true, true},
        {"a,b,c;0,0", " Bad origin setting...: 0,0", false, true},
        {"a,b,c;", " Bad origin setting...:", false, true},
        {"a,b,c;0,0,0,0", " Bad origin setting...: 0,0,0,0", false, true},
        {"a+a,b,c;0,0,0",
         " Bad matrix setting...:  The provided symbol is illegal: a+a", false, false},
        {"a,b,c;0,x,0", " Bad origin setting...:  The provided symbol is illegal: x :: 0,x,0", false, false},
        // Blank origin components are missing numbers, not the implicit 1 of a symbol.
        {"a,b,c;,,", " Bad origin setting...: ,, (empty component)", false, true},
        {"a,b,c;,0,-1/4", " Bad origin setting...: ,0,-1/4 (empty component)", false, true},
        {"a,b,c;0,  ,1/2", " Bad origin setting...: 0,  ,1/2 (empty component)", false, true},
        {"0,0, ;a,b,c", " Bad origin setting...: 0,0, (empty component)", false, true},
        // Singular matrices: a missing row, two equal rows, dependent rows.
        {"a,b;0,0,0", " Bad matrix setting...: singular matrix: a,b", false, false},
        {"a,a,c;0,0,0", " Bad matrix setting...: singular matrix: a,a,c", false, false},
        {"a-b,b-c,c-a;0,0,0", " Bad matrix setting...: singular matrix: a-b,b-c,c-a",
         false, false},
        {"a/3+2b/3,a/2+b,c;0,0,0",
         " Bad matrix setting...: singular matrix: a/3+2b/3,a/2+b,c", false, false},
        // Non-finite and junk origin components.
        {"a,b,c;nan,0,0",
         " Bad origin setting...:  The provided coefficient is not a finite number: nan :: nan,0,0", false, false},
        {"a,b,c;0,0,1e40",
         " Bad origin setting...:  The provided coefficient is not a finite number: 1e40 :: 0,0,1e40", false, false},
        {"a,b,c;0,1 2,0", " Bad origin setting...:  The provided symbol is illegal: 1 2 :: 0,1 2,0", false, false},
        {"a,b,c;0,0,1/2/3", " Bad origin setting...:  The provided symbol is illegal: 2/3 :: 0,0,1/2/3", false, false},
        {"2a3,b,c;0,0,0",
         " Bad matrix setting...:  The provided symbol is illegal: 2a3", false, false},
        // A bad matrix with a bad origin: the message names the matrix, the first fault.
        {"a,b;0,x,0", " Bad matrix setting...: singular matrix: a,b", false, false},
        {"a+a,b,c;0,0", " Bad matrix setting...:  The provided symbol is illegal: a+a", false, true},
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        Mat M = untouched;
        Vec origin = {7, 7, 7};
        Parse_Setting_Transformation(c.text, M, origin);
        EXPECT_TRUE(Text_Utilities_Error) << c.text;
        EXPECT_EQ(Text_Utilities_Error_Message, c.message);
        EXPECT_EQ(M == untouched, c.matrix_kept) << c.text;
        EXPECT_EQ(origin == (Vec{7, 7, 7}), c.origin_kept) << c.text;
    }
    // The origin is read although the matrix part failed; an unreadable component is 0.
    Mat M{};
    Vec origin{};
    Parse_Setting_Transformation("a+a,b,c;1/2,0,0", M, origin);
    EXPECT_EQ(origin, (Vec{0.5f, 0, 0}));
    Parse_Setting_Transformation("a,b,c;1/2,x,1/4", M, origin);
    EXPECT_EQ(origin, (Vec{0.5f, 0, 0.25f}));
}

TEST_F(Parsers, LongMessagesAreCutAt150Characters) {
    Mat M{};
    Vec origin{};
    const std::string text = "a,b,c" + std::string(200, 'x');
    Parse_Setting_Transformation(text, M, origin);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message.size(), 150u);
    EXPECT_EQ(Text_Utilities_Error_Message.substr(0, 27), " No appropriate separator (");
}

}  // namespace
