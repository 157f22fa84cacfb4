// Hall symbols: interpretation, group completion from generators, the generalised Hall symbol
// and the Hall symbol derived from a built group.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;
using Ops = std::vector<std::string>;

struct Hall_Result {
    int system = -1, centric = -1, lattice = -1, n = -1, ngen = -1;
    std::string lattice_symbol;
    Vec3<float> centre{};
    Ops ops;
};

Ops texts_of(std::span<const Mat3<int>> r, std::span<const Vec3<float>> t, int n) {
    Ops ops;
    for (int k = 0; k < n; ++k) {
        std::string s;
        Operator_Text_From_Matrix(r[k], t[k], s);
        ops.push_back(s);
    }
    return ops;
}

Hall_Result hall(std::string_view symbol) {
    Hall_Result r;
    std::array<Mat3<int>, Max_Working_Operators> rot{};
    std::array<Vec3<float>, Max_Working_Operators> tra{};
    Group_From_Hall_Symbol(r.system, r.centric, r.lattice, r.n, rot, tra, r.lattice_symbol, r.centre, r.ngen, symbol);
    r.ops = texts_of(rot, tra, r.n);
    return r;
}

TEST(HallSymbol, OperatorsInTableOrder) {
    struct Case {
        const char* symbol;
        int centric, lattice, ngen;
        Ops ops;
    };
    const std::vector<Case> cases = {
        {"P 1", 1, 1, 1, {"x,y,z"}},
        {"-P 1", 2, 1, 1, {"x,y,z"}},
        {"P -1", 2, 1, 1, {"x,y,z"}},
        {"P 4 2", 1, 1, 2, {"x,y,z", "-y,x,z", "x,-y,-z", "-x,-y,z", "y,x,-z", "y,-x,z", "-x,y,-z", "-y,-x,-z"}},
        {"-P 2ac 2n", 2, 1, 2, {"x,y,z", "-x+1/2,-y,z+1/2", "x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z"}},
        {"-p 2ac 2n", 2, 1, 2, {"x,y,z", "-x+1/2,-y,z+1/2", "x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z"}},
        {"P 2yb", 1, 1, 1, {"x,y,z", "-x,y+1/2,-z"}},
        // A first token of order 3 makes the apostrophe the default axis of the second one.
        {"P 31 2c (0 0 1)", 1, 1, 2, {"x,y,z", "-y,x-y,z+1/3", "-y,-x,-z+2/3", "-x+y,-x,z+2/3", "x,x-y,-z", "-x+y,y,-z+1/3"}},
        {"P 3 2\"", 1, 1, 2, {"x,y,z", "-y,x-y,z", "y,x,-z", "-x+y,-x,z", "-x,-x+y,-z", "x-y,-y,-z"}},
        {"P", 1, 1, 0, {"x,y,z"}},
    };
    for (const Case& c : cases) {
        const Hall_Result r = hall(c.symbol);
        SCOPED_TRACE(c.symbol);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(r.centric, c.centric);
        EXPECT_EQ(r.lattice, c.lattice);
        EXPECT_EQ(r.ngen, c.ngen);
        EXPECT_EQ(r.ops, c.ops);
    }
}

TEST(HallSymbol, CentreOffTheOriginAndOriginShift) {
    const Hall_Result r = hall("P 4n 2n -1n");
    EXPECT_EQ(r.centric, 0);
    EXPECT_FLOAT_EQ(r.centre[0], 0.25f);
    EXPECT_FLOAT_EQ(r.centre[1], 0.25f);
    EXPECT_FLOAT_EQ(r.centre[2], 0.25f);
    EXPECT_EQ(r.ops, hall("P 4n 2n").ops);
    EXPECT_EQ(r.ngen, 2);

    // The "-1" inside the shift is no centre; the shift moves the twofold axes only.
    const Hall_Result shifted = hall("P 61 2 (0 0 -1)");
    const Hall_Result plain = hall("P 61 2");
    EXPECT_EQ(shifted.centric, 1);
    ASSERT_EQ(shifted.n, 12);
    for (int k = 0; k < 12; ++k) {
        const bool twofold = shifted.ops[k].find("-z") != std::string::npos;
        if (!twofold) {
            EXPECT_EQ(shifted.ops[k], plain.ops[k]);
        }
    }
    EXPECT_NE(shifted.ops, plain.ops);
    EXPECT_EQ(hall("P 61 2 (0 0 -1)").lattice_symbol, "hP");

    // A shift component of many digits counts modulo 12 like a short one (10^30 is 4 modulo
    // 12); reading it once overflowed an int.
    const Hall_Result long_shift = hall("-P 2 (1000000000000000000000000000000 0 1)");
    const Hall_Result short_shift = hall("-P 2 (4 0 1)");
    EXPECT_EQ(long_shift.ops, short_shift.ops);
    EXPECT_EQ(long_shift.centric, short_shift.centric);
}

