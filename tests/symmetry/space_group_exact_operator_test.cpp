// The exact operator: composition, inverse, identity, equality across denominators, the
// determinant, changes of basis and the conversions to and from the record's operator; the
// algebra cross-checked against gemmi's operators (exact_operator_gemmi.tsv).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group_exact_operator.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

constexpr Mat3<int> Four_Z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};     // -y,x,z
constexpr Mat3<int> Three_Z{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};   // -y,x-y,z
constexpr Mat3<int> Mirror_X{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};   // -x,y,z
constexpr Mat3<int> Two_Y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};     // -x,y,-z

Exact_Operator op(const Mat3<int>& r, Exact_Translation t, int d = Twelfths_Denominator) { return {r, t, d}; }

TEST(Exact_Operator, CombineTable) {
    struct Row {
        const char* what;
        Exact_Operator a, b, ab;
    };
    const Row rows[] = {
        {"identity on the left", Exact_Identity(), op(Four_Z, {0, 0, 3}), op(Four_Z, {0, 0, 3})},
        {"identity on the right", op(Four_Z, {0, 0, 3}), Exact_Identity(), op(Four_Z, {0, 0, 3})},
        {"4_1 squared is 2_1, not reduced", op(Four_Z, {0, 0, 3}), op(Four_Z, {0, 0, 3}),
         op(Rotation_Product(Four_Z, Four_Z), {0, 0, 6})},
        {"the right operator acts first", op(Mirror_X, {6, 0, 0}), op(Four_Z, {3, 0, 0}),
         op(Rotation_Product(Mirror_X, Four_Z), {3, 0, 0})},
        {"translations add through the rotation", op(Three_Z, {0, 0, 4}), op(Identity_Rotation, {6, 6, 0}),
         op(Three_Z, {-6, 0, 4})},
        {"over the common denominator", op(Identity_Rotation, {1, 0, 0}, 8), op(Identity_Rotation, {0, 1, 0}, 12),
         op(Identity_Rotation, {3, 2, 0}, 24)},
        {"whole cells are kept", op(Identity_Rotation, {0, 0, 8}), op(Identity_Rotation, {0, 0, 8}),
         op(Identity_Rotation, {0, 0, 16})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Combine(r.a, r.b), r.ab);
        Exact_Operator c;
        ASSERT_TRUE(Combine_Wrapped(r.a, r.b, c));
        EXPECT_EQ(c, Wrapped(r.ab));
    }
}

TEST(Exact_Operator, EqualityAcrossDenominators) {
    struct Row {
        Exact_Operator a, b;
        bool equal;
    };
    const Row rows[] = {
        {op(Four_Z, {6, 0, 3}), op(Four_Z, {12, 0, 6}, 24), true},
        {op(Four_Z, {6, 0, 3}), op(Four_Z, {1, 0, 0}, 2), false},
        {op(Identity_Rotation, {4, 0, 0}), op(Identity_Rotation, {1, 0, 0}, 3), true},
        {op(Identity_Rotation, {4, 0, 0}), op(Identity_Rotation, {4, 0, 0}, 24), false},
        {op(Identity_Rotation, {0, 0, 0}), op(Identity_Rotation, {0, 0, 12}), false},  // whole cells differ
        {op(Identity_Rotation, {0, 0, 0}), op(Mirror_X, {0, 0, 0}), false},
        {Exact_Identity(), Exact_Identity(24), true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.a == r.b, r.equal);
        EXPECT_EQ(r.b == r.a, r.equal);
    }
    EXPECT_EQ(Over_Denominator(op(Four_Z, {6, 0, 3}), 24).Translation, (Exact_Translation{12, 0, 6}));
    EXPECT_EQ(Wrapped(op(Four_Z, {-3, 13, 12})).Translation, (Exact_Translation{9, 1, 0}));
}

