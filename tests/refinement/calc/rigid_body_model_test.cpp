// The rigid-body group model: atoms placed from a group's origin, angles and internal
// coordinates against positions built another way (the Euler rotation as a product of
// axis-angle rotations by Rodrigues' formula, in double precision, and the fractional
// coordinates from the cell's own formula); the derivative matrices against central
// differences; the label rule and the atomic-mass table.
#include "refinement/calc/rigid_body_model.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace {

using namespace Refinement_Calc;
using Refinement_Model::Real3;
using Refinement_Model::Real33;
using D3 = std::array<double, 3>;
using D33 = std::array<D3, 3>;

// Rotation by angle a about the unit axis n: cos a I + sin a [n]x + (1 - cos a) n n^T.
D33 Rodrigues(const D3& n, double a) {
    const double c = std::cos(a), s = std::sin(a);
    const D33 k{{{0.0, -n[2], n[1]}, {n[2], 0.0, -n[0]}, {-n[1], n[0], 0.0}}};
    D33 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + s * k[i][j] + (1.0 - c) * n[i] * n[j];
    return r;
}

D33 Mul(const D33& a, const D33& b) {
    D33 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

D3 Apply(const D33& a, const D3& v) {
    return {a[0][0] * v[0] + a[0][1] * v[1] + a[0][2] * v[2], a[1][0] * v[0] + a[1][1] * v[1] + a[1][2] * v[2],
            a[2][0] * v[0] + a[2][1] * v[1] + a[2][2] * v[2]};
}

// Fractional coordinates of a Cartesian vector in a triclinic cell whose a axis lies along x
// and b in the xy plane: solve r = x a + y b + z c by back substitution.
D3 Fractional(const std::array<double, 6>& cell, const D3& r) {
    const double d = std::numbers::pi / 180.0;
    const double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d),
                 sg = std::sin(cell[5] * d);
    const D3 a{cell[0], 0.0, 0.0};
    const D3 b{cell[1] * cg, cell[1] * sg, 0.0};
    const double cx = cell[2] * cb, cy = cell[2] * (ca - cb * cg) / sg;
    const D3 c{cx, cy, std::sqrt(cell[2] * cell[2] - cx * cx - cy * cy)};
    const double z = r[2] / c[2];
    const double y = (r[1] - z * c[1]) / b[1];
    const double x = (r[0] - y * b[0] - z * c[0]) / a[0];
    return {x, y, z};
}

// The phase's Orth_Cr matrix for the same cell, from its columns (the images of the axes).
Real33 Orth_Cr(const std::array<double, 6>& cell) {
    Real33 n{};
    for (int j = 0; j < 3; ++j) {
        D3 e{};
        e[std::size_t(j)] = 1.0;
        const D3 col = Fractional(cell, e);
        for (int i = 0; i < 3; ++i) n[std::size_t(i)][std::size_t(j)] = float(col[std::size_t(i)]);
    }
    return n;
}

TEST(Rigid_Body_Group_Model, PlacedAtomsAgreeWithAnIndependentConstruction) {
    const std::array<double, 6> cell{7.1, 9.3, 11.7, 84.0, 101.5, 96.2};
    const Real33 N = Orth_Cr(cell);
    struct Orientation {
        float theta, phi, chi;
    };
    const Orientation cases[] = {{0.0f, 0.0f, 0.0f}, {0.7f, -1.9f, 2.4f}, {3.0f, 0.4f, -0.8f}, {1.5708f, 3.1f, 0.0f}};
    // Internal coordinates (r, theta, phi) of a few atoms, Angstrom and radians.
    const std::array<float, 3> atoms[] = {{0.0f, 0.0f, 0.0f}, {1.4f, 1.5708f, 0.0f}, {1.39f, 1.2f, 2.09f},
                                          {2.43f, 0.3f, -2.5f}, {1.09f, 2.9f, 4.0f}};
    for (const Orientation& o : cases) {
        Rigid_Body_Group g;
        g.Theta = o.theta;
        g.Phi = o.phi;
        g.Chi = o.chi;
        g.Group_Origin = {0.125f, -0.3f, 0.71f};
        Set_Group_Rotations(g);
        const D33 R = Mul(Mul(Rodrigues({0, 0, 1}, o.phi), Rodrigues({0, 1, 0}, o.theta)), Rodrigues({0, 0, 1}, o.chi));
        for (const auto& a : atoms) {
            const double r = a[0], t = a[1], f = a[2];
            const D3 v{r * std::sin(t) * std::cos(f), r * std::sin(t) * std::sin(f), r * std::cos(t)};
            const D3 c = Apply(R, v);
            const D3 fr = Fractional(cell, c);
            const Real3 offset = Group_Cartesian_Offset(g, a[0], a[1], a[2]);
            const Real3 x = Group_Fractional_Position(g, N, offset);
            // The whole rotation applied to the unrotated internal vector gives the same.
            const Real3 u = Internal_Vector(a[0], a[1], a[2]);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(offset[i], c[i], 2e-6 * (1.0 + r)) << o.theta << " " << i;
                EXPECT_NEAR(x[i], g.Group_Origin[i] + fr[i], 2e-6) << o.theta << " " << i;
                const float m = g.Rotation_Matrix[i][0] * u[0] + g.Rotation_Matrix[i][1] * u[1] +
                                g.Rotation_Matrix[i][2] * u[2];
                EXPECT_NEAR(m, c[i], 2e-6 * (1.0 + r));
            }
        }
        // Rotation_Theta_Phi row by row as written out for the model, and Rotation_Chi = Rz(Chi).
        const float ct = std::cos(o.theta), st = std::sin(o.theta), cp = std::cos(o.phi), sp = std::sin(o.phi);
        const Real33 tp{{{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0.0f, ct}}};
        const Real33 rc{{{std::cos(o.chi), -std::sin(o.chi), 0.0f}, {std::sin(o.chi), std::cos(o.chi), 0.0f}, {0.0f, 0.0f, 1.0f}}};
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                EXPECT_NEAR(g.Rotation_Theta_Phi[i][j], tp[i][j], 1e-6);
                EXPECT_NEAR(g.Rotation_Chi[i][j], rc[i][j], 1e-6);
            }
    }
}