TEST(HallSymbol, Failures) {
    struct Case {
        const char* symbol;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"Q 2", " IBRAVL is Equal Zero"},
        {"", " IBRAVL is Equal Zero"},
        // A blank where a rotation order is expected.
        {"P 2  2", " A rotation order is missing in the Hall symbol: P 2  2"},
        // The lattice letter stands alone: skipping the character against it read compact
        // Hermann-Mauguin symbols as other groups ("P-3" gave P 3, "P4" and "P2" the identity).
        {"P2 2", " The lattice letter must be followed by a blank in the Hall symbol: P2 2"},
        {"P2", " The lattice letter must be followed by a blank in the Hall symbol: P2"},
        {"-P4", " The lattice letter must be followed by a blank in the Hall symbol: -P4"},
        // A translation on the main axis that no centring gives: the threefold with c/2 cubed is
        // the pure translation x,y,z+1/2 (cctbx reads these as lattices with extra vectors;
        // "-P 6c", P 63/m, is a group).
        {"P 3c", " The Hall symbol P 3C names no space group: its operators hold the pure translation x,y,z+1/2, "
                 "which is no lattice vector of P"},
        {"R 3c", " The Hall symbol R 3C names no space group: its operators hold the pure translation x,y,z+1/2, "
                 "which is no lattice vector of R"},
        {"-P 6w", " The Hall symbol -P 6W names no space group: its operators hold the pure translation x,y,z+1/2, "
                  "which is no lattice vector of P"},
        {"P 3w", " The Hall symbol P 3W names no space group: its operators hold the pure translation x,y,z+3/4, "
                 "which is no lattice vector of P"},
        {"P 5", " The rotation order 5 is not allowed in the Hall symbol: P 5"},
        {"P 2*", " No rotation of order 2 along the axis * in the Hall symbol: P 2*"},
        {"P 21", " The screw component 1 needs a rotation of order 3, 4 or 6 in the Hall symbol: P 21"},
        // Hermann-Mauguin characters are no part of the notation: skipping them, "P 4/n:2" would
        // read as an acentric P 42.
        {"p 4/n:2", " The symbol / is not allowed in the Hall symbol: P 4/N:2"},
        {"P 4 M M", " The rotation order M is not allowed in the Hall symbol: P 4 M M"},
        {"P 4m", " The symbol M is not allowed in the Hall symbol: P 4M"},
        {"P 2 2 2 2 2", " A Hall symbol has at most four rotation generators"},
        // Two twofolds along x differing by a/2: with the fourfold, 32 operators modulo P.
        {"P 4 2 2a", " Dimension of Table exceeded (II)"},
        // Origin shifts that do not parse (cctbx refuses each one): read as far as they go,
        // "P 2 (1 2" was the shift (1,0,0).
        {"P 2 (1 2", " The origin shift does not end the symbol with \")\" in the Hall symbol: P 2 (1 2"},
        {"P 2 (1 2 3) 2", " The origin shift does not end the symbol with \")\" in the Hall symbol: P 2 (1 2 3) 2"},
        {"P 2 (1 2)", " The origin shift needs three components, not 2 in the Hall symbol: P 2 (1 2)"},
        {"P 2 (1 2 3 4)", " The origin shift has more than three components in the Hall symbol: P 2 (1 2 3 4)"},
        {"P 2 (- 1 2 3)", " The origin shift holds -, which is no whole number of twelfths in the Hall symbol: P 2 (- 1 2 3)"},
        {"P 2 (x,y,z+1/4)",
         " The origin shift holds X, which is no whole number of twelfths in the Hall symbol: P 2 (X,Y,Z+1/4)"},
    };
    for (const Case& c : cases) {
        const Hall_Result r = hall(c.symbol);
        EXPECT_TRUE(Space_Group_Error) << c.symbol;
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.symbol;
        EXPECT_EQ(r.n, 0) << c.symbol;
    }
}

// The whole symbol is read: cut to 16 characters, "-P 2ac 2n (1 2 3)" built the group of
// "-P 2ac 2n (1 2 ", 4 of its 8 operators other than cctbx's. The operators of every setting
// with a long shift are checked against cctbx with the other shifted settings; here the
// forms of a shift that cctbx reads too.
TEST(HallSymbol, LongSymbolsAreReadWhole) {
    const Ops cctbx = {"x,y,z", "-x+2/3,-y+1/3,z+1/2", "x+1/2,-y+5/6,-z", "-x+1/6,y+1/2,-z+1/2"};
    for (const char* symbol : {"-P 2ac 2n (1 2 3)", "-P 2ac 2n (+1,2,+3)", "-P 2ac 2n(1 2 3)", "-P 2ac 2n ( 1  2  15 )"}) {
        const Hall_Result r = hall(symbol);
        SCOPED_TRACE(symbol);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(r.centric, 0);
        // The reduced list keeps one operator per rotation: those of cctbx's eight that are
        // proper, the others being their inverted copies about the centre (1/12, 1/6, 1/4).
        EXPECT_EQ(std::set<std::string>(r.ops.begin(), r.ops.end()), std::set<std::string>(cctbx.begin(), cctbx.end()));
        EXPECT_FLOAT_EQ(r.centre[0], 1.0f / 12.0f);
    }
}

