// Setting changes: arbitrary cells, rebuilt groups, tabulated settings and real-rotation copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "library/maths/vector_geometry.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace sg = LTMD_Space_Group_Operations;

namespace {

const sg::Mat3<float> Unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const sg::Mat3<float> Diagonal_Cell{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};  // a+b, -a+b, c

sg::Symmetry_Group_Type built(std::string_view symbol) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(sg::Space_Group_Error) << symbol << ": " << sg::Space_Group_Error_Message;
    return g;
}

std::set<std::string> texts_of(const std::vector<std::string>& texts, int n) {
    return {texts.begin(), texts.begin() + std::min<std::size_t>(std::size_t(n), texts.size())};
}

// Same rotations and translations differing by a lattice translation of the group: a whole
// cell plus one of its centring vectors. A difference that is only integral in the coordinates
// of an intermediate setting (a third of c for the rhombohedral cells of two tables) is not one.
bool same_modulo(const sg::Symmetry_Operator_Type& a, const sg::Symmetry_Operator_Type& b,
                 const sg::Symmetry_Group_Type& g) {
    if (a.Rotation != b.Rotation) return false;
    for (int c = 0; c < std::max(g.Num_Lattice_Points, 1); ++c) {
        bool whole = true;
        for (int i = 0; i < 3 && whole; ++i) {
            const float v = c < int(g.Centring_Vectors.size()) ? g.Centring_Vectors[std::size_t(c)][i] : 0.0f;
            const float d = a.Translation[i] - b.Translation[i] - v;
            whole = std::fabs(d - std::round(d)) < 1e-4f;
        }
        if (whole) return true;
    }
    return false;
}

class Settings : public ::testing::Test {
  protected:
    void SetUp() override { sg::Clear_Space_Group_Error(); }
};

