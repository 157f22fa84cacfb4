// Reals in a width and fraction texts, checked against gfortran's own F and E edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/maths/text_utilities.hpp"
#include "platform/runtime/format.hpp"

namespace {

using namespace LTMD_Text_Utilities;

// The comparison tolerance is global state in the numerics module, and the fraction writers follow
// it. Resetting it on both sides of a test keeps a tolerance set in one test from changing the
// expected texts of the next.
struct Tolerance_Reset : ::testing::Test {
    void SetUp() override { LTMD_Numerics::Reset_Comparison_Tolerance(); }
    void TearDown() override { LTMD_Numerics::Reset_Comparison_Tolerance(); }
};

// Only trailing blanks go. Leading blanks are part of a right-justified field and must still be
// compared. The empty() test comes first because back() on an empty string is undefined; an
// all-blank field ends up empty.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string without_blanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

// The table stores reals as hexadecimal bit patterns, so no decimal rounding comes between
// gfortran's value and ours. std::stoul throws when it finds no hex digits, so each line of the
// table needs that word.
float from_bits(const std::string& hex) { return std::bit_cast<float>(std::uint32_t(std::stoul(hex, nullptr, 16))); }

// Rows of text_numbers_edits.txt (written by text_numbers_edits.f90 with gfortran).
struct Edit_Row {
    char section;
    float x;
    // Stays 0 for rows of other sections, since load_edits starts from a value-initialised row.
    int w;                            // section W
    std::vector<std::string> fields;  // texts between bars
};

std::vector<Edit_Row> load_edits() {
    // The path is built by joining adjacent string literals, so the macro must expand to a quoted
    // string. If the file can't be opened, getline fails at once and the result is empty; the
    // tests count their rows to notice that.
    std::ifstream in(REFINORA_TEST_DATA "/text_numbers_edits.txt");
    std::vector<Edit_Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        Edit_Row row{};
        // Only the text before the first bar is split at blanks. The fields after it may hold
        // leading blanks that matter, so they are cut out by position instead.
        std::istringstream head(line.substr(0, line.find('|')));
        std::string hex;
        head >> row.section >> hex;
        row.x = from_bits(hex);
        if (row.section == 'W') head >> row.w;
        // The bar that closes one field opens the next: "|ab|c|" gives "ab" from columns 1-2, then
        // "c" from column 4, and stops at the final bar. Text after the last bar is dropped, and
        // two bars side by side give an empty field.
        std::size_t start = line.find('|');
        while (start != std::string::npos && start + 1 < line.size()) {
            const std::size_t end = line.find('|', start + 1);
            if (end == std::string::npos) break;
            row.fields.push_back(line.substr(start + 1, end - start - 1));
            start = end;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Tolerance_Reset, RealInWidthMatchesGfortranForEveryWidth) {
    const auto rows = load_edits();
    int checked = 0;
    for (const auto& row : rows) {
        if (row.section != 'W') continue;
        // Guards the index below: a malformed row ends the test here instead of reading past the
        // vector.
        ASSERT_EQ(row.fields.size(), 1u);
        EXPECT_EQ(Real_To_Text_Width(row.x, row.w), rtrim(row.fields[0]))
            << "x = " << row.x << " (bits " << std::bit_cast<std::uint32_t>(row.x) << "), w = " << row.w;
        ++checked;
    }
    EXPECT_GT(checked, 1000);  // the table was found and read
}

TEST_F(Tolerance_Reset, RealInWidthExamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float x; int w; const char* text; };
    const Case cases[] = {
        {5.0f, 8, " 5.00000"}, {123.456f, 8, " 123.456"}, {-2.5f, 8, "-2.50000"}, {1.0e9f, 8, "0.10E+10"},
        {nan, 6, "   NaN"},    {-inf, 6, "   INF"},     {inf, 3, "INF"},
        {nan, 2, "**"},        // no room for the text
        {1.0e9f, 6, ".1E+10"}, // one mantissa digit at least, where d = w - 6 would be 0
        {5.0f, 0, ""},         {5.0f, 45, " 5.0000000000000000000000000000000000000"},  // width taken as 40
    };
    // Compared without trimming, so the leading blanks are checked too: 5.0 in 8 columns must keep
    // its blank sign column.
    for (const auto& c : cases) EXPECT_EQ(Real_To_Text_Width(c.x, c.w), c.text) << c.x << " in " << c.w;
}

struct Fraction_Case {
    float x;
    const char* upto9;
    const char* upto24;
};

TEST_F(Tolerance_Reset, SingleValuesAsFractions) {
    // The sign comes from x > 0, not from the rounded number: 4.0e-6 gives "+0" but -4.0e-6 gives
    // "0". 1/12 needs a denominator above 9, so the first text falls back to 0.083. 0.3333 is
    // about 3.3e-5 from 1/3, outside the default tolerance, while 1.000004 is close enough to be
    // 1.
    const Fraction_Case cases[] = {
        {0.5f, "+1/2", "+1/2"},        {2.0f, "+2", "+2"},           {-0.25f, "-1/4", "-1/4"},
        {0.0f, "0", "0"},              {0.3f, "+0.300", "+3/10"},    {0.123f, "+0.123", "+0.1230"},
        {1.000004f, "+1", "+1"},       {0.500002f, "+1/2", "+1/2"},  {0.3333f, "+0.333", "+0.3333"},
        {-0.75f, "-3/4", "-3/4"},      {2.25f, "+9/4", "+9/4"},      {1.5f, "+3/2", "+3/2"},
        {0.1f, "+0.100", "+1/10"},     {-0.1f, "-0.1000", "-1/10"},  {4.0e-6f, "+0", "+0"},
        {-4.0e-6f, "0", "0"},          {1.0f / 12.0f, "+0.083", "+1/12"}, {-7.0f, "-7", "-7"},
        {99.0f, "+99", "+99"},         {100.0f, "+**", "+100"},      {-100.0f, "***", "-100"},
        {1000.0f, "+**", "+***"},      {-1000.0f, "***", "****"},    {3.0e20f, "+**", "+***"},
        {23.0f / 24.0f, "+0.958", "+23/24"},
    };
    for (const auto& c : cases) {
        // Starting from other text shows that the writer replaces the string and doesn't append to
        // it.
        std::string text = "old contents";
        Real_To_Fraction_Text_Upto9(c.x, text);
        EXPECT_EQ(text, c.upto9) << c.x;
        Real_To_Fraction_Text_Upto24(c.x, text);
        EXPECT_EQ(text, c.upto24) << c.x;
    }
}

// Values that are neither near an integer nor near a fraction up to 24/24 are written as
// decimals: '+' F7.3 or F8.4 (limit 9), '+' F9.4 or F10.4 (limit 24).
TEST_F(Tolerance_Reset, DecimalPiecesMatchGfortran) {
    // Rows are picked by exact float equality, so each literal here must round to the same
    // single-precision value as the bits in the table.
    const std::set<float> decimals = {123.456f, 99.9996f, -99.9996f, 0.001f, -0.001f, -0.0005f, 0.0004f,
                                      0.123f,   9.999f,   123456.789f, -123456.789f, 99999.99f, 999999.9f};
    std::size_t seen = 0;
    for (const auto& row : load_edits()) {
        if (row.section != 'D' || !decimals.count(row.x)) continue;
        ASSERT_EQ(row.fields.size(), 4u);
        ++seen;
        std::string text;
        Real_To_Fraction_Text_Upto9(row.x, text);
        // Each row carries the edits for both signs. The positive one already has its '+', and
        // blanks are removed because the writers give no padding.
        EXPECT_EQ(text, without_blanks(row.x > 0 ? row.fields[0] : row.fields[1])) << row.x;
        Real_To_Fraction_Text_Upto24(row.x, text);
        EXPECT_EQ(text, without_blanks(row.x > 0 ? row.fields[2] : row.fields[3])) << row.x;
    }
    // A listed value with no row in the table would go unchecked in the loop, so the count has to
    // reach all 13.
    EXPECT_EQ(seen, decimals.size());
}

TEST_F(Tolerance_Reset, FractionsFollowTheComparisonTolerance) {
    std::string text;
    Real_To_Fraction_Text_Upto9(0.3333f, text);
    EXPECT_EQ(text, "+0.333");
    LTMD_Numerics::Set_Comparison_Tolerance(0.001f);
    Real_To_Fraction_Text_Upto9(0.3333f, text);
    EXPECT_EQ(text, "+1/3");
    // The integer rule comes before the fractions. 0.9995 is 0.0005 from 1, within 0.001; a search
    // over pairs would reach 2/2 and write "+2/2".
    Real_To_Fraction_Text_Upto9(0.9995f, text);
    EXPECT_EQ(text, "+1");
}

TEST_F(Tolerance_Reset, NonFiniteValuesGoToTheDecimalForm) {
    const float inf = std::numeric_limits<float>::infinity();
    std::string text;
    Real_To_Fraction_Text_Upto9(inf, text);
    EXPECT_EQ(text, "+Inf");
    Real_To_Fraction_Text_Upto24(-inf, text);
    EXPECT_EQ(text, "-Infinity");  // F10.4 has room for the long form
    // NaN > 0 is false, so NaN takes the branch without a '+' sign.
    Real_To_Fraction_Text_Upto9(std::numeric_limits<float>::quiet_NaN(), text);
    EXPECT_EQ(text, "NaN");
}

TEST_F(Tolerance_Reset, TripletsAsFractions) {
    struct Case {
        LTMD::Vec3<float> v;
        const char* upto9;
        const char* upto24;
    };
    // Each component follows the single-value rules, then loses its '+'. Negative decimals keep
    // four places even with limit 9, hence 0.100 beside -0.1000.
    const Case cases[] = {
        {{0.5f, 0.0f, -0.25f}, "(1/2,0,-1/4)", "(1/2,0,-1/4)"},
        {{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}, "(1/3,2/3,1)", "(1/3,2/3,1)"},
        {{0.0f, 0.0f, 5.0f / 6.0f}, "(0,0,5/6)", "(0,0,5/6)"},
        {{1.0f / 12.0f, 0.0f, 0.0f}, "(0.083,0,0)", "(1/12,0,0)"},
        {{2.25f, 0.1f, -0.1f}, "(9/4,0.100,-0.1000)", "(9/4,1/10,-1/10)"},
        {{4.0e-6f, -4.0e-6f, 150.0f}, "(0,0,**)", "(0,0,150)"},
        {{-0.123f, 0.123f, -1.0e5f}, "(-0.1230,0.123,***)", "(-0.1230,0.1230,****)"},
    };
    for (const auto& c : cases) {
        std::string text;
        Triplet_To_Fraction_Text_Upto9(c.v, text);
        EXPECT_EQ(text, c.upto9);
        Triplet_To_Fraction_Text_Upto24(c.v, text);
        EXPECT_EQ(text, c.upto24);
    }
    std::string text;
    Triplet_To_Fraction_Text_Upto24({0.5f, 0.0f, -0.25f}, text, 7);  // the caller's text holds 7 columns
    EXPECT_EQ(text, "(1/2,0,");
}

// Propagation vectors are data: a component that is no integer nor fraction up to 24 keeps
// every digit (0.012345 was written "+0.0123", and 1234 as "+***"), and each text reads back
// as the same single-precision value; integers and fractions are written as above.
TEST_F(Tolerance_Reset, AllDigitsFormsKeepTheValue) {
    struct Case { float x; const char* text; };
    const Case cases[] = {
        {0.012345f, "+0.012345"}, {-0.004567f, "-0.004567"}, {0.13579f, "+0.13579"}, {0.123f, "+0.123"},
        {0.5f, "+1/2"},           {-0.25f, "-1/4"},          {0.0f, "0"},            {2.0f, "+2"},
        {1234.0f, "+1234"},       {-1000.0f, "-1000"},       {0.3f, "+3/10"},        {-0.1234567f, "-0.1234567"},
    };
    for (const Case& c : cases) {
        std::string text;
        Real_To_Fraction_Text_Upto24_All_Digits(c.x, text);
        EXPECT_EQ(text, c.text) << c.x;
        // strtof stops at the slash and would read "1/2" as 1, so only texts without one are read
        // back.
        if (text.find('/') == std::string::npos) EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.x) << text;
    }
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        const float x = u(gen);
        std::string text, layout;
        Real_To_Fraction_Text_Upto24_All_Digits(x, text);
        Real_To_Fraction_Text_Upto24(x, layout);
        // In -1..1 the layout text has a point only when the value was written as a decimal; no
        // value there is wide enough to turn into asterisks. The point therefore tells which rule
        // applied.
        if (layout.find('.') == std::string::npos) EXPECT_EQ(text, layout) << x;  // integer or fraction
        else EXPECT_EQ(std::strtof(text.c_str(), nullptr), x) << text;
    }
    std::string text;
    Triplet_To_Fraction_Text_Upto24_All_Digits({0.012345f, 0.0f, 0.13579f}, text);
    EXPECT_EQ(text, "(0.012345,0,0.13579)");
    Triplet_To_Fraction_Text_Upto24_All_Digits({0.5f, -0.004567f, -1.0f}, text);
    EXPECT_EQ(text, "(1/2,-0.004567,-1)");
}

