// Tests of operator texts (reading and writing) and of the operator algebra, with a round trip
// and a closure check over the operators of every Hall setting of the settings table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_state.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

// Reads and writes operator texts such as "-x,y+1/2,z" and checks the algebra built on them. The
// tests share state that lives outside the fixture: the pair Space_Group_Error and
// Space_Group_Error_Message, and the comparison tolerance. Both are reset before each test, so
// that an error or a changed tolerance left by one test does not decide the next. A test that
// reads several texts looks at the error pair after each read, since a later read replaces it.
class OperatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }
};

// Reads with the determinant check off. A failed read is recorded by EXPECT and does not stop the
// test, so the caller still gets an operator back.
Symmetry_Operator_Type op_from_text(const std::string& text) {
    Symmetry_Operator_Type op;
    Read_Operator_Text(text, 1, op.Rotation, &op.Translation, false);
    EXPECT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
    return op;
}

// One group of the Hall-operator fixture: centring vectors and operators, translations in 24ths.
struct Hall_Group {
    std::string hall;
    // Holds just the shifts listed in the fixture. The tests put the zero shift in front
    // themselves when they combine these with the operators.
    std::vector<Vec3<float>> centring;
    std::vector<Symmetry_Operator_Type> ops;
};

// Parses a tagged line format: 'G' opens a group and carries its Hall symbol, 'L' adds a centring
// vector, 'O' adds an operator as nine rotation integers row by row and then three translations. A
// line "L 12 12 0" gives (0.5, 0.5, 0). If the file cannot be opened the list is empty, which the
// size assertions in the round trip and in the writer comparison turn into a failure.
std::vector<Hall_Group> read_hall_groups() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hall_operators.txt");
    std::vector<Hall_Group> groups;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == 'G') {
            groups.push_back({line.substr(2), {}, {}});
            continue;
        }
        // Drops the tag and the character after it, leaving just the numbers for the stream.
        std::istringstream s(line.substr(2));
        if (line[0] == 'L') {
            Vec3<float> v;
            for (float& c : v) {
                int k;
                s >> k;
                c = float(k) / 24.0f;
            }
            // Needs a 'G' line earlier in the file: back() on an empty vector is undefined. The
            // same holds for the operators below.
            groups.back().centring.push_back(v);
        } else if (line[0] == 'O') {
            Symmetry_Operator_Type op;
            for (auto& row : op.Rotation)
                for (int& e : row) s >> e;
            for (float& c : op.Translation) {
                int k;
                s >> k;
                // The float quotient is inexact for thirds and sixths (8/24, 4/24), so
                // translations are later compared within a tolerance and not bit for bit.
                c = float(k) / 24.0f;
            }
            groups.back().ops.push_back(op);
        }
    }
    return groups;
}