TEST_F(Settings, ChangeText) {
    std::string text;
    sg::Setting_Change_Text(Diagonal_Cell, {0, 0, 0}, text);
    EXPECT_EQ(text, "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0)");
    sg::Setting_Change_Text(Diagonal_Cell, {0.5f, 0, 0.25f}, text, "IT");
    EXPECT_EQ(text, "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,1/4)");
    sg::Setting_Change_Text(Unit, {0, 0, 0}, text, "it", 12);
    EXPECT_EQ(text, "a'=a, b'=b,");
    sg::Setting_Change_Text(Unit, {0, 0, 0}, text, "It");  // only "it" and "IT" mean columns
    EXPECT_EQ(text, "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
}

TEST_F(Settings, IdentityKeepsTheGroup) {
    const sg::Symmetry_Group_Type g = built("P 21/c");
    sg::Real_Symmetry_Group_Type r;
    sg::Setting_Change_NonConv(Unit, {0, 0, 0}, g, r);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(r.HM_Symbol, "P21/c");
    EXPECT_EQ(r.Hall_Symbol, "From:-P 2ybc");
    EXPECT_EQ(r.Setting_Text, "a'=a, b'=b, c'=c  -> Origin: (0,0,0) det:   1.00");
    EXPECT_EQ(r.Lattice_Type, "P");
    EXPECT_EQ(r.Num_Lattice_Points, 1);
    EXPECT_EQ(r.Multiplicity, 4);
    EXPECT_EQ(r.Centric_Code, 2);
    EXPECT_EQ(r.Centrosymmetry_Text, "Centric, -1 at (0,0,0)");
    EXPECT_EQ(texts_of(r.SYMOPSYMB, 4), texts_of(g.SYMOPSYMB, 4));
    EXPECT_EQ(r.IT_Number, 14);
}

// (a+b, -a+b, c) doubles the cell of P4/mmm: a C-centred cell with 32 operators. Changing back
// (rows (1/2,-1/2,0), (1/2,1/2,0), (0,0,1)) gives the original operator set again.
TEST_F(Settings, LargerCellAndBack) {
    const sg::Symmetry_Group_Type g = built("P 4/m m m");
    sg::Real_Symmetry_Group_Type r;
    sg::Setting_Change_NonConv(Diagonal_Cell, {0, 0, 0}, g, r);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(r.Lattice_Type, "C");
    EXPECT_EQ(r.Lattice_Symbol, "tC");
    EXPECT_EQ(r.Num_Lattice_Points, 2);
    EXPECT_EQ(r.Multiplicity, 32);
    EXPECT_EQ(r.Centring_Vectors[1], (sg::Vec3<float>{0.5f, 0.5f, 0}));
    EXPECT_EQ(r.HM_Symbol, "From:P 4/m m m");
    EXPECT_EQ(r.Centring_Text, "  C: { 000; 1/2 1/2  0  }+");
    EXPECT_EQ(r.Setting_Text, "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0) det:   2.00");
    EXPECT_EQ(r.Generalised_Hall.substr(0, 2), "-C");
    EXPECT_TRUE(texts_of(r.SYMOPSYMB, 32).count("x+1/2,y+1/2,z"));

    sg::Symmetry_Group_Type copy;
    sg::Copy_Real_Group_To_Symmetry_Group(r, copy);
    ASSERT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(copy.Multiplicity, 32);
    EXPECT_EQ(copy.SYMOPSYMB, r.SYMOPSYMB);
    EXPECT_FALSE(copy.Hexagonal_Axes);
    EXPECT_EQ(copy.Wyckoff.Num_Orbits, 0);

    const sg::Mat3<float> back{{{0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 1}}};
    sg::Real_Symmetry_Group_Type again;
    sg::Setting_Change_NonConv(back, {0, 0, 0}, copy, again);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(again.Lattice_Type, "P");
    EXPECT_EQ(again.Multiplicity, 16);
    EXPECT_EQ(texts_of(again.SYMOPSYMB, 16), texts_of(g.SYMOPSYMB, 16));
}

TEST_F(Settings, ConventionItMeansColumns) {
    const sg::Symmetry_Group_Type g = built("P 4/m m m");
    const sg::Mat3<float> rows{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
    const sg::Mat3<float> columns{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};  // the same vectors as columns
    sg::Real_Symmetry_Group_Type a, b;
    sg::Setting_Change_NonConv(rows, {0, 0, 0}, g, a);
    sg::Setting_Change_NonConv(columns, {0, 0, 0}, g, b, "IT");
    EXPECT_EQ(a.SYMOPSYMB, b.SYMOPSYMB);
    EXPECT_EQ(a.Multiplicity, 32);
}

TEST_F(Settings, FractionalRotationsStayReal) {
    const sg::Symmetry_Group_Type g = built("P 4");
    sg::Real_Symmetry_Group_Type r;
    sg::Setting_Change_NonConv({{{1, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, {0, 0, 0}, g, r);
    EXPECT_FALSE(sg::Space_Group_Error);
    ASSERT_GE(r.Num_Ops, 2);
    const sg::Mat3<float> four{{{0, -2, 0}, {0.5f, 0, 0}, {0, 0, 1}}};
    bool found = false;
    for (int i = 0; i < r.Num_Ops; ++i) found = found || r.SYMOP[std::size_t(i)].Rotation == four;
    EXPECT_TRUE(found);
    sg::Symmetry_Group_Type copy;
    copy.IT_Number = 99;
    sg::Copy_Real_Group_To_Symmetry_Group(r, copy);
    EXPECT_TRUE(sg::Space_Group_Error);
    EXPECT_EQ(sg::Space_Group_Error_Message, "No copy was possible for SpgN to Spg");
    EXPECT_EQ(copy.IT_Number, 0);
    EXPECT_TRUE(copy.SYMOP.empty());
}

// Each rotation element must lie within 0.005 of an integer, whatever its magnitude; the
// elements that do are rounded. The element under test sits in the second operator, so every
// operator is checked, not only the first.
TEST_F(Settings, CopyRefusesElementsOffAnInteger) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float element;
        bool copied;
        int rounded;
    };
    const Case cases[] = {
        {1.5f, false, 0},   {-1.5f, false, 0},  {2.3f, false, 0},   {3.006f, false, 0}, {0.5f, false, 0},
        {-0.3f, false, 0},  {nan, false, 0},    {inf, false, 0},    {-inf, false, 0},   {-0.999f, true, -1},
        {1.004f, true, 1},  {2.996f, true, 3},  {-2.004f, true, -2}, {0.003f, true, 0},  {2.0f, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        sg::Real_Symmetry_Group_Type r;
        r.Multiplicity = 2;
        r.Num_Ops = 2;
        r.SYMOP = {{Unit, {0, 0, 0}}, {{{{c.element, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.25f, 0, 0}}};
        r.SYMOPSYMB = {"x,y,z", "text"};
        sg::Symmetry_Group_Type copy;
        copy.IT_Number = 99;
        sg::Copy_Real_Group_To_Symmetry_Group(r, copy);
        if (!c.copied) {
            EXPECT_TRUE(sg::Space_Group_Error);
            EXPECT_EQ(sg::Space_Group_Error_Message, "No copy was possible for SpgN to Spg");
            EXPECT_EQ(copy.IT_Number, 0);
            EXPECT_TRUE(copy.SYMOP.empty());
            continue;
        }
        ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
        ASSERT_EQ(copy.SYMOP.size(), 2u);
        EXPECT_EQ(copy.SYMOP[1].Rotation, (sg::Mat3<int>{{{c.rounded, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
        EXPECT_EQ(copy.SYMOP[1].Translation[0], 0.25f);
        EXPECT_EQ(copy.SYMOPSYMB[1], "text");
        EXPECT_TRUE(copy.Centring_Vectors.empty());  // the source had none
    }

    sg::Real_Symmetry_Group_Type r;
    sg::Symmetry_Group_Type copy;
    sg::Copy_Real_Group_To_Symmetry_Group(r, copy);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_TRUE(copy.SYMOP.empty());
    EXPECT_EQ(copy.Num_Lattice_Points, 1);
}

TEST_F(Settings, CentreAfterAnOriginShift) {
    // P n n n, origin choice 1, has -1 at 1/4,1/4,1/4: moving the origin there puts it at 0,0,0.
    const sg::Symmetry_Group_Type g = built("P n n n:1");
    sg::Real_Symmetry_Group_Type r;
    sg::Setting_Change_NonConv(Unit, {0.25f, 0.25f, 0.25f}, g, r);
    EXPECT_EQ(r.Centric_Code, 2);
    EXPECT_EQ(r.Centre, (sg::Vec3<float>{0, 0, 0}));
    EXPECT_EQ(r.Centrosymmetry_Text, "Centric, -1 at (0,0,0)");
    sg::Setting_Change_NonConv(Unit, {0.125f, 0, 0}, g, r);
    EXPECT_EQ(r.Centric_Code, 0);
    EXPECT_FLOAT_EQ(r.Centre[0], 0.125f);
    EXPECT_FLOAT_EQ(r.Centre[1], 0.25f);
    EXPECT_FLOAT_EQ(r.Centre[2], 0.25f);
}

TEST_F(Settings, SingularMatrices) {
    const sg::Symmetry_Group_Type g = built("P m m m");
    const sg::Mat3<float> flat{{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}};
    sg::Real_Symmetry_Group_Type r;
    r.Multiplicity = 7;
    sg::Setting_Change_NonConv(flat, {0, 0, 0}, g, r);
    EXPECT_TRUE(sg::Space_Group_Error);
    EXPECT_EQ(sg::Space_Group_Error_Message, "Inversion Matrix Failed on: Setting_Change_NonConv");
    EXPECT_EQ(r.Multiplicity, 0);
    sg::Symmetry_Group_Type s;
    s.Multiplicity = 7;
    sg::similar_SG(flat, {0, 0, 0}, g, s);
    EXPECT_TRUE(sg::Space_Group_Error);
    EXPECT_EQ(sg::Space_Group_Error_Message, "Inversion Matrix Failed on: similar_SG");
    EXPECT_EQ(s.Multiplicity, 0);
}

// A record without operators (never built, built from a text that failed, or with counts
// that do not match its arrays) is refused through the error pair, the result left reset.
TEST_F(Settings, GroupWithoutOperators) {
    sg::Symmetry_Group_Type failed;
    sg::Set_SpaceGroup("Q 9", failed);
    ASSERT_TRUE(sg::Space_Group_Error);
    sg::Symmetry_Group_Type no_count = built("P m m m");
    no_count.Num_Ops = 0;
    sg::Symmetry_Group_Type no_operators = built("P m m m");
    no_operators.SYMOP.clear();
    const sg::Symmetry_Group_Type blank;  // centric code 0 by default
    sg::Symmetry_Group_Type counted = blank;
    counted.Num_Ops = 1;
    struct Case {
        const char* what;
        const sg::Symmetry_Group_Type* group;
    };
    const Case cases[] = {{"default record", &blank},
                          {"Num_Ops 1, SYMOP empty", &counted},
                          {"failed build", &failed},
                          {"Num_Ops 0", &no_count},
                          {"SYMOP empty", &no_operators}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const sg::Mat3<float>& m : {Unit, Diagonal_Cell}) {
            sg::Real_Symmetry_Group_Type r;
            r.Multiplicity = 7;
            r.HM_Symbol = "left over";
            sg::Setting_Change_NonConv(m, {0, 0, 0}, *c.group, r);
            EXPECT_TRUE(sg::Space_Group_Error);
            EXPECT_EQ(sg::Space_Group_Error_Message, " The group has no symmetry operators: Setting_Change_NonConv");
            EXPECT_EQ(r.Multiplicity, 0);
            EXPECT_TRUE(r.SYMOP.empty());
            EXPECT_TRUE(r.HM_Symbol.empty());
        }
    }
}

// A centric code outside 0-2 gives no inverted copies: the group is transformed as acentric
// (the generalised Hall symbol has no inversion to quote).
TEST_F(Settings, CentricCodeOutsideItsRange) {
    sg::Symmetry_Group_Type g = built("P 1");
    g.Centric_Code = 3;
    sg::Real_Symmetry_Group_Type r;
    sg::Setting_Change_NonConv(Unit, {0, 0, 0}, g, r);
    EXPECT_EQ(r.Multiplicity, 1);
    EXPECT_EQ(r.SYMOPSYMB.size(), 1u);
    EXPECT_EQ(r.Centrosymmetry_Text, "Acentric");
}

// A new cell whose lattice would hold more points than a record (192) is refused by both
// routines, the result left empty: at once when |det| times the old lattice points exceeds 192
// (however long the axis), otherwise by the lattice's own refusal (a cell a little larger than
// the old one, whose lattice vector has a high order). Large cells within the limit build.
TEST_F(Settings, NewCellWithTooManyLatticePoints) {
    const std::string large = " The new cell would hold more than 192 lattice points";
    const std::string lattice = " The centring vectors generate more than 192 lattice points";
    struct Case {
        const char* what;
        const char* group;
        sg::Mat3<float> matrix;
        const std::string* refusal;  // nullptr: built
        int points;                  // lattice points of the new cell when built
    };
    const Case cases[] = {
        {"a' = 2000a", "P 1", {{{2000, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, &large, 0},
        {"a' = 200a", "P 1", {{{200, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, &large, 0},
        {"c' = 193c", "P 1", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 193}}}, &large, 0},
        {"c' = b + 250c", "P 1", {{{1, 0, 0}, {0, 1, 0}, {0, 1, 250}}}, &large, 0},
        {"c' = 1429c", "P 1", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1429}}}, &large, 0},
        {"F: c' = 49c", "F m m m", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 49}}}, &large, 0},
        {"a' = 1.005a", "P 1", {{{1.005f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, &lattice, 0},
        {"c' = 1.0007c", "P 1", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1.0007f}}}, &lattice, 0},
        {"c' = 96c", "P 1", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 96}}}, nullptr, 96},
        {"F: c' = 48c", "F m m m", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 48}}}, nullptr, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sg::Symmetry_Group_Type g = built(c.group);
        sg::Real_Symmetry_Group_Type r;
        sg::Setting_Change_NonConv(c.matrix, {0, 0, 0}, g, r);
        if (c.refusal) {
            EXPECT_TRUE(sg::Space_Group_Error);
            EXPECT_EQ(sg::Space_Group_Error_Message, *c.refusal);
            EXPECT_EQ(r.Multiplicity, 0);
            EXPECT_TRUE(r.SYMOP.empty());
        } else {
            EXPECT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
            EXPECT_EQ(r.Num_Lattice_Points, c.points);
        }
        if (!c.refusal) continue;
        sg::Symmetry_Group_Type s;
        sg::similar_SG(c.matrix, {0, 0, 0}, g, s);
        EXPECT_TRUE(sg::Space_Group_Error);
        EXPECT_EQ(sg::Space_Group_Error_Message, *c.refusal);
        EXPECT_EQ(s.Multiplicity, 0);
        // A letter given by the caller names the lattice: no lattice points are counted.
        sg::similar_SG(c.matrix, {0, 0, 0}, g, s, std::nullopt, "P");
        EXPECT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
        EXPECT_GT(s.Multiplicity, 0);
    }
}

TEST_F(Settings, RebuiltGroupInTheSameCell) {
    // On rhombohedral axes the three-fold runs along [111] (z,x,y): it is kept, where a rule
    // for c as the unique axis left R 3:R as P 1 and R -3 c:R as P -1.
    for (const char* symbol : {"P 21/c", "C 2/c", "P n m a", "F m -3 m", "R -3 c", "P 63/m m c", "R 3:R", "R -3:R",
                               "R 3 2:R", "R 3 m:R", "R -3 c:R"}) {
        const sg::Symmetry_Group_Type g = built(symbol);
        sg::Symmetry_Group_Type r;
        sg::similar_SG(Unit, {0, 0, 0}, g, r);
        EXPECT_EQ(r.IT_Number, g.IT_Number) << symbol;
        EXPECT_EQ(r.Multiplicity, g.Multiplicity) << symbol;
        EXPECT_EQ(texts_of(r.SYMOPSYMB, r.Multiplicity), texts_of(g.SYMOPSYMB, g.Multiplicity)) << symbol;
        EXPECT_EQ(r.Setting_Text.substr(0, 16), "a'=a, b'=b, c'=c") << symbol;
    }
}

TEST_F(Settings, RebuiltGroupDropsWhatDoesNotFit) {
    // Doubling b turns the 2_1 and c translations of P 21/c into 1/4: both are dropped; the
    // old cell step b, (0,1/2,0) of the new cell, stays a translation of the group.
    sg::Symmetry_Group_Type r;
    sg::similar_SG({{{1, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, {0, 0, 0}, built("P 21/c"), r);
    EXPECT_EQ(texts_of(r.SYMOPSYMB, r.Multiplicity),
              (std::set<std::string>{"x,y,z", "-x,-y,-z", "x,y+1/2,z", "-x,-y+1/2,-z"}));
    // The four-fold of P 4 does not survive b' = 2b; the two-fold does.
    sg::similar_SG({{{1, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, {0, 0, 0}, built("P 4"), r);
    EXPECT_EQ(texts_of(r.SYMOPSYMB, r.Multiplicity),
              (std::set<std::string>{"x,y,z", "-x,-y,z", "x,y+1/2,z", "-x,-y+1/2,z"}));
    EXPECT_EQ(r.Num_Lattice_Points, 2);
    // Determinant 2 without a letter: the lattice point (1/2,1/2,0) gives C and its generator.
    const sg::Symmetry_Group_Type p4mmm = built("P 4/m m m");
    sg::similar_SG(Diagonal_Cell, {0, 0, 0}, p4mmm, r);
    EXPECT_EQ(r.Lattice_Type, "C");
    EXPECT_EQ(r.Multiplicity, 32);
    EXPECT_TRUE(texts_of(r.SYMOPSYMB, r.Multiplicity).count("x+1/2,y+1/2,z"));
    EXPECT_EQ(r.HM_Symbol, "Unknown");  // C 4/m m m is no tabulated setting
    // The same with the letter in lower case: no centring generator at all.
    sg::similar_SG(Diagonal_Cell, {0, 0, 0}, p4mmm, r, std::nullopt, "c");
    EXPECT_EQ(r.Lattice_Type, "P");
    EXPECT_EQ(r.Multiplicity, 16);
    // A determinant computed a little under 2 is rounded, not truncated, and gives the same group.
    sg::Symmetry_Group_Type near;
    sg::similar_SG({{{1, 1, 0}, {-1, 1, 0}, {0, 0, 0.999995f}}}, {0, 0, 0}, p4mmm, near);
    EXPECT_EQ(near.Lattice_Type, "C");
    EXPECT_EQ(near.Multiplicity, 32);
}

// A supercell whose lattice points make no conventional centring keeps them: P 21/c in the
// cells (2a,b,c) and (3a,b,c) holds (1/2,0,0), or (1/3,0,0) and (2/3,0,0), as translations,
// where the unconventional centring was named P and half or two thirds of the group were lost.
// The change to an arbitrary cell of the same input is the second formulation: it keeps every
// operator with real rotations and finds the same lattice points and operator count.
TEST_F(Settings, RebuiltGroupKeepsTheLatticePointsOfASupercell) {
    const sg::Symmetry_Group_Type g = built("P 21/c");
    const struct {
        sg::Mat3<float> cell;
        int points;
        int multiplicity;
        const char* translation;
    } cases[] = {
        {{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 2, 8, "x+1/2,y,z"},
        {{{{3, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 3, 12, "x+1/3,y,z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        sg::Symmetry_Group_Type r;
        sg::similar_SG(c.cell, {0, 0, 0}, g, r);
        EXPECT_EQ(r.Num_Lattice_Points, c.points);
        EXPECT_EQ(r.Multiplicity, c.multiplicity);
        EXPECT_TRUE(texts_of(r.SYMOPSYMB, r.Multiplicity).count(c.translation));
        EXPECT_EQ(int(texts_of(r.SYMOPSYMB, r.Multiplicity).size()), r.Multiplicity);
        sg::Real_Symmetry_Group_Type real;
        sg::Setting_Change_NonConv(c.cell, {0, 0, 0}, g, real);
        ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
        EXPECT_EQ(r.Num_Lattice_Points, real.Num_Lattice_Points);
        EXPECT_EQ(r.Multiplicity, real.Multiplicity);
    }
}

TEST_F(Settings, InvertOperator) {
    const sg::Mat3<int> r{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    sg::Mat3<int> inverse{};
    sg::Vec3<float> t{};
    sg::Invert_Symmetry_Operator(r, {0.25f, 0, 1.0f / 3.0f}, inverse, t);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(inverse, (sg::Mat3<int>{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
    EXPECT_FLOAT_EQ(t[0], 0.25f);
    EXPECT_FLOAT_EQ(t[1], 0.25f);
    EXPECT_FLOAT_EQ(t[2], -1.0f / 3.0f);
    sg::Invert_Symmetry_Operator(sg::Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}, {1, 1, 1}, inverse, t);
    EXPECT_TRUE(sg::Space_Group_Error);
    EXPECT_EQ(sg::Space_Group_Error_Message, "Inversion Matrix Failed");
    EXPECT_EQ(inverse, sg::Mat3<int>{});
    EXPECT_EQ(t, sg::Vec3<float>{});
}

// IT -> X -> IT over every space-group type and every tabulated setting. Changes of determinant
// +-1 give back exactly the operators they started from. The changes of determinant 2 to 4
// (primitive cells of centred groups, and the R-group cells of two tables) give integral
// operators with determinant +-1, which an inverse rounded element by element would not, and
// come back equal modulo the lattice translations of the group (for the primitive cells: the
// centring translations); the translations of the R-group cells, whose cell steps are not all
// lattice translations, are reduced only by whole lattice translations on the way.
TEST_F(Settings, TabulatedSettingsRoundTripForAllGroups) {
    LTMD_Group_Symbols_Data::Fill_Setting_Transformations_Table();
    for (int it = 1; it <= 230; ++it) {
        const sg::Symmetry_Group_Type g = built(std::to_string(it));
        for (const char* code : {"ML", "KO", "BC", "ZA"}) {
            sg::Symmetry_Group_Type h = g;
            std::string text1, text2;
            sg::Change_Setting_By_Code("IT", code, h, text1, text2);
            ASSERT_FALSE(sg::Space_Group_Error) << it << " " << code << ": " << sg::Space_Group_Error_Message;
            EXPECT_EQ(h.Setting_Text, std::string("Changed from IT to ") + code);
            for (const auto& op : h.SYMOP) {
                const int det = LTMD_Vector_Geometry::Determinant_3x3_Integer(op.Rotation);
                ASSERT_TRUE(det == 1 || det == -1) << it << " " << code;
            }
            sg::Change_Setting_By_Code(code, "it", h, text1, text2);
            ASSERT_FALSE(sg::Space_Group_Error) << it << " " << code;
            ASSERT_EQ(h.SYMOP.size(), g.SYMOP.size());
            sg::Mat3<int> t{};
            sg::Read_Operator_Text(text1, 1, t);
            const int det = LTMD_Vector_Geometry::Determinant_3x3_Integer(t);
            if (det == 1 || det == -1) {
                EXPECT_EQ(h.SYMOPSYMB, g.SYMOPSYMB) << it << " " << code;
                continue;
            }
            for (std::size_t i = 0; i < g.SYMOP.size(); ++i)
                EXPECT_TRUE(same_modulo(h.SYMOP[i], g.SYMOP[i], g))
                    << it << " " << code << " operator " << i + 1 << ": " << h.SYMOPSYMB[i] << " for " << g.SYMOPSYMB[i];
            // The whole group comes back, centring copies included: on a primitive cell the copies
            // are one operator, and the way back makes them again from the standard lattice.
            std::set<std::string> back(h.SYMOPSYMB.begin(), h.SYMOPSYMB.end());
            EXPECT_EQ(back, std::set<std::string>(g.SYMOPSYMB.begin(), g.SYMOPSYMB.end())) << it << " " << code;
        }
    }
}

// From a primitive cell to another tabulated cell: the centring copies are made again.
TEST_F(Settings, FromAPrimitiveCellToACentredOne) {
    LTMD_Group_Symbols_Data::Fill_Setting_Transformations_Table();
    const sg::Symmetry_Group_Type g = built("F m -3 m");
    sg::Symmetry_Group_Type h = g;
    std::string text1, text2;
    sg::Change_Setting_By_Code("IT", "BC", h, text1, text2);
    ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
    EXPECT_EQ(texts_of(h.SYMOPSYMB, h.Multiplicity).size(), 48u);  // the primitive cell: each operator once
    EXPECT_EQ(h.Multiplicity, 48);
    EXPECT_EQ(h.Num_Lattice_Points, 1);
    sg::Change_Setting_By_Code("BC", "ML", h, text1, text2);
    ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
    sg::Symmetry_Group_Type direct = g;
    sg::Change_Setting_By_Code("IT", "ML", direct, text1, text2);
    EXPECT_EQ(texts_of(h.SYMOPSYMB, h.Multiplicity), texts_of(direct.SYMOPSYMB, direct.Multiplicity));
    EXPECT_EQ(texts_of(h.SYMOPSYMB, h.Multiplicity).size(), 192u);
}

// A change to a primitive cell of a centred group holds the group of that cell: each operator
// once on its new lattice. C 1 2 1 to its "BC" cell (z,-x+y,-x-y) listed x,y,z and -x,-z,-y
// twice and kept the C centring, so a general point had the multiplicity 4 and an orbit of 2
// positions (gemmi, the operators of C 1 2 1 conjugated by the same change: x,y,z and -x,-z,-y).
// Over every group, the new list has no repeats, its length is the old one over the volume
// ratio |det T|, and a general point's multiplicity is its orbit's size.
TEST_F(Settings, AChangeToAPrimitiveCellListsEachOperatorOnce) {
    LTMD_Group_Symbols_Data::Fill_Setting_Transformations_Table();
    sg::Symmetry_Group_Type c2 = built("C 1 2 1");
    std::string text1, text2;
    sg::Change_Setting_By_Code("IT", "BC", c2, text1, text2);
    ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
    EXPECT_EQ(c2.SYMOPSYMB, (std::vector<std::string>{"x,y,z", "-x,-z,-y"}));
    EXPECT_EQ(c2.Multiplicity, 2);
    EXPECT_EQ(c2.Num_Lattice_Points, 1);
    EXPECT_EQ(c2.Lattice_Type, "P");
    EXPECT_EQ(c2.Lattice_Symbol, "mP");

    const sg::Vec3<float> general{0.1234f, 0.2345f, 0.3456f};
    for (int it = 1; it <= 230; ++it) {
        const sg::Symmetry_Group_Type g = built(std::to_string(it));
        sg::Symmetry_Group_Type h = g;
        sg::Change_Setting_By_Code("IT", "BC", h, text1, text2);
        ASSERT_FALSE(sg::Space_Group_Error) << it << ": " << sg::Space_Group_Error_Message;
        sg::Mat3<int> t{};
        sg::Read_Operator_Text(text1, 1, t);
        const int det = std::abs(LTMD_Vector_Geometry::Determinant_3x3_Integer(t));
        ASSERT_GT(det, 0) << it;
        EXPECT_EQ(h.Multiplicity * det, g.Multiplicity) << it;
        EXPECT_EQ(int(h.SYMOP.size()), h.Multiplicity) << it;
        EXPECT_EQ(int(texts_of(h.SYMOPSYMB, h.Multiplicity).size()), h.Multiplicity) << it;
        EXPECT_EQ(h.Num_Lattice_Points * det, g.Num_Lattice_Points) << it;
        std::vector<sg::Vec3<float>> orbit(192);
        int count = 0;
        sg::Orbit_Positions(general, h, count, orbit);
        EXPECT_EQ(sg::Site_Multiplicity(general, h), count) << it;
        EXPECT_EQ(count, h.Multiplicity) << it;
    }
}

TEST_F(Settings, BetweenTwoTabulatedSettings) {
    const sg::Symmetry_Group_Type g = built("P n m a");
    std::string text1, text2;
    sg::Symmetry_Group_Type direct = g, via = g;
    sg::Change_Setting_By_Code("IT", "ML", direct, text1, text2);
    via = direct;
    sg::Change_Setting_By_Code("ml", "ko", direct, text1, text2);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(text1, LTMD_Group_Symbols_Data::Setting_Transformations_Table[61].KO_Transformation);
    EXPECT_EQ(text2, "");
    sg::Change_Setting_By_Code("ML", "IT", via, text1, text2);
    sg::Change_Setting_By_Code("IT", "KO", via, text1, text2);
    EXPECT_EQ(direct.SYMOPSYMB, via.SYMOPSYMB);
    EXPECT_EQ(direct.Setting_Text, "Changed from ML to KO");
}

TEST_F(Settings, TranslationsOnTwentyFourths) {
    sg::Symmetry_Group_Type g = built("P 1");
    g.SYMOP[0].Translation = {1.0f / 3.0f, 0.1f, -0.25f};
    std::string text1, text2;
    sg::Change_Setting_By_Code("IT", "ML", g, text1, text2);  // x,y,z for P 1
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_FLOAT_EQ(g.SYMOP[0].Translation[0], 8.0f / 24.0f);
    EXPECT_FLOAT_EQ(g.SYMOP[0].Translation[1], 2.0f / 24.0f);
    EXPECT_FLOAT_EQ(g.SYMOP[0].Translation[2], 0.75f);
    EXPECT_EQ(g.SYMOPSYMB[0], "x+1/3,y+1/12,z+3/4");
}

TEST_F(Settings, RefusedCodes) {
    const sg::Symmetry_Group_Type g = built("P 21/c");
    const struct {
        const char* from;
        const char* to;
        int it;
        const char* message;
    } cases[] = {
        {"", "ML", 14, " Blank Option"},
        {"IT", "  ", 14, " Blank Option"},
        {"IT", "XY", 14, " Unknown setting code: XY (IT, ML, KO, BC or ZA)"},
        {"QQ", "IT", 14, " Unknown setting code: QQ (IT, ML, KO, BC or ZA)"},
        {"IT", "ML", 0, " Space Group Not Defined..."},
        {"IT", "ML", 231, " Space Group Not Defined..."},
    };
    for (const auto& c : cases) {
        sg::Symmetry_Group_Type h = g;
        h.IT_Number = c.it;
        std::string text1 = "x", text2 = "y";
        sg::Change_Setting_By_Code(c.from, c.to, h, text1, text2);
        EXPECT_TRUE(sg::Space_Group_Error) << c.from << "->" << c.to;
        EXPECT_EQ(sg::Space_Group_Error_Message, std::string(c.message).substr(0, std::string(c.message).find_last_not_of(' ') + 1));
        EXPECT_EQ(h.Setting_Text, g.Setting_Text);
        EXPECT_EQ(h.SYMOPSYMB, g.SYMOPSYMB);
    }
    sg::Symmetry_Group_Type h = g;
    std::string text1, text2;
    sg::Change_Setting_By_Code("ko", "KO", h, text1, text2);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(h.Setting_Text, "Changed from KO to KO");
    EXPECT_EQ(h.SYMOPSYMB, g.SYMOPSYMB);
}

}  // namespace