// The value rule written through the formatted-output layer: the I edit for integers, the
// tolerance tests of the numerics module over every pair p/q in the rule's order, the F
// edits for decimals, then the removal of blanks. The fraction writers build the same
// characters without the layer; they must agree character for character.
std::string formatted_piece(float x, int limit) {
    const bool wide = limit > 9;
    auto edit = [](const std::string& format, auto value) { return runtime::Format(format, value); };
    // Must come before the pair search, which also contains whole numbers such as 4/2.
    if (LTMD_Numerics::Is_Near_Integer(x)) {
        // llround has no defined result for a value beyond long long, such as 3.0e20. Clamping to
        // 1.0e9 keeps the text the same, because anything that large overflows the widest field (4
        // columns) into asterisks anyway.
        const long long k = std::llround(std::clamp(x, -1.0e9f, 1.0e9f));
        // Positive numbers get one column less because the '+' is added afterwards: 100 in I2
        // gives "**" and then "+**", while -100 in I3 gives "***".
        const int width = x > 0.0f ? (wide ? 3 : 2) : (wide ? 4 : 3);
        std::string piece = edit("(I" + std::to_string(width) + ")", k);
        if (x > 0.0f) piece = "+" + piece;
        return without_blanks(piece);
    }
    // The first match wins, with the smallest numerator tried first, so the loop order decides the
    // text once the tolerance covers several fractions. With tolerance 0.2, 0.4 becomes 1/2 (off
    // by 0.1) and 2/5 is never reached.
    for (int p = 1; p <= limit; ++p)
        for (int q = 2; q <= limit; ++q)
            if (LTMD_Numerics::Is_Near_Zero(float(p) / float(q) - std::fabs(x)))
                return std::string(x > 0.0f ? "+" : "-") + std::to_string(p) + "/" + std::to_string(q);
    if (x > 0.0f) return without_blanks("+" + edit(wide ? "(F9.4)" : "(F7.3)", x));
    return without_blanks(edit(wide ? "(F10.4)" : "(F8.4)", x));
}