// Tokens that name one operator twice ("2c" twice on the default axis) list it once.
TEST(HallSymbol, RepeatedTokensListTheirOperatorOnce) {
    for (const char* text : {"C 1 2c 2c", "C 1 2c 2c 1", "P 2 2 1"}) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(text, g, std::nullopt, std::nullopt, "HAL");
        ASSERT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
        std::set<std::string> texts(g.SYMOPSYMB.begin(), g.SYMOPSYMB.begin() + g.Multiplicity);
        EXPECT_EQ(int(texts.size()), g.Multiplicity) << text << ": an operator is listed twice";
    }
}

struct Completion {
    int system = -1, centric = -1, lattice = -1, count = 0, ngen = -1;
    std::string lattice_symbol, letter;
    Vec3<float> centre{};
    Ops ops;
    int vector_count = -1;
    std::vector<Vec3<float>> vectors;
};

Completion complete(const Ops& generators) {
    Completion c;
    std::array<Mat3<int>, Max_Working_Operators> rot{};
    std::array<Vec3<float>, Max_Working_Operators> tra{};
    for (std::size_t k = 0; k < generators.size(); ++k) Read_Operator_Text(generators[k], 1, rot[k], &tra[k]);
    Clear_Space_Group_Error();
    c.count = int(generators.size());
    Complete_Group_From_Generators(c.system, c.centric, c.lattice, c.count, rot, tra, c.lattice_symbol, c.centre,
                                   c.ngen, c.letter, &c.vector_count, &c.vectors);
    if (!Space_Group_Error) c.ops = texts_of(rot, tra, c.count);
    return c;
}

