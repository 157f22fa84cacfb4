// Anisotropic size: index classes, selective conditions, platelets and needles against angles
// computed from Cartesian vectors, harmonic models against the Laue groups, the quadratic form,
// scales and derivatives.
#include <cmath>
#include <random>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/refinement/broadening/broadening_test_support.hpp"

namespace {

using namespace broadening_test;
using Refinement_Broadening::Size_Broadening_Harmonics;

// Fixture for one phase and one pattern. SetUp leaves Uni at 0 with two distinct wavelengths and
// an orthogonal 4 x 5 x 6 cell. A test that needs another cell must assign the result of Set_Cell
// to form, because Sz takes both q and the form it passes on from that member.
struct Size_Test : Broadening_Model {
    Quadratic_Form form{};
    void SetUp() override {
        Broadening_Model::SetUp();
        Pattern().Uni = 0;
        Pattern().Lambda1 = 1.5406f;
        Pattern().Lambda2 = 1.5444f;
        form = Set_Cell(4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f);
    }
    float Sz(float h, float k, float l, Derivative_Row* d = nullptr, int t = 1) {
        // Starts at -1 so that an expected 0 proves the call wrote its result.
        float sz = -1.0f;
        Size_Broadening_Harmonics(Refinement_Model::Process_Job, 1, 1, t, h, k, l, 1, sz, float(Q_Of(form, h, k, l)), form, d);
        return sz;
    }
    // Size scale for Uni 0 and the first wavelength, about 0.056194; it holds only while a test
    // leaves both at their SetUp values.
    float Fs() const { return 1.5406f * 0.036475625f; }
    // Compares the 21 derivative entries with central differences of the size term at the current
    // model, cell and coefficients. Each slot is put back before the next entry, so the caller's
    // coefficients survive.
    void Check_Derivatives(float h, float k, float l) {
        Derivative_Row d{};
        Sz(h, k, l, &d);
        for (int j = 1; j <= 21; ++j) {
            const bool own = j <= 9;  // size slots 51 .. 59
            // Entries 10 to 21 have no size slot. Moving this dummy changes nothing, the
            // difference is 0, and the check then demands a zero derivative there.
            float dummy = 0.0f;
            float& z = own ? Slot(50 + j) : dummy;
            const float keep = z;
            // For a term linear in its coefficient a central difference has no truncation error,
            // so the step can be large enough to keep float rounding small.
            z = keep + 1e-2f;
            const double up = Sz(h, k, l);
            z = keep - 1e-2f;
            const double down = Sz(h, k, l);
            z = keep;
            const double fd = (up - down) / 2e-2;
            EXPECT_NEAR(d[std::size_t(j - 1)], fd, 3e-5 * std::max(1.0, std::fabs(fd))) << "entry " << j;
        }
    }
};

TEST_F(Size_Test, IndexClassesTakeTheFirstCoefficient) {
    Slot(51) = 2.0f;
    struct Case { int model; std::array<float, 3> hkl; bool in; };
    // Pairs of reflections inside and outside each class. A negative number is a class of its own,
    // not the complement of the positive one: 12 takes odd h, as in (-3, 0, 0), while -12 takes
    // (2, 0, 0).
    const Case cases[] = {
        {2, {0, 0, 2}, true},   {2, {1, 0, 2}, false},  {3, {0, -3, 0}, true},  {3, {0, 3, 1}, false},
        {4, {2, 0, 0}, true},   {4, {2, 1, 0}, false},  {5, {1, 2, 0}, true},   {5, {1, 0, 0}, false},
        {6, {1, 0, 1}, true},   {6, {1, 1, 1}, false},  {7, {0, 1, 1}, true},   {7, {1, 1, 1}, false},
        {9, {1, 3, 0}, true},   {9, {1, 2, 0}, false},  {10, {1, 0, 1}, true},  {10, {1, 0, 2}, false},
        {10, {2, 1, 0}, false}, {11, {1, 2, 0}, true},  {11, {2, 2, 1}, false}, {12, {-3, 0, 0}, true},
        {12, {2, 1, 1}, false}, {13, {2, 1, 0}, true},  {13, {1, 1, 0}, false}, {14, {1, 0, 1}, true},
        {14, {0, 2, 1}, false}, {14, {1, 1, 2}, false}, {-14, {1, 1, 0}, true}, {-14, {1, 1, 1}, false},
        {-14, {2, 0, 0}, false}, {-12, {2, 0, 0}, true}, {-10, {1, 1, 1}, true}, {23, {1, 1, 1}, true},
        {-15, {1, 2, 0}, true},
        // Indices are rounded half away from zero: -0.5 is -1 (odd), 0.4 is 0.
        {12, {-0.5f, 0, 0}, true}, {12, {0.4f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Phase1().Size_Model = c.model;
        Derivative_Row d{};
        // Stale values that the call must overwrite, including in entries it has no coefficient
        // for.
        d.fill(9.0f);
        const float sz = Sz(c.hkl[0], c.hkl[1], c.hkl[2], &d);
        EXPECT_FLOAT_EQ(sz, c.in ? Fs() * 2.0f : 0.0f) << c.model << " " << c.hkl[0] << c.hkl[1] << c.hkl[2];
        EXPECT_FLOAT_EQ(d[0], c.in ? Fs() : 0.0f) << c.model;
        for (int j = 1; j < 21; ++j) EXPECT_EQ(d[std::size_t(j)], 0.0f);
    }
    // Satellites: reflections with a propagation-vector number.
    Phase1().Size_Model = 8;
    EXPECT_EQ(Sz(1, 0, 0), 0.0f);
    // The same indices now count as a satellite, so the class depends on this stored number and
    // not on hkl.
    Reflection_Arrays.IHKL(0, 0) = 2;
    EXPECT_FLOAT_EQ(Sz(1, 0, 0), Fs() * 2.0f);
    // No model.
    Phase1().Size_Model = 0;
    EXPECT_EQ(Sz(1, 0, 0), 0.0f);
}

TEST_F(Size_Test, SelectiveConditionsPickTheFirstMatch) {
    Phase1().Size_Model = -3;
    // The first three numbers name indices that must be positive; the other five, n1 to n5, ask
    // for n1 h + n2 k + n3 l = n4 n + n5 with n an integer. With n4 = 0 the sum must equal n5
    // itself.
    auto& c = Phase1().Size_Conditions;
    c[0] = {{0, 0, 0}, {1, 0, 0, 2, 1}};   // h odd
    c[1] = {{1, 2, 3}, {0, 0, 1, 0, 2}};   // l = 2 with h > 0, k > 0 (l > 0)
    c[2] = {{0, 0, 0}, {1, 1, 1, 3, 0}};   // h + k + l a multiple of 3
    Slot(51) = 1.0f, Slot(52) = 2.0f, Slot(53) = 3.0f;
    struct Case { std::array<float, 3> hkl; int condition; };
    // (3, 0, 0) meets conditions 1 and 3 and takes the first. (-2, 1, 2) has l = 2 but fails on
    // the sign of h, and its sum 1 is no multiple of 3. In the last case 0.2 rounds to l = 0,
    // giving sum 0 and condition 3, while q stays above zero.
    for (const Case t : {Case{{3, 0, 0}, 1}, Case{{2, 1, 2}, 2}, Case{{-2, 1, 2}, 0}, Case{{2, 2, -4}, 3},
                         Case{{2, 0, 0}, 0}, Case{{0, 0, 0.2f}, 3}}) {
        Derivative_Row d{};
        const float sz = Sz(t.hkl[0], t.hkl[1], t.hkl[2], &d);
        EXPECT_FLOAT_EQ(sz, t.condition ? Fs() * float(t.condition) : 0.0f) << t.hkl[0] << t.hkl[1] << t.hkl[2];
        for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(d[std::size_t(j - 1)], j == t.condition ? Fs() : 0.0f);
    }
    // A condition without multipliers lowers the number of conditions tried.
    Phase1().Zero_hkl_Size_Conditions = 1;
    EXPECT_EQ(Sz(2, 2, -4), 0.0f);
}

TEST_F(Size_Test, PlateletAndNeedleFollowTheAngleToTheirAxis) {
    form = Set_Cell(4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f);
    // The fourth element is q of the axis in the current cell, so it has to be computed after form
    // is set.
    Phase1().Size_Axis = {0.0f, 1.0f, 1.0f, float(Q_Of(form, 0, 1, 1))};
    Slot(51) = 3.0f;
    // Reflection (1, 2, 1) and the axis [0 1 1] as reciprocal vectors of the orthogonal cell.
    const double g[3] = {1 / 4.0, 2 / 5.0, 1 / 6.0}, v[3] = {0, 1 / 5.0, 1 / 6.0};
    // About 0.8275 here, so the needle's sine below is about 0.561.
    const double cosine = (g[1] * v[1] + g[2] * v[2]) / std::sqrt((g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) * (v[1] * v[1] + v[2] * v[2]));
    Phase1().Size_Model = 1;
    Derivative_Row d{};
    EXPECT_NEAR(Sz(1, 2, 1, &d), Fs() * 3.0 * cosine, 1e-6);
    EXPECT_NEAR(d[0], Fs() * cosine, 1e-6);
    Phase1().Size_Model = -1;
    EXPECT_NEAR(Sz(1, 2, 1, &d), Fs() * 3.0 * std::sqrt(1 - cosine * cosine), 1e-6);
    // Along the axis a platelet gets the whole term and a needle none.
    Phase1().Size_Model = 1;
    EXPECT_NEAR(Sz(0, 2, 2), Fs() * 3.0f, 1e-6f);
    Phase1().Size_Model = -1;
    // The tolerance is wide because a sine taken as sqrt(1 - c^2) magnifies rounding near c = 1:
    // an error of 1e-7 in c^2 becomes about 3e-4.
    EXPECT_NEAR(Sz(0, 2, 2), 0.0f, 1e-3f);
    // An axis never given (all zero) keeps the term finite.
    Phase1().Size_Axis = {};
    for (const int model : {1, -1}) {
        Phase1().Size_Model = model;
        EXPECT_TRUE(std::isfinite(Sz(1, 2, 1))) << model;
    }
}

struct Size_Harmonic_Case {
    int model;
    const char* symbol;
    std::array<float, 6> cell;
};

// Equivalent reflections must get the same size term for arbitrary coefficients. Each cell has the
// metric its group requires; otherwise the rotated indices would have a different q and the
// comparison would mean nothing.
TEST_F(Size_Test, HarmonicModelsAreInvariantUnderTheirLaueGroup) {
    const Size_Harmonic_Case cases[] = {
        {15, "P 1 2/m 1", {5.1f, 6.3f, 7.7f, 90.0f, 103.0f, 90.0f}},
        {16, "P -3 m 1", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {17, "P m -3", {6.2f, 6.2f, 6.2f, 90.0f, 90.0f, 90.0f}},
        {18, "P m m m", {5.1f, 6.3f, 7.7f, 90.0f, 90.0f, 90.0f}},
        {19, "P 6/m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {20, "P -3", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {21, "P 4/m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 90.0f}},
        {22, "P -1", {5.1f, 6.3f, 7.7f, 82.0f, 101.0f, 95.0f}},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const auto& c : cases) {
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.symbol, group);
        // Stops here if the symbol gave no operators, since the loop over them would then pass
        // without checking anything.
        ASSERT_GT(group.Multiplicity, 0);
        form = Set_Cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        Phase1().Size_Model = c.model;
        for (int s = 51; s <= 59; ++s) Slot(s) = u(rng);
        for (const auto& hkl : {std::array<int, 3>{3, 1, 2}, {1, -2, 4}}) {
            const float ref = Sz(float(hkl[0]), float(hkl[1]), float(hkl[2]));
            for (const auto& op : group.SYMOP) {
                std::array<int, 3> e{};
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) e[std::size_t(j)] += hkl[std::size_t(i)] * op.Rotation[std::size_t(i)][std::size_t(j)];
                // The tolerance is absolute because signed random coefficients can nearly cancel
                // and leave ref close to zero.
                EXPECT_NEAR(Sz(float(e[0]), float(e[1]), float(e[2])), ref, 1e-5f) << c.model;
            }
        }
        SCOPED_TRACE(c.model);
        Check_Derivatives(3, 1, 2);
    }
    // The cubic model with K00 alone is isotropic.
    form = Set_Cell(6.2f, 6.2f, 6.2f, 90.0f, 90.0f, 90.0f);
    Phase1().Size_Model = 17;
    for (int s = 51; s <= 59; ++s) Slot(s) = 0.0f;
    Slot(51) = 1.7f;
    for (const auto& hkl : {std::array<float, 3>{1, 0, 0}, {1, 1, 1}, {3, 2, 1}}) EXPECT_FLOAT_EQ(Sz(hkl[0], hkl[1], hkl[2]), Fs() * 1.7f);
}

TEST_F(Size_Test, QuadraticFormOverridesTheSizeModel) {
    const float z[6] = {0.5f, 1.0f, 1.5f, -0.2f, 0.3f, 0.1f};
    for (int j = 0; j < 6; ++j) Slot(51 + j) = z[j];
    const double h = 1, k = 2, l = 3, q = Q_Of(form, h, k, l);
    // Slots 51 to 56 hold the hh, kk, ll, kl, hl and hk coefficients, the mixed ones counted
    // twice. For (1, 2, 3) the bracket is 0.5 + 4 + 13.5 - 2.4 + 1.8 + 0.4 = 17.8 and q is 0.4725,
    // so the term is about 2.117.
    const double expected = Fs() / q * (0.5 * h * h + 1.0 * k * k + 1.5 * l * l - 0.2 * 2 * k * l + 0.3 * 2 * h * l + 0.1 * 2 * h * k);
    // Str 2 and 3 select the form whatever the size model, harmonic 15 or none; with Str 0 it is
    // model 30 that selects it.
    for (const auto& [str, model] : {std::pair{2, 15}, std::pair{3, 0}, std::pair{0, 30}}) {
        Phase1().Str = str;
        Phase1().Size_Model = model;
        EXPECT_NEAR(Sz(1, 2, 3), expected, 1e-6 * std::fabs(expected)) << str << " " << model;
        Check_Derivatives(1, 2, 3);
    }
}

TEST_F(Size_Test, ScaleByPatternKindAndWavelength) {
    // A class that contains (1, 0, 0); with its coefficient at 1 the result is the bare scale.
    Phase1().Size_Model = -11;
    Slot(51) = 1.0f;
    EXPECT_FLOAT_EQ(Sz(1, 0, 0, nullptr, 2), 1.5444f * 0.036475625f);
    // Uni 1 and 2 share the scale 7000 x 0.00063661975, about 4.456, with no wavelength in it; Uni
    // 10 has scale 0.
    Pattern().Dtt1_Effective = 7000.0f;
    Pattern().Uni = 1;
    EXPECT_FLOAT_EQ(Sz(1, 0, 0), 7000.0f * 0.00063661975f);
    Pattern().Uni = 2;
    EXPECT_FLOAT_EQ(Sz(1, 0, 0), 7000.0f * 0.00063661975f);
    Pattern().Uni = 10;
    EXPECT_EQ(Sz(1, 0, 0), 0.0f);
}

}  // namespace