std::string formatted_triplet(const LTMD::Vec3<float>& v, int limit) {
    std::string text = "(";
    for (int i = 0; i < 3; ++i) {
        std::string piece = formatted_piece(v[std::size_t(i)], limit);
        // A piece has at most one '+', in front, so erasing the first one found is enough; "+Inf"
        // becomes "Inf".
        if (const std::size_t plus = piece.find('+'); plus != std::string::npos) piece.erase(plus, 1);
        text += piece + (i < 2 ? "," : ")");
    }
    return text;
}

// Every multiple of 1/24 and of 1/9 in -2..2, the same values moved across the edge of
// the tolerance, near-integers, decimals of every width (and beyond it, in asterisks),
// values the decimal edits round up or down to the next digit, signed zeros, non-finite
// values, and a seeded spread of values in -3..3; under the default tolerance, no
// tolerance, and tolerances wide enough to take several fractions at once.
std::vector<float> dense_values() {
    std::vector<float> values;
    for (int q : {24, 9})
        for (int k = -2 * q; k <= 2 * q; ++k) {
            const float x = float(k) / float(q);
            values.push_back(x);
            for (float d : {1.0e-6f, 5.0e-6f, 9.9e-6f, 1.0e-5f, 1.01e-5f, 2.0e-5f, 1.0e-4f, 1.0e-3f}) {
                values.push_back(x + d);
                values.push_back(x - d);
            }
            // The closest representable neighbours on either side, the smallest step away from an
            // exact fraction.
            values.push_back(std::nextafter(x, 10.0f));
            values.push_back(std::nextafter(x, -10.0f));
        }
    const float inf = std::numeric_limits<float>::infinity();
    // 8388608 is 2^23, from where single precision holds only whole numbers; 8388607.5 is the last
    // value below it with a fraction. 999.9996 rounds to 1000.000 at three decimals, one column
    // too many for F7.3.
    for (float x : {0.0f, -0.0f, 0.1f, -0.1f, 0.123f, -0.123f, 0.3333f, 0.9995f, -0.9995f, 0.00049999f, 0.0005f,
                    -0.00004f, -0.00005f, 4.0e-6f, -4.0e-6f, 3.14159265f, -2.71828183f, 12.5f, 13.5f, 23.999f, 99.0f,
                    99.5f, 99.9996f, -99.9996f, 100.0f, -100.0f, 999.0f, -999.0f, 1000.0f, -1000.0f, 999.9996f,
                    9999.9999f, -9999.9999f, 123.456f, 1234.567f, -12345.67f, 1.0e6f, 8388607.5f, 8388608.0f,
                    1.0e9f, -1.0e9f, 3.0e20f, -3.0e20f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min(), inf, -inf, std::numeric_limits<float>::quiet_NaN()})
        values.push_back(x);
    std::mt19937 gen(20240607u);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    for (int i = 0; i < 4000; ++i) values.push_back(spread(gen));
    return values;
}

