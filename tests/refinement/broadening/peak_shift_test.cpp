// Anisotropic peak shift: axial model against angles from Cartesian vectors, the structure-factor
// phase model, the quartic forms against their Laue groups, selective conditions, pattern kinds
// and derivatives.
#include <cmath>
#include <random>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/refinement/broadening/broadening_test_support.hpp"

namespace {

using namespace broadening_test;
using Refinement_Broadening::Reflection_Peak_Shift;

struct Shift_Test : Broadening_Model {
    Quadratic_Form form{};
    void SetUp() override {
        Broadening_Model::SetUp();
        Pattern().Uni = 0;
        Pattern().Lambda1 = 1.5406f;
        form = Set_Cell(4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f);
    }
    float Shift(float h, float k, float l, float g, Derivative_Row* d = nullptr) {
        float s = -1.0f;
        Reflection_Peak_Shift(Refinement_Model::Process_Job, 1, 1, 1, h, k, l, 1, g, s, float(Q_Of(form, h, k, l)), form, d);
        return s;
    }
};

TEST_F(Shift_Test, NoModelNoShift) {
    Slot(38) = 0.3f;
    Derivative_Row d{};
    d.fill(9.0f);
    EXPECT_EQ(Shift(1, 2, 3, 0.4f, &d), 0.0f);
    for (float v : d) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(Shift_Test, AxialModelFollowsTheAngleToTheAxis) {
    Phase1().ModS = 1;
    Phase1().Shift_Axis = {1.0f, 0.0f, 1.0f, float(Q_Of(form, 1, 0, 1))};
    Slot(38) = 0.05f;
    // Along the axis: c = 1; the sine form gives no shift.
    Derivative_Row d{};
    EXPECT_NEAR(Shift(2, 0, 2, 0.3f, &d), 0.05f, 1e-7f);
    EXPECT_NEAR(d[0], 1.0f, 1e-6f);
    Phase1().ModS = -1;
    EXPECT_NEAR(Shift(2, 0, 2, 0.3f), 0.0f, 2e-5f);
    // An oblique reflection, its angle to the axis from the reciprocal vectors of the cell.
    const double g[3] = {1 / 4.0, -2 / 5.0, 1 / 6.0}, v[3] = {1 / 4.0, 0, 1 / 6.0};
    const double c = std::fabs(g[0] * v[0] + g[2] * v[2]) /
                     std::sqrt((g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) * (v[0] * v[0] + v[2] * v[2]));
    Phase1().ModS = 1;
    EXPECT_NEAR(Shift(1, -2, 1, 0.3f, &d), 0.05 * c, 1e-7);
    EXPECT_NEAR(d[0], c, 1e-6);
    Phase1().ModS = -1;
    EXPECT_NEAR(Shift(1, -2, 1, 0.3f, &d), 0.05 * std::sqrt(1 - c * c), 1e-7);
    // An axis never given (all zero) keeps the shift finite.
    Phase1().Shift_Axis = {};
    for (const int mods : {1, -1}) {
        Phase1().ModS = mods;
        EXPECT_TRUE(std::isfinite(Shift(1, -2, 1, 0.3f))) << mods;
    }
}

TEST_F(Shift_Test, StructureFactorPhaseModel) {
    Phase1().ModS = 2;
    Slot(38) = 0.02f;
    EXPECT_EQ(Shift(1, 1, 1, 0.3f), 0.0f);  // FHASEN not filled: no shift
    Reflection_Arrays.FHASEN(0, 0) = 1.25f;
    const double q = Q_Of(form, 1, 1, 1), s2 = q * 1.5406 * 1.5406 / 4;
    const double tan_theta = std::sqrt(s2 / (1 - s2));
    Derivative_Row d{};
    EXPECT_NEAR(Shift(1, 1, 1, 0.3f, &d), 0.02 * tan_theta * 1.25, 1e-7);
    EXPECT_NEAR(d[0], tan_theta * 1.25, 1e-6);
}

TEST_F(Shift_Test, OrthorhombicQuarticTermOnAnAxialReflection) {
    Phase1().ModS = 103;
    Slot(70) = 0.7f;  // D4_400, the first fourth-order coefficient
    const float tan_theta = 0.25f;
    const double q = Q_Of(form, 3, 0, 0);
    Derivative_Row d{};
    EXPECT_NEAR(Shift(3, 0, 0, tan_theta, &d), 0.02 * tan_theta / q * 0.7 * 81, 1e-5);
    EXPECT_NEAR(d[6], 0.02 * tan_theta * 81 / q, 1e-5);
    for (int j = 0; j < 21; ++j)
        if (j != 0 && j != 6) {
            EXPECT_EQ(d[std::size_t(j)], 0.0f) << j;
        }
    EXPECT_NEAR(d[0], 0.02 * tan_theta * 9 / q, 1e-6);  // D2_200's monomial h^2
}

TEST_F(Shift_Test, QuarticFormsAreInvariantUnderTheLaueGroup) {
    struct Case { int mods; const char* symbol; std::array<float, 6> cell; };
    const Case cases[] = {
        {101, "P -1", {5.1f, 6.3f, 7.7f, 82.0f, 101.0f, 95.0f}},
        {102, "P 1 2/m 1", {5.1f, 6.3f, 7.7f, 90.0f, 103.0f, 90.0f}},
        {-102, "P 1 1 2/m", {5.1f, 6.3f, 7.7f, 90.0f, 90.0f, 97.0f}},
        {103, "P m m m", {5.1f, 6.3f, 7.7f, 90.0f, 90.0f, 90.0f}},
        {104, "P 4/m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 90.0f}},
        {105, "P 4/m m m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 90.0f}},
        {106, "R -3", {5.1f, 5.1f, 13.7f, 90.0f, 90.0f, 120.0f}},
        {107, "R -3 m", {5.1f, 5.1f, 13.7f, 90.0f, 90.0f, 120.0f}},
        {108, "P -3", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {109, "P -3 m 1", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {110, "P -3 1 m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {111, "P 6/m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {112, "P 6/m m m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
        {113, "P m -3", {6.2f, 6.2f, 6.2f, 90.0f, 90.0f, 90.0f}},
        {114, "P m -3 m", {6.2f, 6.2f, 6.2f, 90.0f, 90.0f, 90.0f}},
    };
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const Case& c : cases) {
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.symbol, group);
        ASSERT_GT(group.Multiplicity, 0);
        form = Set_Cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        Phase1().ModS = c.mods;
        for (int s = 64; s <= 84; ++s) Slot(s) = u(rng);
        for (const auto& hkl : {std::array<int, 3>{3, 1, 2}, {1, -2, 4}}) {
            const float ref = Shift(float(hkl[0]), float(hkl[1]), float(hkl[2]), 0.3f);
            EXPECT_NE(ref, 0.0f);
            for (const auto& op : group.SYMOP) {
                std::array<int, 3> e{};
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) e[std::size_t(j)] += hkl[std::size_t(i)] * op.Rotation[std::size_t(i)][std::size_t(j)];
                EXPECT_NEAR(Shift(float(e[0]), float(e[1]), float(e[2]), 0.3f), ref, 2e-5f * std::fabs(ref)) << c.mods;
            }
        }
        // The shift is linear in its coefficients: each derivative entry is the shift of that
        // coefficient alone at 1.
        Derivative_Row d{};
        const float total = Shift(3, 1, 2, 0.3f, &d);
        double sum = 0;
        for (int j = 1; j <= 21; ++j) sum += d[std::size_t(j - 1)] * Slot(63 + j);
        EXPECT_NEAR(sum, total, 1e-5 * std::fabs(total)) << c.mods;
    }
}

TEST_F(Shift_Test, SelectiveConditions) {
    Phase1().ModS = -2;
    Phase1().Shift_Conditions[0] = {1, 0, 0, 2, 0};  // even h
    Phase1().Shift_Conditions[1] = {0, 0, 0, 0, 0};  // every reflection, when tried
    Slot(64) = 0.4f, Slot(65) = 0.9f;
    const float g = 0.3f;
    const auto b = [&](float h, float k, float l) { return 2.0 * g / Q_Of(form, h, k, l) * 0.01; };
    Derivative_Row d{};
    EXPECT_NEAR(Shift(2, 1, 1, g, &d), b(2, 1, 1) * 0.4, 1e-7);
    EXPECT_NEAR(d[0], b(2, 1, 1), 1e-7);
    EXPECT_EQ(d[1], 0.0f);
    // m = 0 with n4 not equal to n5: no shift, and the second condition is not tried.
    EXPECT_EQ(Shift(0, 1, 1, g, &d), 0.0f);
    EXPECT_EQ(d[1], 0.0f);
    // h odd fails the first condition; the second has n4 = n5 and m = 0.
    EXPECT_NEAR(Shift(1, 1, 1, g, &d), b(1, 1, 1) * 0.9, 1e-7);
    EXPECT_NEAR(d[1], b(1, 1, 1), 1e-7);
    // With both conditions subtracted, none is tried.
    Phase1().Shift_General_Count = 2;
    EXPECT_EQ(Shift(2, 1, 1, g), 0.0f);
}

TEST_F(Shift_Test, KindFactorByPattern) {
    Phase1().ModS = 113;
    Slot(64) = 1.0f;  // D2_200 with h^2 + k^2 + l^2
    form = Set_Cell(4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    const float q = 3.0f / 16.0f, g = 0.6f;
    Pattern().Dtt1_Effective = 4000.0f;
    struct Case { int uni; float b; };
    for (const Case c : {Case{0, 2 * g / q * 0.01f}, Case{1, -0.01f * g * 4000.0f / q}, Case{2, 0.005f * 4000.0f / g}, Case{10, 0.0f}}) {
        Pattern().Uni = c.uni;
        EXPECT_NEAR(Shift(1, 1, 1, g), c.b * 3.0f, 1e-5f * std::fabs(c.b * 3.0f)) << c.uni;
    }
}

}  // namespace
