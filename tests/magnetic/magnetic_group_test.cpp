// Tests of the magnetic records' defaults and of the magnetic group set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/magnetic/magnetic_group.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
using LTMD_Space_Group_Operations::Symmetry_Operator_Type;

class MagneticGroup : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Magnetic_Error();
        LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    }
    void TearDown() override { SetUp(); }
};

struct Listed_Op {
    Mat3<int> r;
    Vec3<float> t;
    float theta;
};

constexpr Mat3<int> E{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3<int> I_{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr Mat3<int> C2z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
constexpr Mat3<int> C2y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
constexpr Mat3<int> C2x{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr Mat3<int> C4z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};

Mat3<int> neg(const Mat3<int>& m) {
    Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = -m[i][j];
    return r;
}
Mat3<int> mul(const Mat3<int>& a, const Mat3<int>& b) {
    Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
int det(const Mat3<int>& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// A group as a file lists it; the moment matrices are left zero so that the set-up must
// compute them.
Magnetic_Space_Group_Type listed(const std::vector<Listed_Op>& ops) {
    Magnetic_Space_Group_Type g;
    g.Multiplicity = int(ops.size());
    for (const auto& o : ops) {
        g.Operators.push_back(Symmetry_Operator_Type{o.r, o.t});
        g.Magnetic_Operators.push_back(Magnetic_Operator_Type{{}, o.theta});
    }
    return g;
}

// A label of an operator that does not depend on lattice translations: rotation and
// translation reduced into [0,1) at 1/24ths, time inversion after a bar.
std::string text_of(const Listed_Op& o) {
    std::string s;
    for (const auto& row : o.r)
        for (int v : row) s += std::to_string(v) + ",";
    for (float t : o.t) {
        long q = std::lround(t * 24.0f) % 24;
        if (q < 0) q += 24;
        s += std::to_string(q) + ";";
    }
    return s + "|" + std::to_string(std::lround(o.theta));
}

bool same_mod_lattice(const Vec3<float>& a, const Vec3<float>& b) {
    for (int i = 0; i < 3; ++i) {
        const float d = a[i] - b[i];
        if (std::fabs(d - std::round(d)) > 1e-5f) return false;
    }
    return true;
}

// Every operator of `want` occurs once in the group's list (translations modulo the lattice,
// same time inversion), and every moment matrix follows det(R) theta R.
void expect_same_operator_set(const Magnetic_Space_Group_Type& g, const std::vector<Listed_Op>& want) {
    ASSERT_EQ(int(g.Operators.size()), int(want.size()));
    std::vector<bool> used(want.size(), false);
    for (int i = 0; i < g.Multiplicity; ++i) {
        const auto& op = g.Operators[std::size_t(i)];
        const auto& mop = g.Magnetic_Operators[std::size_t(i)];
        bool found = false;
        for (std::size_t k = 0; k < want.size() && !found; ++k) {
            if (used[k] || want[k].r != op.Rotation || !same_mod_lattice(want[k].t, op.Translation) ||
                std::lround(want[k].theta) != std::lround(mop.Inversion_Or_Phase))
                continue;
            used[k] = found = true;
        }
        EXPECT_TRUE(found) << "operator " << i + 1 << " is not in the listed group";
        const int th = int(std::lround(mop.Inversion_Or_Phase));
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) EXPECT_EQ(mop.Moment_Matrix[a][b], det(op.Rotation) * th * op.Rotation[a][b]);
        if (i < g.Num_Reduced_Ops) continue;  // the reduced set keeps its translations as listed
        for (float t : op.Translation) {
            EXPECT_GE(t, 0.0f);
            EXPECT_LT(t, 1.0f);
        }
    }
}

TEST_F(MagneticGroup, RecordsStartAndResetToTheirDefaults) {
    Magnetic_Structure_Record s;
    EXPECT_EQ(s.Model_Name, "Unnamed Model");
    EXPECT_EQ(s.Lattice_Letter, "P");
    EXPECT_EQ(s.Num_Kvectors, 0);
    EXPECT_EQ(s.Num_Lattice_Points, 1);
    EXPECT_EQ(s.Num_Reduced_Ops, 0);
    // The initialiser restores the fixed part and leaves the operator arrays alone.
    s.Model_Name = "AFM";
    s.Num_Kvectors = 2;
    s.Kvectors[1] = {0.5f, 0.0f, 0.0f};
    s.Basis_Functions[3][47][11][2] = {1.0f, -1.0f};
    s.Num_Basis_Functions[0] = -3;
    s.Crystal_Centric = 2;
    s.Operator_Texts = {"x,y,z"};
    Init_Magnetic_Structure_Record(s);
    Magnetic_Structure_Record fresh;
    fresh.Operator_Texts = {"x,y,z"};
    EXPECT_EQ(s, fresh);

    Magnetic_Space_Group_Type g;
    EXPECT_TRUE(g.Mxmymz_Notation);
    g.BNS_Symbol = "P2'/m'";
    g.Parent_Number = 10;
    g.Multiplicity = 4;
    g.Num_Kvectors = 1;
    g.Standard_Setting = g.Magnetic_Cell_Given = g.Moment_Constraints_Given = true;
    g.Mxmymz_Notation = false;
    g.Num_Irreps = 2;
    g.Irrep_Id = {"mGM1+", "mGM2+"};
    g.Num_Centring = 2;
    g.Centric_Code = 2;
    g.Num_Reduced_Ops = 2;
    g.Operators.resize(4);
    Reset_Magnetic_Space_Group(g);
    Magnetic_Space_Group_Type want;
    want.Num_Irreps = 2;
    want.Irrep_Id = {"mGM1+", "mGM2+"};
    want.Num_Centring = 2;
    want.Centric_Code = 2;
    want.Num_Reduced_Ops = 2;
    want.Operators.resize(4);
    EXPECT_EQ(g, want);
}

TEST_F(MagneticGroup, ListedTranslations) {
    const std::vector<Vec3<float>> table = {{0.5f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.5f}};
    struct Case {
        Vec3<float> t;
        int count;
        bool listed;
        int index;
    } cases[] = {
        {{1.0f, -2.0f, 0.0f}, 2, true, 0},   // integer vector
        {{-0.5f, 1.5f, 3.0f}, 2, true, 1},   // first entry plus a lattice vector
        {{0.0f, -0.5f, 0.5f}, 2, true, 2},
        {{0.0f, -0.5f, 0.5f}, 1, false, 0},  // only the first entry counted
        {{0.5f, 0.0f, 0.5f}, 2, false, 0},
        {{0.5f, 0.5f, 0.0f}, 5, true, 1},    // a count past the table is bounded by it
    };
    for (const auto& c : cases) {
        int index = -7;
        EXPECT_EQ(Is_Listed_Translation(c.t, table, c.count, index), c.listed);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(MagneticGroup, IdentityAloneKeepsTranslationCounts) {
    auto g = listed({{E, {0, 0, 0}, 1.0f}});
    g.Num_Centring = 3;
    g.Num_Anticentring = 1;
    testing::internal::CaptureStdout();
    Set_Magnetic_Group_From_Operators(g);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g.Num_Reduced_Ops, 1);
    EXPECT_EQ(g.Num_Centring, 3);
    EXPECT_EQ(g.Num_Anticentring, 1);
    EXPECT_EQ(g.Magnetic_Operators[0].Moment_Matrix, E);
    EXPECT_FALSE(Magnetic_Error);
}

// Groups listed in a file's order; the set-up must give the fixed order and the same set.
TEST_F(MagneticGroup, RebuildsTheFixedOrder) {
    const Vec3<float> o{0, 0, 0}, ic{0.5f, 0.5f, 0.5f}, a{0.0f, 0.0f, 0.5f}, aic{0.5f, 0.5f, 0.0f};
    // P21'/m': the screw axis along b primed, centre with +1, mirror primed; improper listed first.
    {
        const std::vector<Listed_Op> ops = {{E, o, 1}, {neg(C2y), {0, 0.5f, 0}, -1}, {I_, o, 1}, {C2y, {0, 0.5f, 0}, -1}};
        auto g = listed(ops);
        testing::internal::CaptureStdout();
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(g.Num_Reduced_Ops, 2);
        // the reduced set keeps the mirror listed first; the centre copies follow: -R, t_c - t
        EXPECT_EQ(g.Operators[1].Rotation, neg(C2y));
        EXPECT_EQ(g.Operators[2].Rotation, I_);
        EXPECT_EQ(g.Operators[3].Rotation, C2y);
        EXPECT_TRUE(same_mod_lattice(g.Operators[3].Translation, {0, 0.5f, 0}));
        expect_same_operator_set(g, {{E, o, 1}, {C2y, {0, 0.5f, 0}, -1}, {I_, o, 1}, {neg(C2y), {0, 0.5f, 0}, -1}});
    }
    // I-centred 2z group with an anti-translation (0,0,1/2): coset {1, 2z} times
    // {0, I, a, I + a}; the I-centring is a centring, a and I + a are anti-centrings.
    {
        std::vector<Listed_Op> ops;
        for (auto [t, th] : {std::pair{o, 1.0f}, {ic, 1.0f}, {a, -1.0f}, {aic, -1.0f}})
            for (const auto& r : {E, C2z}) ops.push_back({r, t, th});
        auto g = listed(ops);
        testing::internal::CaptureStdout();
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(g.Num_Reduced_Ops, 2);
        ASSERT_EQ(g.Num_Centring, 2);
        EXPECT_EQ(g.Centring_Translations[0], o);
        EXPECT_EQ(g.Centring_Translations[1], ic);
        ASSERT_EQ(g.Num_Anticentring, 2);
        EXPECT_EQ(g.Anticentring_Translations[0], a);
        EXPECT_EQ(g.Anticentring_Translations[1], aic);
        // reduced set, centring copies, anti-centring copies with negated moment matrices
        for (int i = 0; i < 8; ++i) EXPECT_EQ(g.Operators[std::size_t(i)].Rotation, i % 2 ? C2z : E) << i;
        EXPECT_EQ(g.Operators[3].Translation, ic);
        EXPECT_EQ(g.Operators[5].Translation, a);
        EXPECT_FLOAT_EQ(g.Magnetic_Operators[5].Inversion_Or_Phase, -1.0f);
        EXPECT_EQ(g.Magnetic_Operators[5].Moment_Matrix, neg(C2z));
        expect_same_operator_set(g, ops);
    }
    // P4/m' shuffled, one operator carried with an extra lattice translation (1,0,0), and a
    // pure translation without time inversion set (0) counting as an anti-centring.
    {
        const Mat3<int> C4m = mul(C4z, mul(C4z, C4z));
        const std::vector<Listed_Op> base = {{E, o, 1},        {C4z, o, 1},        {C2z, o, 1},
                                             {C4m, o, 1},      {I_, o, 1},        {neg(C4z), o, 1},
                                             {neg(C2z), o, 1}, {neg(C4m), o, 1}};
        std::vector<Listed_Op> ops = {base[0], base[6], base[2], base[5], base[4], base[1], base[7], base[3]};
        ops[3].t = {1.0f, 0.0f, 0.0f};
        auto g = listed(ops);
        testing::internal::CaptureStdout();
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(g.Num_Reduced_Ops, 4);
        expect_same_operator_set(g, base);
        for (int m = 0; m < 4; ++m) EXPECT_EQ(g.Operators[std::size_t(m + 4)].Rotation, neg(g.Operators[std::size_t(m)].Rotation));
    }
    {
        auto g = listed({{E, o, 1}, {E, a, 0}});
        g.Operator_Texts = {"x,y,z", "x,y,z+1/2"};
        g.Moment_Operator_Texts = {"mx,my,mz", "mx,my,mz"};
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_EQ(g.Num_Anticentring, 1);
        EXPECT_EQ(g.Num_Reduced_Ops, 1);
        EXPECT_FLOAT_EQ(g.Magnetic_Operators[1].Inversion_Or_Phase, -1.0f);
        // the rebuilt anti-translation has no listed equal: its texts come from its matrices
        EXPECT_EQ(g.Operator_Texts, (std::vector<std::string>{"x,y,z", "x,y,z+1/2"}));
        EXPECT_EQ(g.Moment_Operator_Texts, (std::vector<std::string>{"mx,my,mz", "-mx,-my,-mz"}));
    }
}

// Magnetic groups made from the library's space groups: the time inversion is a sign that
// respects products (det R, or -1 on an added anti-translation), the list is shuffled, and the
// set-up must give back the same set in the fixed order with the counts of its structure.
TEST_F(MagneticGroup, RebuildsLibraryGroupsInAnyOrder) {
    struct Case {
        const char* symbol;
        bool primed_improper;       // theta = det R
        bool anti_translation;      // add (0,0,1/2) with theta -1
        int reduced, centring, anticentring;
    } cases[] = {
        // -1' without an unprimed inversion: every operator is in the reduced set
        {"P 4/m m m", true, false, 16, 0, 0},
        {"P 4/m m m", false, true, 8, 0, 1},
        {"I 4/m m m", true, false, 16, 2, 0},
        {"F m -3 m", true, false, 48, 4, 0},
        {"F m -3 m", false, false, 24, 4, 0},
        {"C m c m", false, true, 4, 2, 2},
        {"P 21/c", true, false, 4, 0, 0},
        {"P 21/c", false, true, 2, 0, 1},
    };
    for (const auto& c : cases) {
        LTMD_Space_Group_Operations::Symmetry_Group_Type sg;
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.symbol, sg);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << c.symbol;
        std::vector<Listed_Op> ops;
        for (const auto& op : sg.SYMOP)
            ops.push_back({op.Rotation, op.Translation, c.primed_improper ? float(det(op.Rotation)) : 1.0f});
        if (c.anti_translation) {
            const std::size_t n = ops.size();
            for (std::size_t k = 0; k < n; ++k) {
                Listed_Op o = ops[k];
                o.t[2] += 0.5f;
                o.theta = -o.theta;
                ops.push_back(o);
            }
        }
        // A fixed shuffle that keeps the identity first, and the same turned so that the
        // identity comes third from the end (a file need not list it first).
        const std::size_t n = ops.size();
        std::vector<Listed_Op> in_order = {ops[0]};
        std::vector<bool> taken(n, false);
        taken[0] = true;
        for (std::size_t k = 1, pick = 0; k < n; ++k) {
            pick = (pick + 37) % n;
            while (taken[pick]) pick = (pick + 1) % n;
            taken[pick] = true;
            in_order.push_back(ops[pick]);
        }
        for (const bool identity_first : {true, false}) {
            SCOPED_TRACE(identity_first);
            std::vector<Listed_Op> shuffled = in_order;
            if (!identity_first) std::rotate(shuffled.begin(), shuffled.begin() + 3, shuffled.end());
            auto g = listed(shuffled);
            for (const auto& o : shuffled) {
                g.Operator_Texts.push_back(text_of(o));
                g.Moment_Operator_Texts.push_back("m" + std::to_string(g.Operator_Texts.size()));
            }
            const auto listed_moment_texts = g.Moment_Operator_Texts;
            testing::internal::CaptureStdout();
            Set_Magnetic_Group_From_Operators(g);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.symbol;
            // the texts follow the rebuilt order, each listed text used once
            for (int k = 0; k < g.Multiplicity; ++k) {
                Listed_Op o{g.Operators[std::size_t(k)].Rotation, g.Operators[std::size_t(k)].Translation,
                            g.Magnetic_Operators[std::size_t(k)].Inversion_Or_Phase};
                const std::string& t = g.Operator_Texts[std::size_t(k)];
                EXPECT_EQ(t.substr(0, t.find('|')), text_of(o).substr(0, text_of(o).find('|'))) << c.symbol << " " << k;
            }
            auto sorted_moments = g.Moment_Operator_Texts;
            auto listed_sorted = listed_moment_texts;
            std::sort(sorted_moments.begin(), sorted_moments.end());
            std::sort(listed_sorted.begin(), listed_sorted.end());
            EXPECT_EQ(sorted_moments, listed_sorted) << c.symbol;
            EXPECT_FALSE(Magnetic_Error) << c.symbol;
            EXPECT_EQ(g.Num_Reduced_Ops, c.reduced) << c.symbol;
            EXPECT_EQ(g.Num_Centring, c.centring) << c.symbol;
            EXPECT_EQ(g.Num_Anticentring, c.anticentring) << c.symbol;
            expect_same_operator_set(g, ops);
        }
    }
}

TEST_F(MagneticGroup, RepeatedOperatorDropsOutWithAWarning) {
    // 2z listed twice, the copies differing by (1,0,0): the second is set aside, ng falls short.
    auto g = listed({{E, {0, 0, 0}, 1}, {C2z, {0, 0, 0}, 1}, {C2z, {1, 0, 0}, 1}, {C2x, {0, 0, 0}, 1}});
    g.Operators[3].Translation = {0.25f, 0, 0};
    testing::internal::CaptureStdout();
    Set_Magnetic_Group_From_Operators(g);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  Problem! the multiplicity has not been recovered, value of ng="), std::string::npos);
    EXPECT_NE(out.find(" 3\n"), std::string::npos);
    EXPECT_EQ(g.Num_Reduced_Ops, 3);
    EXPECT_EQ(g.Multiplicity, 4);
    EXPECT_FALSE(Magnetic_Error);  // a short list is only a warning
}

TEST_F(MagneticGroup, BoundsOfTablesAndRebuild) {
    // Not a group: a centre and one rotation give four operators for a list of three. The
    // rebuild stops at the list's extent and reports it.
    {
        auto g = listed({{E, {0, 0, 0}, 1}, {I_, {0, 0, 0}, 1}, {C2z, {0, 0, 0}, 1}});
        testing::internal::CaptureStdout();
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ng="), std::string::npos);
        EXPECT_TRUE(Magnetic_Error);
        EXPECT_EQ(Magnetic_Error_Message.substr(0, 1), " ");
        EXPECT_EQ(g.Operators.size(), 3u);
        EXPECT_EQ(g.Magnetic_Operators.size(), 3u);
        EXPECT_EQ(g.Operators[2].Rotation, I_);
    }
    // 193 centring translations: beyond the table.
    for (float theta : {1.0f, -1.0f}) {
        Clear_Magnetic_Error();
        std::vector<Listed_Op> ops = {{E, {0, 0, 0}, 1}};
        for (int k = 1; k <= Max_Group_Translations + 1; ++k) ops.push_back({E, {k / 256.0f, 0, 0}, theta});
        auto g = listed(ops);
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_TRUE(Magnetic_Error);
        EXPECT_NE(Magnetic_Error_Message.find("192"), std::string::npos);
        EXPECT_EQ(g.Num_Centring, 0);
    }
    // Exactly 192 fit.
    {
        Clear_Magnetic_Error();
        std::vector<Listed_Op> ops = {{E, {0, 0, 0}, 1}};
        for (int k = 1; k <= Max_Group_Translations; ++k) ops.push_back({E, {k / 256.0f, 0, 0}, 1});
        auto g = listed(ops);
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_FALSE(Magnetic_Error);
        EXPECT_EQ(g.Num_Centring, Max_Group_Translations + 1);
    }
    // Operator arrays shorter than the multiplicity are refused, nothing written.
    {
        Clear_Magnetic_Error();
        auto g = listed({{E, {0, 0, 0}, 1}});
        g.Multiplicity = 2;
        Set_Magnetic_Group_From_Operators(g);
        EXPECT_TRUE(Magnetic_Error);
        EXPECT_EQ(g.Operators.size(), 1u);
    }
}

TEST_F(MagneticGroup, PointOrbits) {
    const Vec3<float> o{0, 0, 0};
    auto g = listed({{E, o, 1}, {C2z, o, 1}, {C2y, {0, 0.5f, 0}, -1}, {C2x, {0, 0.5f, 0}, -1}});
    int mult = 0;
    std::vector<Vec3<float>> orbit;
    std::vector<int> from;
    const Vec3<float> x{-0.1f, 0.2f, 0.3f};
    Magnetic_Group_Point_Orbit(x, g, mult, orbit, &from);
    ASSERT_EQ(mult, 4);
    EXPECT_EQ(orbit[0], x);  // not reduced
    EXPECT_TRUE(same_mod_lattice(orbit[1], {0.1f, -0.2f, 0.3f}));
    EXPECT_TRUE(same_mod_lattice(orbit[2], {0.1f, 0.7f, -0.3f}));
    for (int i = 1; i < 4; ++i)
        for (float c : orbit[std::size_t(i)]) EXPECT_TRUE(c >= 0.0f && c < 1.0f);
    EXPECT_EQ(from, (std::vector<int>{0, 1, 2, 3}));
    // the origin of a centrosymmetric group: the inversion image is dropped
    auto c = listed({{E, o, 1}, {I_, o, 1}});
    Magnetic_Group_Point_Orbit(o, c, mult, orbit);
    EXPECT_EQ(mult, 1);
    EXPECT_EQ(orbit.size(), 1u);
}

TEST_F(MagneticGroup, ModeCheck) {
    struct Case {
        const char* mode;
        bool generators;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"  gen  ", false, " Generators should be provided in GEN calling Set_SpaceGroup"},
        {"GEN", true, nullptr},
        {"fix", false, " Generators should be provided if FIX option is Used"},
        {"bnsn", false, nullptr},
        {" number", false, nullptr},
        {"OGS", false, nullptr},
        {"hms", false, " Problems in MSpG"},
        {"", false, " Problems in MSpG"},
        {"NUMBERXYZ", false, " Problems in MSpG"},  // cut to eight characters
    };
    const std::vector<std::string> gens = {"-x,-y,z"};
    for (const auto& c : cases) {
        LTMD_Space_Group_Operations::Clear_Space_Group_Error();
        Magnetic_Error = true;
        Magnetic_Space_Group_Type g;
        g.Multiplicity = 5;
        g.Operators.resize(5);
        g.BNS_Symbol = "old";
        if (c.generators)
            Set_Magnetic_Group_By_Mode("P 1", c.mode, g, 1, &gens);
        else
            Set_Magnetic_Group_By_Mode("P 1", c.mode, g);
        EXPECT_FALSE(Magnetic_Error) << c.mode;
        EXPECT_EQ(LTMD_Space_Group_Operations::Space_Group_Error, c.error != nullptr) << c.mode;
        if (c.error) {
            EXPECT_EQ(LTMD_Space_Group_Operations::Space_Group_Error_Message, c.error);
        }
        Magnetic_Space_Group_Type zero;
        zero.Mxmymz_Notation = false;
        EXPECT_EQ(g, zero) << c.mode;
    }
}

}  // namespace