TEST(Rigid_Body_Group_Model, DerivativeMatricesAgreeWithCentralDifferences) {
    const double h = 1e-3;
    const double angles[3] = {0.83, -2.2, 1.1};  // Theta, Phi, Chi
    auto matrix = [](double t, double p, double c) {
        return Mul(Mul(Rodrigues({0, 0, 1}, p), Rodrigues({0, 1, 0}, t)), Rodrigues({0, 0, 1}, c));
    };
    Rigid_Body_Group g;
    g.Theta = float(angles[0]);
    g.Phi = float(angles[1]);
    g.Chi = float(angles[2]);
    Set_Group_Rotations(g);
    const Real33* analytic[3] = {&g.dRotation_dTheta, &g.dRotation_dPhi, &g.dRotation_dChi};
    for (int k = 0; k < 3; ++k) {
        double up[3] = {angles[0], angles[1], angles[2]}, down[3] = {angles[0], angles[1], angles[2]};
        up[k] += h;
        down[k] -= h;
        const D33 a = matrix(up[0], up[1], up[2]), b = matrix(down[0], down[1], down[2]);
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                EXPECT_NEAR((*analytic[k])[i][j], (a[i][j] - b[i][j]) / (2 * h), 1e-5) << k << " " << i << j;
    }
}

TEST(Rigid_Body_Group_Model, LabelRule) {
    const struct {
        const char* label;
        const char* prefix;
        int number;
        bool ok;
    } cases[] = {
        {"O", "O", 0, true},     {"Cl", "Cl", 0, true},   {"C1", "C", 1, true},   {"C12", "C", 12, true},
        {"ABC1", "AB", 1, true}, {"O2", "O", 2, true},    {"Fe0", "Fe", 0, true}, {"C1A", "C", 0, false},
        {"1", "", 1, true},      {"Oxygen", "Ox", 0, true}, {"OA01", "OA", 1, true}, {"O0X", "O", 0, false},
    };
    for (const auto& c : cases) {
        std::string prefix = "??";
        int number = -1;
        EXPECT_EQ(Split_Atom_Label(c.label, prefix, number), c.ok) << c.label;
        EXPECT_EQ(prefix, c.prefix) << c.label;
        EXPECT_EQ(number, c.number) << c.label;
    }
}

TEST(Rigid_Body_Group_Model, AtomicMasses) {
    const struct {
        const char* symbol;
        const char* upper;
        float mass;
        bool missing;
    } cases[] = {
        {"fe", "FE", 55.85f, false}, {"C ", "C ", 12.01f, false}, {"c", "C", 12.01f, false},
        {"Lr", "LR", 260.0f, false}, {"H", "H", 1.0f, false},     {"He", "HE", 0.0f, true},
        {"NE", "NE", 0.0f, true},    {"O2", "O2", 0.0f, true},    {"XX", "XX", 0.0f, true},
        {"i", "I", 126.9f, false},
    };
    for (const auto& c : cases) {
        std::string symbol = c.symbol;
        float mass = -1.0f;
        bool missing = !c.missing;
        Atomic_Mass_Of_Symbol(symbol, mass, missing);
        EXPECT_EQ(symbol, c.upper) << c.symbol;
        EXPECT_EQ(missing, c.missing) << c.symbol;
        EXPECT_FLOAT_EQ(mass, c.mass) << c.symbol;
    }
    // 98 distinct symbols, none of them a noble gas, each found with its own mass.
    std::set<std::string> seen;
    for (const Atomic_Mass_Entry& e : Atomic_Mass_Table) {
        seen.insert(std::string(e.Symbol));
        std::string s(e.Symbol);
        float mass = 0.0f;
        bool missing = true;
        Atomic_Mass_Of_Symbol(s, mass, missing);
        EXPECT_FALSE(missing) << e.Symbol;
        EXPECT_EQ(mass, e.Mass) << e.Symbol;
    }
    EXPECT_EQ(seen.size(), 98u);
    for (const char* gas : {"HE", "NE", "AR", "KR", "XE", "RN"}) EXPECT_EQ(seen.count(gas), 0u) << gas;
}

}  // namespace