// Rotations are compared exactly and translations within 1e-6. The order of terms inside a
// component is free: in "0.25+z,2x,y" the first component gives row (0,0,1) with translation 0.25,
// and the second gives row (2,0,0).
TEST_F(OperatorTest, ReadsComponentsCoefficientsAndTranslations) {
    struct Case {
        const char* text;
        Mat3<int> rotation;
        Vec3<float> translation;
    };
    // The component picks the row and the letter picks the column, so "x-y" in second place is row
    // (1,-1,0). A '*' separates components just as a comma does, and capital letters read like
    // small ones. Translations are kept as written, without reduction into the cell: "y-1/2" stays
    // at -0.5.
    const Case cases[] = {
        {"x,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        {"-y,x-y,z+1/3", {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3.0f}},
        {"X+1/2,Y,Z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
        {"-x+1/2, y-1/2, 1/2-z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.5f, -0.5f, 0.5f}},
        {"0.25+z,2x,y", {{{0, 0, 1}, {2, 0, 0}, {0, 1, 0}}}, {0.25f, 0, 0}},
        // A whole multi-digit denominator: twelfths and sixths, also before the letter.
        {"x+1/12,y-5/12,1/12+z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1.0f / 12, -5.0f / 12, 1.0f / 12}},
        {"x*y*z+11/24", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 11.0f / 24}},
        // Coefficients of more than one digit, blanks anywhere, decimals without a leading zero.
        {"16x+z,-12 y,x-y+.5", {{{16, 0, 1}, {0, -12, 0}, {1, -1, 0}}}, {0, 0, 0.5f}},
        {"x,y,z,", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},  // a trailing separator
    };
    for (const Case& c : cases) {
        Mat3<int> r;
        Vec3<float> t;
        Read_Operator_Text(c.text, 1, r, &t);
        EXPECT_FALSE(Space_Group_Error) << c.text << ": " << Space_Group_Error_Message;
        EXPECT_EQ(r, c.rotation) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], c.translation[i], 1e-6f) << c.text << " component " << i;
    }
}

TEST_F(OperatorTest, ReadsFromAStartColumnAndWithoutTranslation) {
    Mat3<int> r;
    // The start column counts from 1: "Symm: " fills columns 1 to 6, so the operator begins at
    // column 7. The translation pointer is left out, which a caller may do when it needs the
    // rotation alone.
    Read_Operator_Text("Symm: -x,-y,z", 7, r);
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(r, (Mat3<int>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
}

TEST_F(OperatorTest, ReaderErrors) {
    struct Case {
        const char* text;
        bool check;
        const char* message;
    };
    // These messages are compared whole. "x, y" fails because its third component is absent, which
    // counts as blank. "x,1/4,z" parses, but its second row is all zeros, so the determinant is 0
    // and the check refuses it.
    const Case cases[] = {
        {"x, y", true, " Blank operator field"},
        {"x,,z", true, " Blank operator field"},
        {"", true, " Blank operator field"},
        {"x,y,w", true, " Invalid character... w in operator string"},
        {"x,1/4,z", true, " The above operator is wrong: x,1/4,z"},
        {"x,y,z+1/0", true, " Zero denominator in operator string"},
    };
    for (const Case& c : cases) {
        Mat3<int> r;
        Vec3<float> t;
        Read_Operator_Text(c.text, 1, r, &t, c.check);
        EXPECT_TRUE(Space_Group_Error) << c.text;
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.text;
    }
    // A Wyckoff position reads without the determinant check, and is filled either way.
    Mat3<int> r;
    Vec3<float> t;
    Read_Operator_Text("x,1/4,z", 1, r, &t, false);
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(r, (Mat3<int>{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}));
    EXPECT_FLOAT_EQ(t[1], 0.25f);
    // The error of a later success is cleared.
    Read_Operator_Text("x,y,z", 1, r);
    EXPECT_FALSE(Space_Group_Error);
}

// Malformed components are refused with a message naming the fault; nothing non-finite and
// no misread coefficient reaches the outputs.
TEST_F(OperatorTest, ReaderRefusesMalformedTerms) {
    struct Case {
        std::string text;
        const char* message_start;
    };
    // The out-of-range cases are longer than any float can hold: 1 followed by 40 zeros exceeds
    // the largest float, about 3.4e38, and would otherwise become infinite. The run of nines does
    // not fit a signed 64-bit integer, so it has to be refused by size and must not wrap round to
    // a small coefficient.
    const std::vector<Case> cases = {
        {"x,y,2/3z", " A coefficient of x, y or z must be a whole number"},
        {"x,0.5y,z", " A coefficient of x, y or z must be a whole number"},
        {"1/2x,y,z", " A coefficient of x, y or z must be a whole number"},
        {"x,y,z+1/2/3", " A number with more than one '/' or '.'"},
        {"x,y,z+0.1.2.3", " A number with more than one '/' or '.'"},
        {"x,y,z+1.5/2", " A number with more than one '/' or '.'"},
        {"x,y,z+1/2+1/3", " More than one translation in one operator component"},
        {"x+1,y,1/2+z-1/4", " More than one translation in one operator component"},
        {"x,y,z,x", " More than three components in operator string"},
        {"x,y,z,0,0", " More than three components in operator string"},
        {"x,y,z+1" + std::string(42, '0'), " A translation out of range"},
        {"x,y,-1" + std::string(40, '0') + "+z", " A translation out of range"},
        {"x,y,z+/2", " A fraction needs whole numbers on both sides of '/'"},
        {"x,y,z+1/", " A fraction needs whole numbers on both sides of '/'"},
        {"x,y,z+.", " A number without digits"},
        {"x,y,z+-1/2", " Two signs in a row"},
        {"x,y,z-", " A sign without a term"},
        {"xy,y,z", " Terms must be joined by '+' or '-'"},
        {"x1/2,y,z", " Terms must be joined by '+' or '-'"},
        {"x-x,y,z", " A coordinate appears twice in one operator component"},
        {"501x,y,z", " A coefficient above 500"},
        {"x,y,99999999999999999999z", " A coefficient above 500"},
    };
    for (const Case& c : cases) {
        Mat3<int> r;
        Vec3<float> t;
        Read_Operator_Text(c.text, 1, r, &t);
        EXPECT_TRUE(Space_Group_Error) << c.text;
        // rfind with position 0 can match just at the start, so this is a prefix test. The rest of
        // the message is left free because some messages go on to quote the text.
        EXPECT_EQ(Space_Group_Error_Message.rfind(c.message_start, 0), 0u) << c.text << ": " << Space_Group_Error_Message;
        for (float v : t) EXPECT_TRUE(std::isfinite(v)) << c.text;
        for (const auto& row : r)
            for (int e : row) EXPECT_LE(std::abs(e), Max_Operator_Coefficient) << c.text;
    }
    // The refusals that quote the text name it; the largest coefficient still reads.
    Mat3<int> r;
    Read_Operator_Text("x,y,2/3z", 1, r);
    EXPECT_NE(Space_Group_Error_Message.find("x,y,2/3z"), std::string::npos);
    // The accepted side of the limit; the refused side is "501x,y,z" in the table above.
    Read_Operator_Text("500x,y,z", 1, r);
    EXPECT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(r[0][0], 500);
}

// Integer operators with coefficients of several digits, written and read back: the same
// rotation, and the translation within the writer's precision. A fixed linear congruential
// sequence chooses the matrices, so every run checks the same set.
TEST_F(OperatorTest, WrittenTextsReadBackWithLargeCoefficients) {
    std::uint32_t state = 12345u;
    // Returns a value from lo to hi, both included. The state is unsigned, so its overflow wraps
    // in a defined way, and it is captured by reference so that each call moves the sequence on.
    // The low eight bits are dropped because they repeat with short periods in a generator modulo
    // 2^32.
    auto next = [&state](int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + int((state >> 8) % std::uint32_t(hi - lo + 1));
    };
    // Steps through coefficients of one, two and three digits, ending at the largest one the
    // reader accepts, so that no text written here is refused for its size.
    const int limits[] = {1, 9, 16, 99, Max_Operator_Coefficient};
    for (int limit : limits) {
        for (int k = 0; k < 400; ++k) {
            Mat3<int> rotation{};
            Vec3<float> translation{};
            for (int i = 0; i < 3; ++i) {
                // Besides the zeros drawn from the range, about one entry in three is forced to 0,
                // so that components with one term, or with none, turn up as well as full ones.
                for (int j = 0; j < 3; ++j) rotation[i][j] = next(0, 2) == 0 ? 0 : next(-limit, limit);
                translation[i] = float(next(-23, 23)) / 24.0f;
            }
            if (k % 7 == 0) translation[0] = 0.3137f;  // a decimal, not a fraction
            std::string text;
            Operator_Text_From_Matrix(rotation, translation, text);
            Mat3<int> r;
            Vec3<float> t;
            // The determinant check is off because a matrix of random entries may be singular, for
            // instance when a whole row is zero.
            Read_Operator_Text(text, 1, r, &t, false);
            ASSERT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
            ASSERT_EQ(r, rotation) << text;
            for (int i = 0; i < 3; ++i) ASSERT_NEAR(t[i], translation[i], 1e-4f) << text;

            // The real-coefficient writer of the same matrix reads back as well.
            Mat3<float> real{};
            // The real matrix holds whole numbers only, because the reader refuses coefficients
            // such as 2/3 or 0.5. Writing of fractional coefficients is checked on texts alone, in
            // the tests further down.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) real[i][j] = float(rotation[i][j]);
            Operator_Text_From_Real_Matrix(real, translation, text);
            Read_Operator_Text(text, 1, r, &t, false);
            ASSERT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
            ASSERT_EQ(r, rotation) << text;
            for (int i = 0; i < 3; ++i) ASSERT_NEAR(t[i], translation[i], 1e-4f) << text;
        }
    }
}

TEST_F(OperatorTest, WritesIntegerOperators) {
    struct Case {
        Mat3<int> rotation;
        Vec3<float> translation;
        const char* text;
    };
    // Shows the writer's conventions: no leading '+', a translation of 1 kept as "+1" and not
    // reduced, a translation of 0.0001 dropped as zero, and an empty row with no translation
    // written as "0".
    const Case cases[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, "x,y,z"},
        {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0.5f, 0.5f}, "-x,y+1/2,-z+1/2"},
        {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 6}, "x-y,x,z+1/6"},
        {{{{-1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, {2.0f / 3, 0, 0}, "-x+y+2/3,y,z"},
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1.0f, -0.25f, 1.0f / 12}, "x+1,y-1/4,z+1/12"},
        {{{{2, 0, 0}, {0, -2, 0}, {0, 0, 1}}}, {0, 0, 0.0001f}, "2x,-2y,z"},
        {{{{16, 0, 1}, {0, 0, 0}, {0, -12, 0}}}, {0, 0, 0}, "16x+z,0,-12y"},
    };
    for (const Case& c : cases) {
        std::string text;
        Operator_Text_From_Matrix(c.rotation, c.translation, text);
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    // The length counts characters, not components. The full text is "-x,y+1/2,-z+1/2"; its first
    // eight characters happen to end exactly with the second component.
    Operator_Text_From_Matrix(cases[1].rotation, cases[1].translation, text, 8);
    EXPECT_EQ(text, "-x,y+1/2");
}

TEST_F(OperatorTest, WritesRealOperators) {
    struct Case {
        Mat3<float> matrix;
        Vec3<float> translation;
        const char* text;
    };
    // In a fractional coefficient the letter joins the numerator and replaces a numerator of 1:
    // 0.5 gives "x/2", 1.5 gives "3y/2". A translation standing alone in its component has no '+',
    // as in "x,1/4,z".
    const Case cases[] = {
        {{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, {0, 0.25f, 0}, "x,1/4,z"},
        {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.5f, 0, 0.5f}, "-x+1/2,-y,z+1/2"},
        {{{{1, -1, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0, 0}, "x-y,0,0"},
        {{{{0.5f, 0, 0}, {0, 1.5f, 0}, {0, 0, -1.0f / 3}}}, {0, 0, 0}, "x/2,3y/2,-z/3"},
        {{{{2, 0, 0}, {1, 1, 0}, {0, 0, 0}}}, {0, 0, -0.5f}, "2x,x+y,-1/2"},
    };
    for (const Case& c : cases) {
        std::string text;
        Operator_Text_From_Real_Matrix(c.matrix, c.translation, text);
        EXPECT_EQ(text, c.text);
    }
}

// Every operator of the 530 Hall settings, with each centring translation added, is written and
// read back to the same operator, and the text written again is the same text.
TEST_F(OperatorTest, RoundTripOverAllHallSettings) {
    const std::vector<Hall_Group> groups = read_hall_groups();
    // Stops at once if the fixture was not found or is much too short; the loops below would
    // otherwise check little or nothing.
    ASSERT_GT(groups.size(), 500u);
    int checked = 0;
    for (const Hall_Group& g : groups) {
        std::vector<Vec3<float>> shifts = {{0, 0, 0}};
        shifts.insert(shifts.end(), g.centring.begin(), g.centring.end());
        for (const Symmetry_Operator_Type& op : g.ops) {
            for (const Vec3<float>& c : shifts) {
                Symmetry_Operator_Type full = op;
                for (int i = 0; i < 3; ++i) {
                    // Adding 10 makes the sum positive before trunc, which rounds towards zero and
                    // would leave a negative value negative. So -0.25 becomes 9.75 and then 0.75,
                    // while 0.5 + 0.5 becomes 11 and then 0.
                    const float y = full.Translation[i] + c[i] + 10.0f;
                    full.Translation[i] = y - std::trunc(y);
                }
                std::string text;
                // Written at the limit Operator_Text_Length on purpose: a text that did not fit
                // would be cut, and would then fail to read back as the same operator.
                Operator_Text_From_Matrix(full.Rotation, full.Translation, text, Operator_Text_Length);
                Symmetry_Operator_Type back;
                Read_Operator_Text(text, 1, back.Rotation, &back.Translation);
                ASSERT_FALSE(Space_Group_Error) << g.hall << ": " << text;
                ASSERT_TRUE(Operators_Equal(full, back)) << g.hall << ": " << text;
                std::string again;
                // The translation read back may differ from the first in its last bits, so this
                // checks that such a difference does not change the text.
                Operator_Text_From_Matrix(back.Rotation, back.Translation, again);
                ASSERT_EQ(text, again);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 7000);
}

// The writers as texts of terms joined and stripped of blanks afterwards: the plain route the
// writers must match character for character.
std::string fraction_of(float x) {
    // The fraction text brings its own sign, '+' included. The callers rely on this to join terms,
    // and strip the '+' where the term opens a component.
    std::string t;
    LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(x, t);
    return t;
}

// Passing npos as the length leaves the text whole, since no string is longer than that. Blanks
// are stripped after the cut, so a blank that the cut leaves at the end goes too.
std::string cut_text(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Builds each component with a sign on every term and removes a leading '+' at the end. Row
// (1,-1,0) with translation 1/6 grows as "+x", "+x-y", "+x-y+1/6" and ends as "x-y+1/6".
std::string integer_text_by_terms(const Mat3<int>& rotation, const Vec3<float>& translation, std::size_t length) {
    std::string result;
    for (int i = 0; i < 3; ++i) {
        std::string component;
        for (int j = 0; j < 3; ++j) {
            const int e = rotation[i][j];
            if (e == 0) continue;
            // Coefficients of 1 and -1 give a bare sign. For the others to_string supplies the
            // minus but no plus, so the plus is added by hand: 16 gives "+16", -12 gives "-12".
            component += e == 1 ? std::string("+") : e == -1 ? std::string("-") : (e > 0 ? "+" : "") + std::to_string(e);
            component += "xyz"[j];
        }
        if (std::fabs(translation[i]) > 0.0002f) component += fraction_of(translation[i]);
        component = LTMD_Text_Utilities::Remove_Blanks(component);
        if (!component.empty() && component.front() == '+') component.erase(0, 1);
        if (component.empty()) component = "0";
        // The limit of 25 characters applies to each component before joining, so an overlong
        // component is shortened without losing the comma after it. The total length is cut
        // separately at the end.
        if (component.size() > 25) component.resize(25);
        result += component;
        if (i < 2) result += ',';
    }
    return cut_text(result, length);
}

// Unlike the integer route, this one settles each sign as the term is added, so it must know
// whether the component already has a term. There is no limit per component here, just the cut of
// the whole text.
std::string real_text_by_terms(const Mat3<float>& matrix, const Vec3<float>& translation, std::size_t length) {
    std::string result;
    for (int i = 0; i < 3; ++i) {
        bool written = false;
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float e = matrix[i][j];
            // Sums all entries, including those too small to be written. The sum later tells
            // whether the row is empty, in which case the translation opens the component and
            // loses its '+'.
            sum += std::fabs(e);
            if (std::fabs(e) <= 0.0002f) continue;
            std::string term = fraction_of(e);
            // A coefficient within 0.0002 of 1 or -1 is reduced to its sign: 1 gives nothing as
            // the first term and '+' afterwards, while -1 gives '-' in both places.
            if (std::fabs(std::fabs(e) - 1.0f) <= 0.0002f)
                term = written ? (e > 0.0f ? "+" : "-") : (e < 0.0f ? "-" : "");
            else if (!written && !term.empty() && term.front() == '+')
                term.erase(0, 1);
            const std::size_t bar = term.find('/');
            if (bar != std::string::npos) {
                // The numerator is replaced by the letter only if it is the single digit 1. "1/2"
                // becomes "x/2", but in "11/24" the bar does not follow the first digit directly,
                // so the letter is inserted to give "11x/24".
                const std::size_t numerator = term.find_first_of("0123456789");
                if (numerator != std::string::npos && bar == numerator + 1 && term[numerator] == '1')
                    term[numerator] = "xyz"[j];
                else
                    term.insert(bar, 1, "xyz"[j]);
            } else {
                term += "xyz"[j];
            }
            result += term;
            written = true;
        }
        // A translation of zero is left out if the component already has a term, and written if it
        // has none, so that an empty row still gives "0".
        if (!(std::fabs(translation[i]) <= 0.0002f && written)) {
            std::string term = fraction_of(translation[i]);
            if (sum <= 3.0f * 0.0002f && !term.empty() && term.front() == '+') term.erase(0, 1);
            result += term;
        }
        if (i < 2) result += ", ";
    }
    // Blanks go before the cut, so the length counts the characters of the final text and not the
    // blanks after the commas.
    return cut_text(LTMD_Text_Utilities::Remove_Blanks(result), length);
}

// Both writers against the route by terms: every operator of the Hall settings with each
// centring translation, as integer and as real matrix, and real matrices of fractions,
// decimals and near-zero entries, each at full length and cut.
TEST_F(OperatorTest, WritersMatchTheRouteByTerms) {
    std::vector<std::pair<Mat3<int>, Vec3<float>>> integer_ops;
    for (const Hall_Group& g : read_hall_groups()) {
        std::vector<Vec3<float>> shifts = {{0, 0, 0}};
        shifts.insert(shifts.end(), g.centring.begin(), g.centring.end());
        for (const Symmetry_Operator_Type& op : g.ops)
            for (const Vec3<float>& c : shifts) {
                Vec3<float> t;
                // Takes away 1 at most once, which is enough while the operator's translation and
                // the centring shift are each below 1.
                for (int i = 0; i < 3; ++i) t[i] = op.Translation[i] + c[i] - (op.Translation[i] + c[i] >= 1.0f ? 1.0f : 0.0f);
                integer_ops.push_back({op.Rotation, t});
            }
    }
    ASSERT_GT(integer_ops.size(), 7000u);
    // Full length, the operator limit, and two shorter cuts. At 7 the text "-x,y+1/2,-z+1/2" ends
    // inside a fraction, as "-x,y+1/", so the writers must cut by characters there too.
    const std::size_t lengths[] = {std::string::npos, Operator_Text_Length, 40, 7};
    for (const auto& [r, t] : integer_ops) {
        Mat3<float> real{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) real[i][j] = float(r[i][j]);
        for (std::size_t length : lengths) {
            std::string text;
            Operator_Text_From_Matrix(r, t, text, length);
            ASSERT_EQ(text, integer_text_by_terms(r, t, length));
            Operator_Text_From_Real_Matrix(real, t, text, length);
            ASSERT_EQ(text, real_text_by_terms(real, t, length));
        }
    }

    // Several values lie close to the limit of 0.0002: 1e-5 and -1e-4 count as zero and 1.0001
    // counts as one, while 0.999 is too far from one and is written as a number.
    const float values[] = {0.0f,  1.0f,   -1.0f,  0.5f,    -0.5f,  1.0f / 3, -2.0f / 3, 1.5f,  -2.0f,
                            3.0f,  -12.0f, 0.25f,  0.3137f, -0.07f, 1e-5f,    -1e-4f,   0.999f, 1.0001f,
                            5.0f / 24, -23.0f / 24, 7.0f / 6, 100.0f, -1234.5f, 17.0f, 0.125f};
    constexpr int Count = int(sizeof values / sizeof values[0]);
    std::uint32_t state = 2024u;
    auto pick = [&]() {
        state = state * 1664525u + 1013904223u;
        return values[(state >> 8) % std::uint32_t(Count)];
    };
    for (int k = 0; k < 20000; ++k) {
        Mat3<float> m{};
        Vec3<float> t{};
        Mat3<int> integer{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = (state >> 3) % 3 == 0 ? 0.0f : pick();
                // lround takes halves away from zero, so 0.5 gives 1 and -1234.5 gives -1235. That
                // is beyond what the reader accepts, but these texts are compared and not read
                // back.
                integer[i][j] = int(std::lround(m[i][j]));
                // Moves the sequence on even when pick() was not called. Without this step a zero
                // entry would leave the state unchanged, and the rest of its row would come out
                // zero as well.
                state = state * 1664525u + 1013904223u;
            }
            t[i] = pick();
        }
        for (std::size_t length : lengths) {
            std::string text;
            Operator_Text_From_Real_Matrix(m, t, text, length);
            ASSERT_EQ(text, real_text_by_terms(m, t, length)) << k;
            Operator_Text_From_Matrix(integer, t, text, length);
            ASSERT_EQ(text, integer_text_by_terms(integer, t, length)) << k;
        }
    }
}

// Each operator list with its centring is closed under the product modulo lattice translations.
TEST_F(OperatorTest, HallSettingsAreClosedUnderProducts) {
    for (const Hall_Group& g : read_hall_groups()) {
        std::vector<Symmetry_Operator_Type> all;
        std::vector<Vec3<float>> shifts = {{0, 0, 0}};
        shifts.insert(shifts.end(), g.centring.begin(), g.centring.end());
        for (const Symmetry_Operator_Type& op : g.ops)
            for (const Vec3<float>& c : shifts) {
                Symmetry_Operator_Type full = op;
                // The sums are not brought into the cell here; the comparison below disregards
                // whole lattice translations.
                for (int i = 0; i < 3; ++i) full.Translation[i] += c[i];
                all.push_back(full);
            }
        for (const Symmetry_Operator_Type& a : all) {
            // The second factor runs over the operators without centring. A centring shift c in b
            // would only add the rotation of a applied to c, which is again a lattice translation
            // if the group maps its lattice to itself.
            for (const Symmetry_Operator_Type& b : g.ops) {
                const Symmetry_Operator_Type ab = Operator_Product_In_Cell(a, b);
                bool found = false;
                // Compared with lattice "P", so that only whole-cell shifts are disregarded. The
                // centred copies must therefore be found in the list itself, and an incomplete
                // centring is not hidden by the comparison.
                for (const Symmetry_Operator_Type& c : all)
                    if (Operators_Equal_Modulo_Lattice(ab, c, "P")) {
                        found = true;
                        break;
                    }
                ASSERT_TRUE(found) << g.hall;
            }
        }
    }
}

TEST_F(OperatorTest, ApplyAndProducts) {
    const Symmetry_Operator_Type a = op_from_text("x+1/2,-y,z");
    // The image is not brought into the cell: 0.7 + 1/2 stays 1.2 and -0.2 stays negative.
    const Vec3<float> y = APPLY_SYMMETRY_OPERATOR(a, {0.7f, 0.2f, 0.1f});
    EXPECT_FLOAT_EQ(y[0], 1.2f);
    EXPECT_FLOAT_EQ(y[1], -0.2f);
    EXPECT_FLOAT_EQ(y[2], 0.1f);

    const Symmetry_Operator_Type screw = op_from_text("-x,-y,z+1/2");
    // Applying the screw twice restores x and y and moves z by 1/2 + 1/2 = 1. The plain product
    // keeps that 1, the in-cell product reduces it to 0, and passing false as the third argument
    // switches the reduction off.
    const Symmetry_Operator_Type p = Operator_Product(screw, screw);
    EXPECT_EQ(p.Rotation, (Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    EXPECT_FLOAT_EQ(p.Translation[2], 1.0f);
    const Symmetry_Operator_Type q = Operator_Product_In_Cell(screw, screw);
    EXPECT_FLOAT_EQ(q.Translation[2], 0.0f);
    EXPECT_FLOAT_EQ(Operator_Product_In_Cell(screw, screw, false).Translation[2], 1.0f);

    // b acts first: (4+ then 2 along x) differs from the reverse order.
    const Symmetry_Operator_Type four = op_from_text("-y,x,z+1/4");
    const Symmetry_Operator_Type two = op_from_text("x+1/2,-y,-z");
    std::string t1, t2;
    // Traced for ab: two takes x,y,z to x+1/2,-y,-z, and four then gives y,x+1/2,-z+1/4. For ba,
    // four gives -y,x,z+1/4 first, and two turns that into -y+1/2,-x,-z-1/4.
    const Symmetry_Operator_Type ab = Operator_Product(four, two), ba = Operator_Product(two, four);
    Operator_Text_From_Matrix(ab.Rotation, ab.Translation, t1);
    Operator_Text_From_Matrix(ba.Rotation, ba.Translation, t2);
    EXPECT_EQ(t1, "y,x+1/2,-z+1/4");
    EXPECT_EQ(t2, "-y+1/2,-x,-z-1/4");
}

TEST_F(OperatorTest, EqualityPlainModuloLatticeAndInLists) {
    const Symmetry_Operator_Type e = op_from_text("x,y,z");
    const Symmetry_Operator_Type e1 = op_from_text("x+1,y,z");
    const Symmetry_Operator_Type c = op_from_text("x+1/2,y+1/2,z");
    EXPECT_FALSE(Operators_Equal(e, e1));
    EXPECT_TRUE(Operators_Equal(e, op_from_text("x+0.0001,y,z")));
    EXPECT_TRUE(Operators_Equal_Modulo_Lattice(e, e1, "P"));
    // The two operators differ by (1/2,1/2,0), which is a lattice translation of a C-centred cell
    // but not of a primitive one.
    EXPECT_TRUE(Operators_Equal_Modulo_Lattice(e, c, "C"));
    EXPECT_FALSE(Operators_Equal_Modulo_Lattice(e, c, "P"));
    EXPECT_FALSE(Operators_Equal_Modulo_Lattice(e, op_from_text("-x,y,z"), "P"));

    // The count passed to Is_New_Operator says how many leading entries are searched. With 0
    // nothing is searched, so even e is new; with 1 only e is seen, so c is still new.
    const std::vector<Symmetry_Operator_Type> list = {e, c};
    EXPECT_TRUE(Is_New_Operator(e, 0, list));
    EXPECT_FALSE(Is_New_Operator(c, 2, list));
    EXPECT_TRUE(Is_New_Operator(c, 1, list));
    EXPECT_FALSE(Is_New_Operator(c, 5, list));  // counts beyond the list are bounded
}

TEST_F(OperatorTest, SpaceGroupsCompareByTexts) {
    Symmetry_Group_Type g1, g2;
    // Two records that have not been filled do not count as equal groups.
    EXPECT_FALSE(Space_Groups_Equal(g1, g2));
    g1.Multiplicity = g2.Multiplicity = 4;
    g1.SYMOPSYMB = {"x,y,z", "-x,-y,z", "x+1/2,y,-z", "-x+1/2,-y,-z"};
    // The same four texts in another order: the comparison must not depend on the order of the
    // operators.
    g2.SYMOPSYMB = {"-x+1/2,-y,-z", "x,y,z", "x+1/2,y,-z", "-x,-y,z"};
    EXPECT_TRUE(Space_Groups_Equal(g1, g2));
    g2.SYMOPSYMB[0] = "-x,-y,-z";
    EXPECT_FALSE(Space_Groups_Equal(g1, g2));
    g2.Multiplicity = 3;
    EXPECT_FALSE(Space_Groups_Equal(g1, g2));
}

TEST_F(OperatorTest, HexagonalAxesAndLetters) {
    const Mat3<int> e = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Mat3<int> six = {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    // The same two matrices in both orders show that the first entry is passed over: six counts as
    // a sign of hexagonal axes only from the second place on. A count of 9 is held to the two
    // entries present.
    const std::vector<Mat3<int>> hex = {e, six}, first_only = {six, e};
    EXPECT_TRUE(Hexagonal_Axes_Test(2, hex));
    EXPECT_FALSE(Hexagonal_Axes_Test(2, first_only));
    EXPECT_FALSE(Hexagonal_Axes_Test(1, hex));
    EXPECT_TRUE(Hexagonal_Axes_Test(9, hex));

    // Blanks after the letter are ignored, but a blank before it or a second letter is refused.
    for (const char* t : {"x", "X", "y", "Y", "z", "Z", "z  "}) EXPECT_TRUE(Is_Coordinate_Letter(t)) << t;
    for (const char* t : {"", " x", "w", "xy"}) EXPECT_FALSE(Is_Coordinate_Letter(t)) << t;
}

TEST_F(OperatorTest, PointArrayRecord) {
    Point_Array_Type r;
    // The flag asks for a fourth row in Values; without it there are three, as the second call
    // shows.
    Init_Point_Array_Record(r, 5, true);
    EXPECT_EQ(r.Size, 5);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Values.rows, 4);
    EXPECT_EQ(r.Values.cols, 5);
    r.Values(3, 4) = 2.0f;
    r.Count = 2;
    // A negative size is stored as given but yields no columns. The record was in use, so this
    // also checks that the call sets Count back to 0.
    Init_Point_Array_Record(r, -3);
    EXPECT_EQ(r.Size, -3);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Values.rows, 3);
    EXPECT_EQ(r.Values.cols, 0);
}

}  // namespace
