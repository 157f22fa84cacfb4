// Magnetic operator texts, Seitz symbols, setting texts and products of operator texts.
#include <gtest/gtest.h>

#include <string>

#include "library/symmetry/space_group.hpp"

namespace sg = LTMD_Space_Group_Operations;

namespace {

// Serves both as the rotation of an operator and as the moment matrix expected for u,v,w.
const sg::Mat3<int> Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Works on a copy, so the argument keeps its values. With f = -1 it turns the two-fold -x,y,-z
// into the mirror x,-y,z, or reverses a moment matrix.
sg::Mat3<int> scaled(const sg::Mat3<int>& m, int f) {
    sg::Mat3<int> r = m;
    for (auto& row : r)
        for (int& v : row) v *= f;
    return r;
}

// Current_Hexagonal_Axes and the error state are globals shared by the tests. The axes flag is
// reset after each test as well as before, because SeitzSymbols leaves it true and later code
// would then number operators by the hexagonal list.
class MagneticTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        sg::Clear_Space_Group_Error();
        sg::Current_Hexagonal_Axes = false;
    }
    void TearDown() override { sg::Current_Hexagonal_Axes = false; }
};

TEST_F(MagneticTexts, ReadsMomentPartAndTimeReversal) {
    const struct {
        const char* text;
        sg::Mat3<int> moment;
        int theta;
    } cases[] = {
        {"MSYM -u,v,-w,-1", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -1},
        {"dsym u,v,w,+1", Identity, 1},
        {"  DSym U,V,W,+1", Identity, 1},
        {"-v,u-v,w,+1", {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 1},
        {"u,v,w,x", Identity, 0},  // unreadable time reversal
    };
    for (const auto& c : cases) {
        sg::Mat3<int> m{};
        // 7 is no result the cases expect, so the 0 for an unreadable time reversal must have been
        // written by the reader.
        int theta = 7;
        sg::Read_Magnetic_Operator_Text(c.text, m, theta);
        EXPECT_FALSE(sg::Space_Group_Error) << c.text << ": " << sg::Space_Group_Error_Message;
        EXPECT_EQ(m, c.moment) << c.text;
        EXPECT_EQ(theta, c.theta) << c.text;
    }
}

TEST_F(MagneticTexts, ReaderMessages) {
    const struct {
        const char* text;
        // Only true refuses the singular u,u,w, whose first two rows are equal; an empty optional
        // and false both accept it.
        std::optional<bool> check;
        const char* message;
    } cases[] = {
        {"2u,v,w,+1", std::nullopt, " Invalid character... 2 in Sym. Op."},
        {"u,,w,+1", std::nullopt, " Blank operator field u,,w,+1"},
        {"u,v,+1", std::nullopt, " Blank operator field u,v,+1"},
        // A fourth moment component, read or not, is refused rather than dropped.
        {"MSYM u,v,w,-w,-1", std::nullopt, " More than three components in operator string: MSYM u,v,w,-w,-1"},
        {"MSYM u,v,w,x,-1", std::nullopt, " More than three components in operator string: MSYM u,v,w,x,-1"},
        {"msym -u,v,-w,2u,+1  ", std::nullopt, " More than three components in operator string: msym -u,v,-w,2u,+1"},
        {"u,v,w,,+1", std::nullopt, " More than three components in operator string: u,v,w,,+1"},
        {"u,u,w,+1", true, " The above operator is wrong u,u,w,+1"},
        {"u,u,w,+1", std::nullopt, ""},
        {"u,u,w,+1", false, ""},
    };
    // The error state is not cleared between cases, so the accepted u,u,w after a refused one also
    // shows that each read resets the flag and the message.
    for (const auto& c : cases) {
        sg::Mat3<int> m{};
        int theta = 0;
        sg::Read_Magnetic_Operator_Text(c.text, m, theta, c.check);
        EXPECT_EQ(sg::Space_Group_Error, *c.message != '\0') << c.text;
        // For an empty message find_last_not_of gives npos, npos + 1 wraps to 0, and the expected
        // text is empty.
        EXPECT_EQ(sg::Space_Group_Error_Message, std::string(c.message).substr(0, std::string(c.message).find_last_not_of(' ') + 1)) << c.text;
    }
    sg::Mat3<int> m{};
    int theta = 0;
    // Leaving out the check also accepts a singular matrix, and it is stored as read.
    sg::Read_Magnetic_Operator_Text("u,u,w,+1", m, theta);
    EXPECT_EQ(m, (sg::Mat3<int>{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}));
}

// The first form writes u,v,w without a time reversal; the second writes mx,my,mz and a closing
// sign. That sign fits m = sign * det(r) * r: for x,-y,z, det(r) is -1 and m is -r, so the sign is
// +1. A zero row is written as 0, not as an empty field.
TEST_F(MagneticTexts, WritesBothForms) {
    const sg::Mat3<int> three{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    const sg::Mat3<int> two_y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    const sg::Mat3<int> zero_row{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    const struct {
        sg::Mat3<int> r, m;
        sg::Vec3<float> t;
        bool second_form;
        const char* text;
    } cases[] = {
        {scaled(two_y, -1), two_y, {0, 0, 0.5f}, false, "(x,-y,z+1/2;-u,v,-w)"},
        {scaled(two_y, -1), two_y, {0, 0, 0.5f}, true, "x,-y,z+1/2 -mx,my,-mz +1"},
        {Identity, scaled(Identity, -1), {0, 0, 0}, true, "x,y,z -mx,-my,-mz -1"},
        {three, scaled(three, -1), {0, 0, 0}, true, "-y,x-y,z my,-mx+my,-mz -1"},
        {three, three, {0, 0, 1.0f / 3.0f}, true, "-y,x-y,z+1/3 -my,mx-my,mz +1"},
        {Identity, zero_row, {0, 0, 0}, false, "(x,y,z;u,0,w)"},
        {Identity, sg::Mat3<int>{}, {0, 0, 0}, false, "(x,y,z;0,0,0)"},
    };
    for (const auto& c : cases) {
        std::string text;
        if (c.second_form)
            sg::Magnetic_Operator_Text(c.r, c.m, c.t, text, true);
        else
            sg::Magnetic_Operator_Text(c.r, c.m, c.t, text);
        EXPECT_EQ(text, c.text);
    }
}

// Numbers past half of the list mean the negated operator: 26 is 2 + 24 on cubic axes, 14 is 2 +
// 12 on hexagonal ones. The two functions number operators differently: with hexagonal axes 2 is
// the three-fold -y,x-y,z in Seitz_Symbol_Text but 6z in Magnetic_Seitz_Symbol.
TEST_F(MagneticTexts, SeitzSymbols) {
    std::string text;
    // Entry 2 of the cubic bracket forms is -x,-y,z.
    const int length = sg::Seitz_Symbol_Text(2, {0, 0, 0.5f}, text);
    EXPECT_EQ(length, 23);
    EXPECT_EQ(text, "{-x,-y, z|  0   0  1/2}");
    // 0.1 yields no fraction in the text, so this symbol is shorter than the 23 characters above.
    sg::Seitz_Symbol_Text(26, {-0.25f, 0.1f, 1.0f}, text);  // minus entry 2
    EXPECT_EQ(text, "{ x, y,-z|-1/4 1  }");
    sg::Magnetic_Seitz_Symbol(6, 1, {0, 0, 0.25f}, text);
    EXPECT_EQ(text, "(4z|0,0,1/4)");
    // A time reversal of -1 adds the prime after the closing bracket.
    sg::Magnetic_Seitz_Symbol(8, -1, {0.5f, 0, 0}, text);
    EXPECT_EQ(text, "(2x|1/2,0,0)'");
    sg::Magnetic_Seitz_Symbol(48, 1, {0, 0, 0}, text);
    EXPECT_EQ(text, "(-3xy-z-1|0,0,0)");

    sg::Current_Hexagonal_Axes = true;
    sg::Seitz_Symbol_Text(2, {0, 0, 1.0f / 3.0f}, text);  // entry 26
    EXPECT_EQ(text, "{  -y, x-y, z|  0   0  1/3}");
    sg::Seitz_Symbol_Text(14, {0, 0, 0}, text);  // minus entry 26
    EXPECT_EQ(text, "{   y,-x+y,-z|  0   0   0 }");
    sg::Magnetic_Seitz_Symbol(2, 1, {0, 0, 1.0f / 6.0f}, text);
    EXPECT_EQ(text, "(6z|0,0,1/6)");
    sg::Magnetic_Seitz_Symbol(24, -1, {0, 0, 0.5f}, text);
    EXPECT_EQ(text, "(m3|0,0,1/2)'");
}

TEST_F(MagneticTexts, SettingAndTripletTexts) {
    std::string text;
    sg::Basis_Origin_Text({{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 0.5f}, text);
    EXPECT_EQ(text, "(0,0,1/2; a,-b,c)");
    // The rows of the matrix give the new axes: (-1,1,0) becomes -a+b. Read by columns, the second
    // axis would be a+b.
    sg::Basis_Origin_Text({{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {0.25f, -0.25f, 0}, text);
    EXPECT_EQ(text, "(1/4,-1/4,0; a+b,-a+b,c)");
    sg::Fraction_Triplet_Text({0.5f, 0, -0.25f}, text);
    // A positive fraction keeps a blank in the place of its sign, while zero takes none.
    EXPECT_EQ(text, "( 1/2,0,-1/4)");
}

TEST_F(MagneticTexts, OperatorTextProducts) {
    std::string text;
    sg::Operator_Text_Product("-x,-y,z", "x+1/2,y,z", text);
    // The first rotation turns the shift 1/2 into -1/2, which is brought back to +1/2 unless the
    // fourth argument is false.
    EXPECT_EQ(text, "-x+1/2,-y,z");
    sg::Operator_Text_Product("-x,-y,z", "x+1/2,y,z", text, false);
    EXPECT_EQ(text, "-x-1/2,-y,z");
    // The second operator acts first: a four-fold after a mirror.
    sg::Operator_Text_Product("-y,x,z+1/4", "x,-y,z", text);
    // Putting x,-y,z into -y,x,z+1/4 gives -(-y) = y, then x. The opposite order would give
    // -y,-x,z+1/4.
    EXPECT_EQ(text, "y,x,z+1/4");
    // With 5 as the last argument the shift of 1/4 is left out of the product text.
    sg::Operator_Text_Product("-y,x,z+1/4", "x,-y,z", text, true, 5);
    EXPECT_EQ(text, "y,x,z");
}

}  // namespace