TEST_F(Tolerance_Reset, FractionTextsWriteWhatTheFormattedRouteWrites) {
    const std::vector<float> values = dense_values();
    for (float tolerance : {LTMD_Numerics::Default_Tolerance, 0.0f, 1.0e-3f, 0.02f, 0.2f, 0.6f, 3.0f, -1.0f}) {
        // Both routes read this same setting, so each tolerance applies to the writer and to its
        // reference alike. The fixture restores the default afterwards.
        LTMD_Numerics::Set_Comparison_Tolerance(tolerance);
        std::string text;
        for (float x : values) {
            Real_To_Fraction_Text_Upto9(x, text);
            // ASSERT stops at the first difference, which spares a flood of messages from
            // thousands of values.
            ASSERT_EQ(text, formatted_piece(x, 9)) << "x=" << x << " tolerance=" << tolerance;
            Real_To_Fraction_Text_Upto24(x, text);
            ASSERT_EQ(text, formatted_piece(x, 24)) << "x=" << x << " tolerance=" << tolerance;
        }
        // Takes the values in separate groups of three. Testing i + 2 keeps the last index in
        // range, and one or two values left over are skipped.
        for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
            const LTMD::Vec3<float> v = {values[i], values[i + 1], values[i + 2]};
            Triplet_To_Fraction_Text_Upto9(v, text);
            ASSERT_EQ(text, formatted_triplet(v, 9)) << v[0] << "," << v[1] << "," << v[2] << " tolerance=" << tolerance;
            Triplet_To_Fraction_Text_Upto24(v, text);
            ASSERT_EQ(text, formatted_triplet(v, 24)) << v[0] << "," << v[1] << "," << v[2] << " tolerance=" << tolerance;
            Triplet_To_Fraction_Text_Upto24(v, text, 9);
            // substr returns the whole text when it is shorter than 9, as with "(0,0,0)", so this
            // also checks that a short triplet isn't padded to the column limit.
            ASSERT_EQ(text, formatted_triplet(v, 24).substr(0, 9)) << v[0] << "," << v[1] << "," << v[2];
        }
    }
}

}  // namespace
