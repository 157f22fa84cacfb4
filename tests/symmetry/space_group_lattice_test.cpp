// Tests of lattice symbols, the letter recognisers, the lattice of an operator list, the
// lattice-translation test and the completion of centring vectors.
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

// The error flag and the comparison tolerance are shared by the whole program, so each test starts
// by resetting both. Tests that read Working_Lattice fill it by a call of their own first.
class LatticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }
};

// The two thirds that make up the rhombohedral centring on hexagonal axes, (2/3,1/3,1/3) and
// (1/3,2/3,2/3).
constexpr float T1 = 1.0f / 3.0f, T2 = 2.0f / 3.0f;

// Compares component by component without wrapping: 1 and 0 count as different although they are
// the same lattice point. A vector must therefore come out already reduced to the cell.
void expect_vector(const Vec3<float>& v, const Vec3<float>& e, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], e[i], 1e-5f) << what << " component " << i;
}

TEST_F(LatticeTest, SymbolsSetTheWorkingLattice) {
    struct Case {
        const char* symbol;
        char letter;
        int index;
        std::vector<Vec3<float>> vectors;  // after 0,0,0
    };
    // The letter is found after leading blanks or a minus sign and in either case; the rest of a
    // full symbol such as "F m -3 m" has no influence.
    const Case cases[] = {
        {"P", 'P', 1, {}},
        {"a", 'A', 2, {{0, 0.5f, 0.5f}}},
        {" I", 'I', 5, {{0.5f, 0.5f, 0.5f}}},
        {"-R", 'R', 6, {{T2, T1, T1}, {T1, T2, T2}}},
        {"F m -3 m", 'F', 7, {{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}}},
        {"C 2/c", 'C', 4, {{0.5f, 0.5f, 0}}},
    };
    for (const Case& c : cases) {
        Lattice_From_Symbol(c.symbol);
        EXPECT_FALSE(Space_Group_Error) << c.symbol;
        EXPECT_EQ(Working_Lattice.Letter, c.letter) << c.symbol;
        EXPECT_EQ(Working_Lattice.Index, c.index) << c.symbol;
        ASSERT_EQ(Working_Lattice.Num_Points, int(c.vectors.size()) + 1) << c.symbol;
        expect_vector(Working_Lattice.Vectors[0], {0, 0, 0}, c.symbol);
        for (std::size_t k = 0; k < c.vectors.size(); ++k)
            expect_vector(Working_Lattice.Vectors[k + 1], c.vectors[k], c.symbol);
    }
}

// Letters outside the standard ones: some take their centring from the caller, and others are
// refused. A refused symbol leaves the lattice with the origin as its single point.
TEST_F(LatticeTest, UnconventionalAndWrongSymbols) {
    const std::vector<Vec3<float>> z = {{0.25f, 0.25f, 0}, {0.5f, 0.5f, 0}};
    // The two vectors passed plus the origin make three points. The letter is stored in upper case
    // although it was given as "z".
    Lattice_From_Symbol("z", 2, z);
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(Working_Lattice.Letter, 'Z');
    EXPECT_EQ(Working_Lattice.Index, 8);
    EXPECT_EQ(Working_Lattice.Num_Points, 3);
    expect_vector(Working_Lattice.Vectors[1], z[0], "Z");

    // A count beyond the given vectors is bounded by them.
    Lattice_From_Symbol("X", 7, z);
    // The count of 7 is cut to the two vectors that exist, and the origin makes three.
    EXPECT_EQ(Working_Lattice.Num_Points, 3);

    Lattice_From_Symbol("Z");
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, "Unconventional Lattice Symbol Z needs centring vectors");
    EXPECT_EQ(Working_Lattice.Num_Points, 1);

    Lattice_From_Symbol("Q 2");
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, "Wrong Lattice Symbol Q");
    // The unknown letter is stored even though the symbol is refused, so the letter alone does not
    // tell a caller that the lattice is valid; the error flag does.
    EXPECT_EQ(Working_Lattice.Letter, 'Q');
    EXPECT_EQ(Working_Lattice.Num_Points, 1);

    // A sign with no letter after it is an error, not a primitive lattice.
    Lattice_From_Symbol(" - ");
    EXPECT_TRUE(Space_Group_Error);
}