TEST(Exact_Operator, InverseAndDeterminant) {
    const Exact_Operator ops[] = {op(Four_Z, {0, 0, 3}), op(Three_Z, {0, 0, 8}), op(Mirror_X, {6, 6, 0}),
                                  op(Two_Y, {0, 6, 0}), op(Inversion_Rotation, {3, 3, 3}, 24), Exact_Identity()};
    for (const Exact_Operator& a : ops) {
        Exact_Operator inv;
        ASSERT_TRUE(Inverse(a, inv));
        EXPECT_EQ(Combine(a, inv), Exact_Identity(a.Denominator));
        EXPECT_EQ(Combine(inv, a), Exact_Identity(a.Denominator));
        EXPECT_EQ(Determinant(inv), Determinant(a));
    }
    EXPECT_EQ(Determinant(op(Four_Z, {})), 1);
    EXPECT_EQ(Determinant(op(Mirror_X, {})), -1);
    EXPECT_EQ(Determinant(op(Inversion_Rotation, {})), -1);
    // No integral inverse for a cell doubling: refused, the output untouched.
    Exact_Operator untouched = Exact_Identity();
    EXPECT_FALSE(Inverse(op({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}), untouched));
    EXPECT_EQ(untouched, Exact_Identity());
}

TEST(Exact_Operator, FourfoldScrewInvertedCopyAndGrowingShear) {
    // A fourfold screw 4_1 along c: its fourth power is the translation c, i.e. the identity
    // modulo 12; its inverted copy at the origin is -4 with the opposite translation.
    const Exact_Operator four{Four_Z, {0, 0, 3}};
    Exact_Operator p = Exact_Identity();
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(Combine_Wrapped(p, four, p));
    EXPECT_EQ(p, Exact_Identity());
    const Exact_Operator inverted = Inverted_Operator(four, {6, 6, 6});
    EXPECT_EQ(inverted.Rotation, Negated_Rotation(four.Rotation));
    EXPECT_EQ(inverted.Translation, (Exact_Translation{6, 6, 3}));
    EXPECT_EQ(Rotation_Determinant(four.Rotation), 1);
    EXPECT_EQ(Rotation_Determinant(inverted.Rotation), -1);
    EXPECT_EQ(Rotation_Product(four.Rotation, Negated_Rotation(four.Rotation)),
              Rotation_Product(Negated_Rotation(four.Rotation), four.Rotation));
    // A shear grows without bound: refused once an entry passes the limit.
    const Exact_Operator shear{{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}};
    Exact_Operator s = shear;
    bool refused = false;
    for (int k = 0; k < 40 && !refused; ++k) refused = !Combine_Wrapped(s, s, s, 1000);
    EXPECT_TRUE(refused);
}