TEST(GroupCompletion, OperatorsLatticeAndCentre) {
    struct Case {
        Ops generators;
        const char* letter;
        int centric, ngen;
        Vec3<float> centre;
        Ops ops;
    };
    const std::vector<Case> cases = {
        {{"-x,-y,z", "x,-y,-z"}, "P", 1, 2, {0, 0, 0}, {"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}},
        {{"-y,x,z", "x,-y,-z"}, "P", 1, 2, {0, 0, 0},
         {"x,y,z", "-y,x,z", "x,-y,-z", "-x,-y,z", "y,-x,z", "y,x,-z", "-x,y,-z", "-y,-x,-z"}},
        {{"-x,-y,z", "x,-y,-z", "-x,-y,-z"}, "P", 2, 2, {0, 0, 0}, {"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}},
        {{"-x,-y,z", "x,-y,-z", "-x+1/2,-y+1/2,-z+1/2"}, "P", 0, 2, {0.25f, 0.25f, 0.25f},
         {"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}},
        {{"-x,-y,z", "-x+1/2,-y+1/2,z"}, "C", 1, 1, {0, 0, 0}, {"x,y,z", "-x,-y,z"}},
        {{"-x,-y,z+1/2", "x,y,-z"}, "P", 0, 1, {0, 0, 0.25f}, {"x,y,z", "-x,-y,z+1/2"}},
        {{"x,y,z", "-x,-y,z", "-x,-y,z"}, "P", 1, 1, {0, 0, 0}, {"x,y,z", "-x,-y,z"}},
        {{"x+1/2,y+1/2,z"}, "C", 1, 0, {0, 0, 0}, {"x,y,z"}},
    };
    for (const Case& c : cases) {
        const Completion r = complete(c.generators);
        SCOPED_TRACE(c.generators[0]);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(r.letter, c.letter);
        EXPECT_EQ(r.centric, c.centric);
        EXPECT_EQ(r.ngen, c.ngen);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r.centre[i], c.centre[i]);
        EXPECT_EQ(r.ops, c.ops);
    }
}

TEST(GroupCompletion, LatticesFromPureTranslations) {
    struct Case {
        Ops generators;
        const char* letter;
        int lattice, vectors;
    };
    const std::vector<Case> cases = {
        {{"x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}, "F", 7, 3},
        {{"x+1/2,y+1/2,z+1/2", "x+1/2,y+1/2,z"}, "I", 5, 1},
        {{"-x,-y,z+1/4", "-x,-y,z+3/4"}, "Z", 8, 1},
        {{"x+2/3,y+1/3,z+1/3", "x+1/2,y+1/2,z+1/2"}, "Z", 8, 5},
    };
    for (const Case& c : cases) {
        const Completion r = complete(c.generators);
        SCOPED_TRACE(c.generators[0]);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(r.letter, c.letter);
        EXPECT_EQ(r.lattice, c.lattice);
        EXPECT_EQ(r.vector_count, c.vectors);
        EXPECT_EQ(int(r.vectors.size()), c.vectors);
    }
    const Completion z = complete({"-x,-y,z+1/4", "-x,-y,z+3/4"});
    ASSERT_EQ(z.vectors.size(), 1u);
    EXPECT_FLOAT_EQ(z.vectors[0][2], 0.5f);
}

// Two inversions through different points generate the translation between them; it was
// dropped with the second inversion, and the group built lacked generators it was given
// (-x,-y,-z with -x,-y+1/2,-z+1/2 gave P -1). The last case hides its second inversion in the
// pair of the glide and the two-fold.
TEST(GroupCompletion, InversionsThroughDifferentPointsKeepTheirTranslation) {
    struct Case {
        std::vector<std::string> generators;
        const char* lattice;
        int centric, multiplicity;
    };
    const std::vector<Case> cases = {
        {{"-x,-y,-z", "-x,-y+1/2,-z+1/2"}, "A", 2, 4},
        {{"-x+1/2,-y+1/2,-z+1/2", "-x,-y,-z"}, "I", 2, 4},
        {{"-x+1/3,-y+2/3,-z+2/3", "-x,-y,-z"}, "R", 2, 6},
        {{"-x,-y,z", "-x+1/2,-y,-z+1/2", "-x,-y,-z"}, "B", 2, 8},
        {{"x+1/2,-y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z"}, "I", 2, 8},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, c.generators, int(c.generators.size()), "GEN");
        SCOPED_TRACE(c.generators[0] + " " + c.generators[1]);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(g.Lattice_Type, c.lattice);
        EXPECT_EQ(g.Centric_Code, c.centric);
        EXPECT_EQ(g.Multiplicity, c.multiplicity);
        const std::set<std::string> built(g.SYMOPSYMB.begin(), g.SYMOPSYMB.end());
        for (const std::string& generator : c.generators) EXPECT_TRUE(built.count(generator)) << generator;
    }
}

TEST(GroupCompletion, OverflowLeavesThePreparedGenerators) {
    // A shear of determinant 1 has no finite order: refused before its powers grow, the
    // generators left as given.
    std::array<Mat3<int>, Max_Working_Operators> rot{};
    std::array<Vec3<float>, Max_Working_Operators> tra{};
    const Ops gens = {"x+y,y,z", "-x,-y,z"};
    for (std::size_t k = 0; k < gens.size(); ++k) Read_Operator_Text(gens[k], 1, rot[k], &tra[k]);
    Clear_Space_Group_Error();
    int system, centric, lattice, count = 2, ngen;
    std::string ls, letter;
    Vec3<float> centre;
    Complete_Group_From_Generators(system, centric, lattice, count, rot, tra, ls, centre, ngen, letter);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_NE(Space_Group_Error_Message.find("Dimension of Table exceeded"), std::string::npos);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(texts_of(rot, tra, 2), gens);
    EXPECT_EQ(rot[2], Mat3<int>{});
}

// Generators of a holohedry without -1 close first into the whole point group (48 operators
// for m-3m, times the lattice points), which overflowed a table of 24 with " Dimension of Table
// exceeded (II): 25". IT numbers and orders are gemmi's for the closure of the same generators.
TEST(GroupCompletion, WholePointGroupsWithoutAnInversionGenerator) {
    struct Case {
        std::vector<std::string> generators;
        int it, multiplicity;
    };
    const std::vector<Case> cases = {
        {{"-y,x,z", "z,x,y", "-x,y,z"}, 221, 48},
        {{"-y,x,z", "z,x,y", "x,y,-z"}, 221, 48},
        {{"-y,x,z", "z,x,y", "-x,y,z", "x+1/2,y+1/2,z+1/2"}, 229, 96},
        {{"-y,x,z", "z,x,y", "-x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}, 225, 192},
        {{"x-y,x,z", "y,x,-z", "x,y,-z"}, 191, 24},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, c.generators, int(c.generators.size()), "GEN");
        SCOPED_TRACE(c.generators[0] + " " + c.generators[2]);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(g.IT_Number, c.it);
        EXPECT_EQ(g.Multiplicity, c.multiplicity);
        EXPECT_EQ(g.Centric_Code, 2);
    }
}

// An inversion given with a whole cell translation (-x+1,-y,-z) is the inversion at the origin:
// the report named it "not at origin" beside the operator -x,-y,-z it lists. gemmi finds
// P 1 1 21/m (-P 2c) for the closure.
TEST(GroupCompletion, InversionWithAWholeTranslationIsAtTheOrigin) {
    Symmetry_Group_Type g;
    const std::vector<std::string> gens = {"-x,-y,z+1/2", "-x+1,-y,-z"};
    Set_SpaceGroup("", g, gens, 2, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.IT_Number, 11);
    EXPECT_EQ(g.Centric_Code, 2);
    EXPECT_EQ(g.Centrosymmetry_Text, "Centric (-1 at origin)");
    EXPECT_EQ(g.Centre, (Vec3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(g.Multiplicity, 4);
}

// The operators of a built record as (rotation, translation in 24ths modulo 1).
std::set<std::pair<Mat3<int>, std::array<int, 3>>> operator_set(const Symmetry_Group_Type& g) {
    std::set<std::pair<Mat3<int>, std::array<int, 3>>> s;
    auto to24 = [](float x) { return int(((std::lround(24.0 * double(x)) % 24) + 24) % 24); };
    for (const auto& op : g.SYMOP)
        s.insert({op.Rotation, {to24(op.Translation[0]), to24(op.Translation[1]), to24(op.Translation[2])}});
    return s;
}

// Whether every product of two operators of the record, brought into the cell, is one of them.
bool closed_under_products(const Symmetry_Group_Type& g) {
    const auto s = operator_set(g);
    for (const auto& [ra, ta] : s)
        for (const auto& [rb, tb] : s) {
            Mat3<int> r{};
            std::array<int, 3> t{};
            for (int i = 0; i < 3; ++i) {
                t[i] = ta[i];
                for (int j = 0; j < 3; ++j) {
                    t[i] += ra[i][j] * tb[j];
                    for (int k = 0; k < 3; ++k) r[i][j] += ra[i][k] * rb[k][j];
                }
                t[i] = ((t[i] % 24) + 24) % 24;
            }
            if (!s.count({r, t})) return false;
        }
    return true;
}

TEST(GroupCompletion, PowersReducedByTheCentringAreListedOnce) {
    struct Case {
        Ops generators;
        int num_ops, multiplicity, it;
        const char* system;
    };
    const std::vector<Case> cases = {
        // I 21 3: the powers of the threefold axes reduced by I repeat operators already listed.
        {{"-x,-y+1/2,z", "-z,-x+1/2,y", "-y+1/2,z,-x", "x+1/2,y+1/2,z+1/2"}, 12, 24, 199, "Cubic"},
        // I 41 in a shifted setting: the cube of the first fourfold is the second one plus I.
        {{"-y+3/4,x+1/4,z+1/4", "y+1/4,-x+1/4,z+1/4", "x+1/2,y+1/2,z+1/2"}, 4, 8, 0, "Tetragonal"},
        // A translation by whole cells is the identity, not a centring vector; one with a whole
        // cell added to a centring vector is that centring.
        {{"-x,-y,z", "x,y-1,z"}, 2, 2, 3, "Monoclinic"},
        {{"-x,-y,z", "x+2,y,z+1"}, 2, 2, 3, "Monoclinic"},
        {{"-x,y,-z", "x+1/2,y+3/2,z"}, 2, 4, 5, "Monoclinic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generators[0]);
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, c.generators, int(c.generators.size()), "GEN");
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(g.Num_Ops, c.num_ops);
        EXPECT_EQ(g.Multiplicity, c.multiplicity);
        EXPECT_EQ(g.IT_Number, c.it);
        EXPECT_EQ(g.Crystal_System, c.system);
        EXPECT_EQ(int(operator_set(g).size()), g.Multiplicity) << "an operator is listed twice";
        EXPECT_TRUE(closed_under_products(g));
    }
}

// The closure works in twelfths: a generator's translation that is none was rounded there and
// another group built (-x,-y,z+1/5 as -x,-y,z+1/6 with the translations z+1/3 and z+2/3;
// y,-x,z+1/8 gave 12 operators; the twofold of c/24 along a lattice of c/12 lost its screw).
// Such generators are refused; pure translations keep their own steps.
TEST(GroupCompletion, GeneratorTranslationsOutsideTwelfthsAreRefused) {
    const std::vector<Ops> refused = {
        {"-x,-y,z+1/5"}, {"x,y,z", "-x,-y,z+1/5"}, {"y,-x,z+1/8"}, {"-x,-y,z+1/24", "x,y,z+1/12"}, {"-x+0.3,y,-z"}};
    for (const Ops& generators : refused) {
        SCOPED_TRACE(generators.back());
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, generators, int(generators.size()), "GEN");
        EXPECT_TRUE(Space_Group_Error);
        EXPECT_TRUE(Space_Group_Error_Message.starts_with(" The generator ")) << Space_Group_Error_Message;
        EXPECT_NE(Space_Group_Error_Message.find("no multiple of 1/12"), std::string::npos) << Space_Group_Error_Message;
        EXPECT_EQ(g.Multiplicity, 0);
    }
    // Decimal twelfths within the tolerance, and a lattice step of c/5, still build.
    for (const Ops& generators : {Ops{"-x,-y,z+0.3333"}, Ops{"-x,-y,z", "x,y,z+1/5"}}) {
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, generators, int(generators.size()), "GEN");
        EXPECT_FALSE(Space_Group_Error) << generators.back() << ": " << Space_Group_Error_Message;
    }
}

TEST(GroupCompletion, GeneratorsThatDoNotCloseAreRefused) {
    struct Case {
        const char* mode;
        const char* symbol;
        Ops generators;
        const char* message;  // the start of the message
    };
    const std::vector<Case> cases = {
        // 3060 lattice points.
        {"GEN", "", {"x+4/612,y+1/20,z"}, " The centring vectors generate more than 192 lattice points"},
        // A 31 screw axis through an inversion centre implies the translation c/3.
        {"GEN", "", {"-y,x-y,z+1/3", "-x,-y,-z"},
         " The generators do not close into a space group: the product "},
        // A fourfold axis along c turns the B centring into A.
        {"GEN", "", {"-y,x,z", "x+1/2,y,z+1/2"},
         " The generators do not close into a space group: the operator -y,x,z does not map the lattice onto itself"},
        {"HAL", "-P 31", {}, " The Hall symbol -P 31 names no space group: the product "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + (c.generators.empty() ? "" : c.generators[0]));
        Symmetry_Group_Type g;
        if (c.generators.empty())
            Set_SpaceGroup(c.symbol, g, std::nullopt, std::nullopt, c.mode);
        else
            Set_SpaceGroup(c.symbol, g, c.generators, int(c.generators.size()), c.mode);
        EXPECT_TRUE(Space_Group_Error);
        EXPECT_EQ(Space_Group_Error_Message.substr(0, std::string(c.message).size()), c.message)
            << Space_Group_Error_Message;
        EXPECT_EQ(g.Multiplicity, 0);
        EXPECT_TRUE(g.SYMOP.empty());
    }
    // The screw axis alone, and the Hall symbols that do close, still build.
    Symmetry_Group_Type p31;
    const Ops screw = {"-y,x-y,z+1/3"};
    Set_SpaceGroup("", p31, screw, 1, "GEN");
    EXPECT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(p31.IT_Number, 144);
    EXPECT_EQ(hall("-P 3").n, 3);
    EXPECT_FALSE(Space_Group_Error);
}

// Hall symbols whose operators do not close: the first failure in the order the check makes
// its passes (lattice, rotations on the lattice, products), with the operator it names,
// across lattice letters and inversions at and off the origin.
TEST(GroupCompletion, HallSymbolsThatDoNotCloseNameTheFailure) {
    struct Case {
        const char* hall;
        const char* message;
    };
    const Case cases[] = {
        {"-P 31",
         " The Hall symbol -P 31 names no space group: the product y,-x+y,-z+1/3 is not among the operators modulo the lattice"},
        {"A 4",
         " The Hall symbol A 4 names no space group: the operator -y,x,z does not map the lattice onto itself"},
        {"R 4",
         " The Hall symbol R 4 names no space group: the operator -y,x,z does not map the lattice onto itself"},
        {"-R 31",
         " The Hall symbol -R 31 names no space group: the product y,-x+y,-z+1/3 is not among the operators modulo the lattice"},
        {"-I 41 -1",
         " The Hall symbol -I 41 -1 names no space group: the product y,-x,-z+1/4 is not among the operators modulo the lattice"},
        {"-F 41",
         " The Hall symbol -F 41 names no space group: the product y,-x,-z+1/4 is not among the operators modulo the lattice"},
        {"P 31 -1",
         " The Hall symbol P 31 -1 names no space group: the product y,-x+y,-z+1/3 is not among the operators modulo the lattice"},
        {"-C 3",
         " The Hall symbol -C 3 names no space group: the operator -y,x-y,z does not map the lattice onto itself"},
        {"I 61",
         " The Hall symbol I 61 names no space group: the operator x-y,x,z+1/6 does not map the lattice onto itself"},
        {"C 6",
         " The Hall symbol C 6 names no space group: the operator x-y,x,z does not map the lattice onto itself"},
        {"B 3*",
         " The Hall symbol B 3* names no space group: the operator z,x,y does not map the lattice onto itself"},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(c.hall, g, std::nullopt, std::nullopt, "HAL");
        EXPECT_TRUE(Space_Group_Error) << c.hall;
        EXPECT_EQ(Space_Group_Error_Message, c.message);
        EXPECT_EQ(g.Multiplicity, 0) << c.hall;
    }
}

TEST(GeneralisedHall, Symbols) {
    struct Case {
        std::vector<std::string> texts;
        const char* symbol;
    };
    const std::vector<Case> cases = {
        {{"-x,-y,z", "x,-y,-z"}, "P 2 2"},
        {{"-x,-y,z", "x,-y,-z", "-x,-y,-z"}, "-P 2 2"},
        {{"-y,x,z", "z,x,y"}, "P 4 3"},
        {{"-x,-y,z+1/2"}, "P 2(0,0,1/2)"},
        {{"C", "x+1/2,y+1/2,z"}, "C t(1/2,1/2,0)"},
        {{"x+1/2,y+1/2,z", "-x,-y,z"}, "C 2"},
        {{"-x,-y,z", "x+1/2,y+1/2,z", "-x,-y,-z"}, "-C 2"},
        {{"-x,-y,z", "-x+1/2,-y+1/2,-z+1/2"}, "P 2 -1(1/4,1/4,1/4)"},
        {{"x,y,z", "-x,-y,z"}, "P 2"},
        // Operators typed in capitals are operators, not lattice items (X,Y,Z holds a Z).
        {{"X,Y,Z", "-x,-y,z"}, "P 2"},
        {{"X,-Y,-Z", "-x,-y,z"}, "P 2 2"},
        {{"-X,-Y,Z", "x,-y,-z"}, "P 2 2"},
        {{"-Y,X,Z", "-x,-y,-z"}, "-P 4"},
        {{"X+1/2,Y+1/2,Z", "-x,-y,z"}, "C 2"},
        {{"-C", "-x,-y,z"}, "-C 2"},
    };
    for (const Case& c : cases) {
        std::string s;
        Generalised_Hall_From_Generators(c.texts, int(c.texts.size()), s);
        EXPECT_EQ(s, c.symbol) << c.texts[0] << " " << c.texts[1];
    }
}

// ---- Hall symbol of a built group ----

class HallFromOperators : public ::testing::Test {
protected:
    void SetUp() override { Clear_Space_Group_Error(); }
    static Symmetry_Group_Type built(std::string_view symbol) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(symbol, g);
        EXPECT_FALSE(Space_Group_Error) << symbol << ": " << Space_Group_Error_Message;
        return g;
    }
};

TEST_F(HallFromOperators, TabulatedSettingsWhateverTheOrderOfTheirOperators) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"P 1", "P 1"},          {"P -1", "-P 1"},
        {"P 21/c", "-P 2ybc"},    {"P m m m", "-P 2 2"},
        {"P m m 2", "P 2 -2"},    {"P n n n:1", "P 2 2 -1n"},
        {"I 41/a m d:1", "I 4bw 2bw -1bw"}, {"F d -3 m:1", "F 4d 2 3 -1d"},
        {"I a -3 d", "-I 4bd 2c 3"}, {"P 41 21 2", "P 4abw 2nw"},
        {"P 6 2 2", "P 6 2"},     {"P 2 3", "P 2 2 3"},
        {"P -4 3 m", "P -4 2 3"}, {"F m -3 m", "-F 4 2 3"},
        {"R 3 2:R", "P 3* 2"},    {"P m 2 m", "P -2 -2"},
        {"P 61 2 2", "P 61 2 (0 0 -1)"},
    };
    for (const auto& [symbol, expected] : cases) {
        Symmetry_Group_Type g = built(symbol);
        const int it = g.IT_Number;
        // Reverse the reduced operators after the identity.
        std::reverse(g.SYMOP.begin() + 1, g.SYMOP.begin() + g.Num_Ops);
        g.IT_Number = 0;
        g.HM_Symbol.clear();
        std::string text;
        Hall_Symbol_From_Operators(g, &text);
        EXPECT_FALSE(Space_Group_Error) << symbol;
        EXPECT_EQ(text, expected) << symbol;
        EXPECT_EQ(g.Hall_Symbol, expected) << symbol;  // left-adjusted
        EXPECT_EQ(g.IT_Number, it) << symbol;
    }
}

TEST_F(HallFromOperators, StoredSymbolIsFoundAgainByTheConstructor) {
    Symmetry_Group_Type g = built("P 1");
    Hall_Symbol_From_Operators(g);
    EXPECT_EQ(g.Hall_Symbol, "P 1");
    Symmetry_Group_Type again;
    Set_SpaceGroup(g.Hall_Symbol, again);
    EXPECT_EQ(again.IT_Number, 1);
}

TEST_F(HallFromOperators, CentricGroupWithImproperGeneratorsWritesProperOnes) {
    Symmetry_Group_Type g;
    const std::vector<std::string> gens = {"x,y,-z", "x,-y,z", "-x,-y,-z"};
    Set_SpaceGroup("", g, gens, 3, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Hall_Symbol, "-P 2 2");
    EXPECT_EQ(g.IT_Number, 47);
}

TEST_F(HallFromOperators, ImproperGeneratorsThatImplyTheInversion) {
    // A -3 axis alone, with the inversion again, and as a Hall token: each time P -3, six
    // operators (three proper ones and their inverted copies), centric at the origin.
    const std::vector<std::vector<std::string>> lists = {{"y,-x+y,-z"}, {"y,-x+y,-z", "-x,-y,-z"}};
    for (const auto& gens : lists) {
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, gens, int(gens.size()), "GEN");
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(g.Multiplicity, 6) << gens.size();
        EXPECT_EQ(g.Num_Ops, 3) << gens.size();
        EXPECT_EQ(g.Centric_Code, 2) << gens.size();
        EXPECT_EQ(g.IT_Number, 147) << gens.size();
    }
    Symmetry_Group_Type h;
    Set_SpaceGroup("P -3", h, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(h.Multiplicity, 6);
    EXPECT_EQ(h.Centric_Code, 2);
    // A mirror with an inversion off the origin: the twofold partner is kept, centre (0,0,1/4).
    Symmetry_Group_Type m;
    const std::vector<std::string> mirror = {"x,y,-z", "-x,-y,-z+1/2"};
    Set_SpaceGroup("", m, mirror, 2, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(m.Multiplicity, 4);
    EXPECT_EQ(m.Centric_Code, 0);
    EXPECT_EQ(m.SYMOPSYMB[1], "-x,-y,z+1/2");
}

// A screw axis off c: the screw runs along the rotation axis, where the digit stands before or
// after the axis symbol, and the symbol derived from the operators writes the digit against the
// order as other readers want it ("P 31x"; they refuse "P 3x1", which the derivation gave).
// Operators as cctbx expands the symbols; cctbx reads both derived symbols as the group of their
// generator.
TEST_F(HallFromOperators, ScrewAxesOffTheMainDirection) {
    using Set = std::set<std::string>;
    const std::vector<std::pair<const char*, Set>> read = {
        {"P 31x", {"x,y,z", "x+1/3,-z,y-z", "x+2/3,-y+z,-y"}},
        {"P 3x1", {"x,y,z", "x+1/3,-z,y-z", "x+2/3,-y+z,-y"}},
        {"P 41y", {"x,y,z", "z,y+1/4,-x", "-x,y+1/2,-z", "-z,y+3/4,x"}},
        {"P 65x", {"x,y,z", "x+5/6,y-z,y", "x+2/3,-z,y-z", "x+1/2,-y,-z", "x+1/3,-y+z,-y", "x+1/6,z,-y+z"}},
    };
    for (const auto& [symbol, ops] : read) {
        const Hall_Result r = hall(symbol);
        ASSERT_FALSE(Space_Group_Error) << symbol << ": " << Space_Group_Error_Message;
        EXPECT_EQ(Set(r.ops.begin(), r.ops.end()), ops) << symbol;
    }
    const std::vector<std::pair<std::vector<std::string>, const char*>> derived = {
        {{"x+1/3,-z,y-z"}, "P 31x"},  // P 31 with its axis along a
        {{"-x+z,y+1/3,-x"}, "P 31y"}, // P 31 with its axis along b
    };
    for (const auto& [gens, expected] : derived) {
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, gens, int(gens.size()), "GEN");
        ASSERT_FALSE(Space_Group_Error) << gens[0] << ": " << Space_Group_Error_Message;
        EXPECT_EQ(g.Hall_Symbol, expected) << gens[0];
    }
}

TEST_F(HallFromOperators, UntabulatedSettingAndFifthGenerator) {
    // P 2 2 2 with its twofold axes along the face diagonals of the ab plane.
    Symmetry_Group_Type g;
    const std::vector<std::string> gens = {"y,x,-z", "-y,-x,-z"};
    Set_SpaceGroup("", g, gens, 2, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.HM_Symbol, "Unknown");
    EXPECT_EQ(g.Setting_Choice, "User-");
    EXPECT_EQ(g.IT_Number, 0);
    // The derivation leaves the diagonal axes out and gives "P 2", the symbol of another group
    // (two operators, not four): no symbol is given.
    EXPECT_EQ(g.Hall_Symbol, "");

    // Two twofold axes of each direction and a centre off the origin need five entries.
    Symmetry_Group_Type fake = built("P 2 2 2");
    fake.Centric_Code = 0;
    fake.Centre = {0.25f, 0.25f, 0.25f};
    Symmetry_Operator_Type extra_z = fake.SYMOP[3], extra_x = fake.SYMOP[1];
    extra_z.Translation = {0.5f, 0.0f, 0.0f};
    extra_x.Translation = {0.0f, 0.5f, 0.0f};
    fake.SYMOP.push_back(extra_z);
    fake.SYMOP.push_back(extra_x);
    fake.Num_Ops = 6;
    const Symmetry_Group_Type before = fake;
    std::string text = "untouched";
    Hall_Symbol_From_Operators(fake, &text);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " Error in generators");
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(fake.Hall_Symbol, before.Hall_Symbol);
    EXPECT_EQ(fake.HM_Symbol, before.HM_Symbol);
    EXPECT_EQ(fake.IT_Number, before.IT_Number);
}

}  // namespace