// Both recognisers get the same vectors but treat a list with no exact standard letter
// differently. The first answers Z, the second falls back on a standard letter it can find, or on
// P.
TEST_F(LatticeTest, LetterRecognisers) {
    struct Case {
        std::vector<Vec3<float>> vectors;
        char from_vectors, conventional;
    };
    // For (1/4,1/4,1/4) with (1/2,1/2,0) the first gives Z, while the second still sees the C
    // vector and gives C. One vector of the rhombohedral pair is enough for R, and two of the
    // three face vectors are enough for F. Repeated vectors are not merged, so four copies of the
    // A vector read as Z in the first.
    const Case cases[] = {
        {{}, 'P', 'P'},
        {{{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}}, 'F', 'F'},
        {{{0.5f, 0.5f, 0.5f}}, 'I', 'I'},
        {{{0, 0.5f, 0.5f}}, 'A', 'A'},
        {{{T1, T2, T2}}, 'R', 'R'},
        {{{0.25f, 0.25f, 0.25f}}, 'Z', 'P'},
        {{{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0}}, 'Z', 'C'},
        {{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}}, 'I', 'I'},  // a later mark overrides
        {{{0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}}, 'Z', 'A'},
        // A component that is no finite number is no whole-cell vector: the vector is none of the
        // standard ones (it was rounded to 0,0,0 and the list named P).
        {{{std::nanf(""), 0, 0}}, 'Z', 'P'},
        {{{std::numeric_limits<float>::infinity(), 0, 0}}, 'Z', 'P'},
        {{{0.5f, 0.5f, 0}, {0, -std::numeric_limits<float>::infinity(), 0}}, 'Z', 'C'},
        {{{1.0f, -2.0f, 0}}, 'P', 'P'},  // a whole-cell vector stays no centring
    };
    for (const Case& c : cases) {
        // Both letters start as a blank, which is no expected answer, so a recogniser that wrote
        // nothing would fail.
        char l1 = ' ', l2 = ' ';
        Lattice_Letter_From_Vectors(int(c.vectors.size()), c.vectors, l1);
        Conventional_Lattice_Letter(int(c.vectors.size()), c.vectors, l2);
        EXPECT_EQ(l1, c.from_vectors) << c.vectors.size();
        EXPECT_EQ(l2, c.conventional) << c.vectors.size();
    }
}

// Two parallel lists: r[k] and t[k] are the rotation and translation of one operator, so they must
// keep the same length and order.
struct Op_List {
    std::vector<Mat3<int>> r;
    std::vector<Vec3<float>> t;
};

// Parses texts into the two lists in the order given. That order matters to the tests below, where
// the identity comes first.
Op_List ops(std::initializer_list<const char*> texts) {
    Op_List l;
    for (const char* s : texts) {
        Mat3<int> r;
        Vec3<float> t;
        Read_Operator_Text(s, 1, r, &t);
        l.r.push_back(r);
        l.t.push_back(t);
    }
    return l;
}