TEST(Exact_Operator, ChangedBasis) {
    const Exact_Operator screw = op(Four_Z, {0, 0, 3});
    // The identity change and a change undone leave the operator as it was.
    Exact_Operator r;
    ASSERT_TRUE(Changed_Basis(screw, Exact_Identity(), Exact_Identity(), r));
    EXPECT_EQ(r, screw);
    const Exact_Operator shift = op(Identity_Rotation, {6, 0, 0}, 24);  // origin shift 1/4,0,0
    ASSERT_TRUE(Changed_Basis(screw, Exact_Identity(), shift, r));
    // x' = x + 1/4: the translation gains p - R p = (1/4,-1/4,0).
    EXPECT_EQ(r, op(Four_Z, {6, -6, 6}, 24));
    Exact_Operator back;
    ASSERT_TRUE(Changed_Basis(r, shift, Exact_Identity(), back));
    EXPECT_EQ(back, screw);
    ASSERT_TRUE(Changed_Basis(screw, shift, shift, back));
    EXPECT_EQ(back, screw);
    // C-centred to primitive (a' = (a-b)/2, b' = (a+b)/2, x' = x - y, y' = x + y, det 2): the
    // twofold along c stays, the centring 1/2,1/2,0 becomes the lattice translation 0,1,0.
    const Exact_Operator to_primitive = op({{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0});
    ASSERT_TRUE(Changed_Basis(op(Rotation_Product(Four_Z, Four_Z), {}), Exact_Identity(), to_primitive, r));
    EXPECT_EQ(r, op(Rotation_Product(Four_Z, Four_Z), {}));
    ASSERT_TRUE(Changed_Basis(op(Identity_Rotation, {6, 6, 0}), Exact_Identity(), to_primitive, r));
    EXPECT_EQ(r, op(Identity_Rotation, {0, 12, 0}));
    // ... and back, through the inverse of a determinant-2 matrix.
    ASSERT_TRUE(Changed_Basis(op(Identity_Rotation, {0, 12, 0}), to_primitive, Exact_Identity(), r));
    EXPECT_EQ(r, op(Identity_Rotation, {6, 6, 0}));
    // A threefold about c is no symmetry of the doubled cell: no integral rotation.
    EXPECT_FALSE(Changed_Basis(op(Three_Z, {}), Exact_Identity(), op({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}), r));
    EXPECT_FALSE(Changed_Basis(screw, op(Mat3<int>{}, {}), Exact_Identity(), r));
}

TEST(Exact_Operator, RecordConversions) {
    const Symmetry_Operator_Type record{Four_Z, {0.25f, 1.0f / 3.0f, -0.5f}};
    const Exact_Operator e = To_Exact_Operator(record);
    EXPECT_EQ(e, op(Four_Z, {3, 4, -6}));
    EXPECT_EQ(To_Exact_Operator(record, 24), op(Four_Z, {6, 8, -12}, 24));
    EXPECT_EQ(To_Symmetry_Operator(e), (Symmetry_Operator_Type{Four_Z, {0.25f, 4.0f / 12.0f, -0.5f}}));
    // Halves away from zero; a component that is not finite counts as 0.
    EXPECT_EQ(To_Exact_Operator({Identity_Rotation, {1.0f / 24.0f, -1.0f / 24.0f, std::nanf("")}}).Translation,
              (Exact_Translation{1, -1, 0}));
    EXPECT_EQ(Nearest_Integer(3, 2), 2);
    EXPECT_EQ(Nearest_Integer(-3, 2), -2);
    EXPECT_EQ(Nearest_Integer(5, 4), 1);
    EXPECT_EQ(Nearest_Integer(-7, 4), -2);
}

// One operator of the gemmi table: nine rotation entries and three numerators over 24.
Exact_Operator read_operator(const std::string& field) {
    std::istringstream in(field);
    Exact_Operator e;
    e.Denominator = 24;
    for (auto& row : e.Rotation)
        for (int& v : row) in >> v;
    for (int& t : e.Translation) in >> t;
    EXPECT_TRUE(bool(in)) << field;
    return e;
}

// The operator over 12 when its translation allows it, so that products mix denominators.
Exact_Operator over_twelve_if_whole(const Exact_Operator& e) {
    for (int t : e.Translation)
        if (t % 2 != 0) return e;
    return {e.Rotation, {e.Translation[0] / 2, e.Translation[1] / 2, e.Translation[2] / 2}, 12};
}

TEST(Exact_Operator, AgreesWithGemmi) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/exact_operator_gemmi.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);  // the header
    int rows = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        ASSERT_EQ(f.size(), 6u) << line;
        SCOPED_TRACE(line);
        const Exact_Operator a = over_twelve_if_whole(read_operator(f[1])), b = read_operator(f[2]);
        EXPECT_EQ(Combine(a, b), read_operator(f[3]));
        Exact_Operator inverse;
        ASSERT_TRUE(Inverse(a, inverse));
        EXPECT_EQ(inverse, read_operator(f[4]));
        EXPECT_EQ(Determinant(a), std::stoi(f[5]));
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