TEST_F(LatticeTest, LatticeFromOperators) {
    struct Case {
        Op_List list;
        // The lattice letter named by the caller, if there is one. With 'R' the list needs no
        // centring operators: three rotations without translations still give three lattice
        // points.
        std::optional<char> given;
        // The value of centric is 1 without an inversion, 2 with a centre at the origin, and 0
        // with a centre elsewhere.
        int system, centric, index;
        const char* symbol;
        char letter;
        Vec3<float> centre;
        int points;
    };
    // An inversion with translation t has its centre at t/2. In the fourth case -x,-y+1/2,-z gives
    // (0,1/4,0), and no centring copy of it brings the centre to the origin, so centric is 0. In
    // the last case x-1/4,y-1/4,z and x+3/4,y+3/4,z are one point, so the five translations, the
    // identity included, give four points.
    const Case cases[] = {
        {ops({"x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z"}), std::nullopt, 1, 2, 4, "aC", 'C', {0, 0, 0}, 2},
        // -x+1/2,-y+1/2,-z is the centring copy of -x,-y,-z: the centre is at the origin
        {ops({"x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,-z"}), std::nullopt, 1, 2, 4, "aC", 'C',
         {0, 0, 0}, 2},
        {ops({"x,y,z", "-x+1/2,-y+1/2,-z", "x+1/2,y+1/2,z", "-x,-y,-z"}), std::nullopt, 1, 2, 4, "aC", 'C',
         {0, 0, 0}, 2},
        {ops({"x,y,z", "-x+1/2,-y,-z", "x+1/2,y+1/2,z", "-x,-y+1/2,-z"}), std::nullopt, 1, 0, 4, "aC", 'C',
         {0, 0.25f, 0}, 2},
        {ops({"x,y,z", "-x+2/3,-y+1/3,-z+1/3", "x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"}), std::nullopt, 1, 2, 6,
         "aR", 'R', {0, 0, 0}, 3},
        {ops({"x,y,z", "-x,y+1/2,-z", "x+1/2,y+1/2,z+1/2"}), 'p', 2, 1, 5, "mI", 'I', {0, 0, 0}, 2},
        {ops({"x,y,z", "-x,-y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}), std::nullopt, 2, 1, 7, "mF", 'F', {0, 0, 0}, 4},
        {ops({"x,y,z", "x+1/4,y+1/4,z"}), std::nullopt, 1, 1, 8, "aZ", 'Z', {0, 0, 0}, 2},
        {ops({"x,y,z", "-y,x-y,z", "-x+y,-x,z"}), 'R', 5, 1, 6, "hR", 'R', {0, 0, 0}, 3},
        // Pure translations count modulo whole cells: x-1/2,y-1/2,z and x+1/2,y+3/2,z are the C
        // centring, x+1,y,z is the identity again (all three named the lattice Z).
        {ops({"x,y,z", "-x,-y,-z", "x-1/2,y-1/2,z", "-x-1/2,-y-1/2,-z"}), std::nullopt, 1, 2, 4, "aC", 'C',
         {0, 0, 0}, 2},
        {ops({"x,y,z", "x+1/2,y+3/2,z", "x+1,y,z"}), std::nullopt, 1, 1, 4, "aC", 'C', {0, 0, 0}, 2},
        {ops({"x,y,z", "x-1/4,y-1/4,z", "x+3/4,y+3/4,z", "x+1/2,y+1/2,z", "x+1/4,y+1/4,z"}), std::nullopt, 1, 1, 8,
         "aZ", 'Z', {0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        // The outputs start with values no case expects, so one that is left unwritten shows up as
        // a failure.
        int system = -1, centric = -1, index = -1;
        std::string symbol;
        Vec3<float> centre{9, 9, 9};
        char letter = '?';
        Lattice_From_Operators(system, centric, index, int(c.list.r.size()), c.list.r, c.list.t, symbol, centre,
                               letter, c.given);
        EXPECT_FALSE(Space_Group_Error) << c.symbol;
        EXPECT_EQ(system, c.system) << c.symbol;
        EXPECT_EQ(centric, c.centric) << c.symbol;
        EXPECT_EQ(index, c.index) << c.symbol;
        EXPECT_EQ(symbol, c.symbol);
        EXPECT_EQ(letter, c.letter) << c.symbol;
        expect_vector(centre, c.centre, c.symbol);
        // The call also fills the shared Working_Lattice, not just its arguments. The number of
        // points there includes the origin.
        EXPECT_EQ(Working_Lattice.Num_Points, c.points) << c.symbol;
    }
}

// A whole-cell vector is a translation of any lattice, even when the lattice text is meaningless.
// Other vectors are reduced to the cell and compared with the centring of the named lattice.
TEST_F(LatticeTest, LatticeTranslations) {
    struct Case {
        Vec3<float> v;
        const char* lattice;
        bool expected;
    };
    // (-2/3,1/3,1/3) reduces to (1/3,1/3,1/3), which is no rhombohedral centring. A trailing blank
    // after the letter is accepted but a leading one is not, unlike in Lattice_From_Symbol, which
    // reads " I" as I.
    const Case cases[] = {
        {{0.5f, 0.5f, 1}, "C", true},   {{0.5f, 0.5f, 1}, "A", false}, {{0.5f, 0.5f, 1}, "P", false},
        {{1, 0, -2}, "P", true},        {{1, 0, -2}, "whatever", true}, {{T1, T2, T2}, "R", true},
        {{T1, T2, T2}, "r", true},      {{-T2, T1, T1}, "R", false},   {{0.5f, -0.5f, 0}, "F", true},
        {{0, 1.5f, -0.5f}, "a", true},  {{0.5f, 0.5f, 0.5f}, "I ", true}, {{0.5f, 0.5f, 0.5f}, " I", false},
        {{0.5f, 0.5f, 0.5f}, "IC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Is_Lattice_Translation(c.v, c.lattice), c.expected) << c.lattice << " " << c.v[0] << c.v[1] << c.v[2];

    // "Z" uses the centring of the working lattice.
    const std::vector<Vec3<float>> z = {{0.25f, 0.25f, 0}};
    Lattice_From_Symbol("Z", 1, z);
    EXPECT_TRUE(Is_Lattice_Translation({1.25f, 0.25f, 0}, "Z"));
    // (1/2,1/2,0) is twice the stored vector, yet it is refused: the test looks at the vectors
    // held in the lattice and does not form their sums.
    EXPECT_FALSE(Is_Lattice_Translation({0.5f, 0.5f, 0}, "Z"));
    // Setting P replaces the stored centring, so the vector that passed for "Z" above now fails.
    // The answer for "Z" depends on the latest call that set the lattice.
    Lattice_From_Symbol("P");
    EXPECT_FALSE(Is_Lattice_Translation({1.25f, 0.25f, 0}, "Z"));
}

// The completion drops zero and repeated vectors, keeps the others in their order, and appends
// sums until the set is closed. The letter is taken from the completed set.
TEST_F(LatticeTest, CompletionOfCentringVectors) {
    struct Case {
        std::vector<Vec3<float>> given;
        char letter;
        std::vector<Vec3<float>> result;
    };
    // From (1/4,1/4,1/4) come its double and its triple; four times it is a whole cell and adds
    // nothing. Three separate halves give 2 * 2 * 2 = 8 points, which is seven vectors besides the
    // origin. A component of 0.0001 is taken as zero.
    const Case cases[] = {
        {{}, 'P', {}},
        {{{0, 0, 0}, {0.0001f, 0, 0}}, 'P', {}},
        {{{0, 0.5f, 0.5f}}, 'A', {{0, 0.5f, 0.5f}}},
        {{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, 'I', {{0.5f, 0.5f, 0.5f}}},
        {{{T2, T1, T1}}, 'R', {{T2, T1, T1}, {T1, T2, T2}}},
        {{{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}}, 'F', {{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}}},
        {{{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}}, 'F', {{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}}},
        {{{T1, 0, 0}}, 'Z', {{T1, 0, 0}, {T2, 0, 0}}},
        {{{0.25f, 0.25f, 0.25f}}, 'Z', {{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f}}},
        {{{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}},
         'Z',
         {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f},
          {0.5f, 0.5f, 0.5f}}},
        // A vector outside the cell is the lattice point of its image in the cell.
        {{{0, -0.5f, 0.5f}}, 'A', {{0, 0.5f, 0.5f}}},
        {{{0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}}, 'A', {{0, 0.5f, 0.5f}}},
        // Sums of appended vectors: the lattice of (1/4,0,0) and (0,1/2,1/2) has 8 points.
        {{{0.25f, 0, 0}, {0, 0.5f, 0.5f}},
         'Z',
         {{0.25f, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0}, {0.75f, 0, 0}, {0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
          {0.75f, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        std::vector<Vec3<float>> list = c.given;
        // The list is both input and output. Its size is the room for appended vectors, while
        // count says how many entries are meaningful, so it is enlarged before the call.
        list.resize(192);
        int count = int(c.given.size());
        char letter = '?';
        Lattice_From_Centring_Vectors(count, list, letter);
        EXPECT_EQ(letter, c.letter) << c.given.size();
        ASSERT_EQ(count, int(c.result.size())) << c.letter;
        for (std::size_t k = 0; k < c.result.size(); ++k) expect_vector(list[k], c.result[k], std::string(1, c.letter));
    }
    // Appending stops where the caller's array ends.
    std::vector<Vec3<float>> small = {{0.125f, 0, 0}, {}, {}};
    int count = 1;
    char letter = ' ';
    Lattice_From_Centring_Vectors(count, small, letter);
    // Multiples of 1/8 would need seven entries, but the array holds three. The two appended ones
    // fill it, and nothing is written past the end.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(letter, 'Z');
}

// A lattice may have up to 192 points with the origin, so 191 vectors are the most that pass. A
// step too fine for that must be refused before its many sums are worked out.
TEST_F(LatticeTest, CentringsBeyondTheLatticePointsOfARecordAreRefusedAtOnce) {
    struct Case {
        std::vector<Vec3<float>> given;
        bool refused;
        int count;  // vectors after the completion, or the distinct given ones when refused
    };
    // A step of 1/193 needs 193 points and is one too many. The step (4/612, 0.05, 0) equals
    // (1/153, 1/20, 0) and closes after 3060 multiples. On the accepted side, 96 points along a
    // times 2 along b and c are exactly 192.
    const Case cases[] = {
        {{{0, 0, 0.0007f}}, true, 1},
        {{{0, 0.0007f, 0.0007f}}, true, 1},
        {{{0.0007f, 0, 0}, {0, 0.0007f, 0}}, true, 2},
        {{{1.0f / 193, 0, 0}}, true, 1},
        {{{4.0f / 612, 0.05f, 0}}, true, 1},
        // 192 lattice points are as many as a record holds.
        {{{1.0f / 192, 0, 0}}, false, 191},
        {{{1.0f / 96, 0, 0}, {0, 0.5f, 0}}, false, 191},
    };
    for (const Case& c : cases) {
        std::vector<Vec3<float>> list = c.given;
        list.resize(Max_Centring_Vectors);
        int count = int(c.given.size());
        char letter = '?';
        const std::clock_t start = std::clock();  // processor time: a loaded machine does not stretch it
        Lattice_From_Centring_Vectors(count, list, letter);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        SCOPED_TRACE(c.given[0][0] + c.given[0][1] + c.given[0][2]);
        // The limit catches a search that runs on through the sums; the correct error after a long
        // wait would still be a failure.
        EXPECT_LT(seconds, test_support::Runaway_Seconds);
        // The flag is not cleared between cases, so the accepted ones at the end also show that
        // the call resets an earlier error.
        EXPECT_EQ(Space_Group_Error, c.refused);
        if (c.refused) {
            EXPECT_EQ(Space_Group_Error_Message, " The centring vectors generate more than 192 lattice points");
        }
        EXPECT_EQ(letter, 'Z');
        // After a refusal the count goes back to the given vectors, so no partly built set of sums
        // is left to be taken for a lattice.
        EXPECT_EQ(count, c.count);
    }
}

// The same limit reached through operator texts in mode "GEN". A step of 0.0007 is small but not
// zero, and ignoring it would build a smaller group than the one asked for.
TEST_F(LatticeTest, SmallTranslationStepsAsGeneratorsAreRefusedNotDropped) {
    const std::vector<std::vector<std::string>> cases = {
        {"x,y,z+0.0007"}, {"x,y+0.0007,z+0.0007"}, {"-x,-y,z", "x+0.0007,y,z"}};
    for (const auto& generators : cases) {
        Symmetry_Group_Type g;
        const std::clock_t start = std::clock();
        Set_SpaceGroup("", g, generators, int(generators.size()), "GEN");
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_LT(seconds, test_support::Runaway_Seconds) << generators.back();
        EXPECT_TRUE(Space_Group_Error) << generators.back();
        EXPECT_EQ(Space_Group_Error_Message, " The centring vectors generate more than 192 lattice points");
        // A refused group has no operators, so a caller that loops over Multiplicity does nothing.
        EXPECT_EQ(g.Multiplicity, 0) << generators.back();
    }
    // A step that shows in the lattice points is kept: c/30 gives thirty of them.
    Symmetry_Group_Type g;
    const std::vector<std::string> thirtieth = {"x,y,z+1/30"};
    Set_SpaceGroup("", g, thirtieth, 1, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Lattice_Type, "Z");
    EXPECT_EQ(g.Num_Lattice_Points, 30);
    // The identity is the one operator besides the translations, so 30 lattice points give 30
    // operators.
    EXPECT_EQ(g.Multiplicity, 30);
}

// Centring generators whose lattice holds sums of more than two of them: the halves of a, b and
// c give the eight points of a 2 x 2 x 2 cell (with the inversion, 16 operators); the pairs
// alone left (1/2,1/2,1/2) out and the build failed as "do not close into a lattice".
TEST_F(LatticeTest, CentringGeneratorsCloseIntoTheWholeLattice) {
    const std::vector<std::string> halves = {"x+1/2,y,z", "x,y+1/2,z", "x,y,z+1/2", "-x,-y,-z"};
    Symmetry_Group_Type g;
    Set_SpaceGroup("", g, halves, int(halves.size()), "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Lattice_Type, "Z");
    EXPECT_EQ(g.Num_Lattice_Points, 8);
    // Eight lattice points times two operators, the identity and the inversion.
    EXPECT_EQ(g.Multiplicity, 16);
    bool body_centre = false;
    // The order of the centring vectors is not fixed here, so the whole list is searched for
    // (1/2,1/2,1/2), allowing a small rounding error.
    for (const auto& v : g.Centring_Vectors)
        body_centre = body_centre || (std::fabs(v[0] - 0.5f) + std::fabs(v[1] - 0.5f) + std::fabs(v[2] - 0.5f) < 1e-4f);
    EXPECT_TRUE(body_centre);
    // One step of (1/24, 1/20, 0): its multiples are 120 lattice points, not 49.
    const std::vector<std::string> step = {"x+1/24,y+1/20,z"};
    // The group object is used again, so the numbers below also show that the eight points and the
    // inversion of the earlier build are gone.
    Set_SpaceGroup("", g, step, 1, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    // The step returns to a lattice point when its multiple is divisible by both 24 and 20, and
    // the smallest such number is 120.
    EXPECT_EQ(g.Num_Lattice_Points, 120);
    EXPECT_EQ(g.Multiplicity, 120);
}

}  // namespace
