// TLS displacements against independent constructions: U against the second moments of small
// rigid motions (exact rotations of the atom's position, sampled so that their covariance is
// the given T, L, S), the betas and the exponent against the Cartesian reciprocal vectors of
// the cell built by cross products, and the exponent's 21 derivatives against central
// differences of the exponent formed in double precision with the set-up's S22 rule.
#include "refinement/calc/tls_displacements.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "library/crystal/unit_cell_type.hpp"

namespace {

using namespace Refinement_Calc;
using Refinement_Model::Real3;
using Refinement_Model::Real33;
using D3 = std::array<double, 3>;
using D33 = std::array<D3, 3>;

D3 Cross(const D3& a, const D3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Rotation by the vector w (angle |w|, axis w/|w|), Rodrigues' formula, applied to r.
D3 Rotate(const D3& w, const D3& r) {
    const double angle = std::sqrt(Dot(w, w));
    if (angle == 0.0) return r;
    const D3 k{w[0] / angle, w[1] / angle, w[2] / angle};
    const D3 kr = Cross(k, r);
    const double kd = Dot(k, r), c = std::cos(angle), s = std::sin(angle);
    D3 out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = r[i] * c + kr[i] * s + k[i] * kd * (1.0 - c);
    return out;
}

// T, L and S packed as the group keeps them.
struct Tls {
    std::array<float, 6> T{}, L{};
    std::array<float, 9> S{};
};

// The covariance of (lambda, t) is C C^T for this lower-triangular C (positive definite);
// L = <lambda lambda^T>, T = <t t^T>, S = <lambda t^T>.
constexpr double C[6][6] = {
    {0.06, 0, 0, 0, 0, 0},          {0.01, 0.05, 0, 0, 0, 0},          {-0.02, 0.015, 0.07, 0, 0, 0},
    {0.03, -0.02, 0.01, 0.12, 0, 0}, {-0.01, 0.04, 0.02, 0.03, 0.15, 0}, {0.02, 0.01, -0.03, -0.02, 0.04, 0.10},
};

double Sigma(int i, int j) {
    double s = 0.0;
    for (int k = 0; k < 6; ++k) s += C[i][k] * C[j][k];
    return s;
}

Tls Tls_From_Covariance() {
    Tls g;
    const int sym[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
    for (int n = 0; n < 6; ++n) {
        g.L[std::size_t(n)] = float(Sigma(sym[n][0], sym[n][1]));
        g.T[std::size_t(n)] = float(Sigma(3 + sym[n][0], 3 + sym[n][1]));
    }
    const int full[9][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 1}};
    for (int n = 0; n < 9; ++n) g.S[std::size_t(n)] = float(Sigma(full[n][0], 3 + full[n][1]));
    return g;
}

TEST(TLS_Displacements, TensorIsTheCovarianceOfSmallRigidMotions) {
    const Tls g = Tls_From_Covariance();
    const double eps = 1.0e-3;
    const D3 positions[] = {{1.2, -0.7, 2.1}, {-2.5, 0.4, 0.3}, {0.0, 0.0, 0.0}, {0.8, 3.1, -1.6}};
    for (const D3& r : positions) {
        // Samples +-eps c_k (columns of C), each with weight 1/2: covariance eps^2 C C^T; the
        // terms of the rotation beyond first order cancel between a sample and its opposite.
        D33 u2{};
        for (int k = 0; k < 6; ++k)
            for (double sign : {1.0, -1.0}) {
                const D3 w{sign * eps * C[0][k], sign * eps * C[1][k], sign * eps * C[2][k]};
                const D3 t{sign * eps * C[3][k], sign * eps * C[4][k], sign * eps * C[5][k]};
                const D3 moved = Rotate(w, r);
                D3 u{};
                for (std::size_t i = 0; i < 3; ++i) u[i] = moved[i] - r[i] + t[i];
                for (std::size_t i = 0; i < 3; ++i)
                    for (std::size_t j = 0; j < 3; ++j) u2[i][j] += 0.5 * u[i] * u[j] / (eps * eps);
            }
        const Real33 U = TLS_Displacement_Tensor({float(r[0]), float(r[1]), float(r[2])}, g.T, g.L, g.S);
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(U[i][j], u2[i][j], 2.0e-6) << r[0] << " " << i << j;
    }
}

TEST(TLS_Displacements, TensorTermsTakenApart) {
    // T alone (L = S = 0), an atom at the centre (T only), and S not symmetrised: S12 and S21
    // enter U differently.
    Tls g;
    g.T = {2.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    const Real33 two = TLS_Displacement_Tensor({1.0f, -2.0f, 3.0f}, g.T, g.L, g.S);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(two[i][j], i == j ? 2.0f : 0.0f);

    const Tls full = Tls_From_Covariance();
    const Real33 centre = TLS_Displacement_Tensor({0.0f, 0.0f, 0.0f}, full.T, full.L, full.S);
    EXPECT_EQ(centre[0][1], full.T[3]);
    EXPECT_EQ(centre[2][2], full.T[2]);

    Tls a, b;
    a.S[3] = 0.01f;  // S12
    b.S[6] = 0.01f;  // S21
    const Real3 r{0.5f, 1.5f, 2.5f};
    const Real33 ua = TLS_Displacement_Tensor(r, a.T, a.L, a.S), ub = TLS_Displacement_Tensor(r, b.T, b.L, b.S);
    // U11 = ... + 2 (z S21 - y S31); U22 = ... + 2 (x S32 - z S12)
    EXPECT_FLOAT_EQ(ua[0][0], 0.0f);
    EXPECT_FLOAT_EQ(ub[0][0], 2.0f * 2.5f * 0.01f);
    EXPECT_FLOAT_EQ(ua[1][1], -2.0f * 2.5f * 0.01f);
    EXPECT_FLOAT_EQ(ub[1][1], 0.0f);
}

struct Cell_Case {
    float a, b, c, alpha, beta, gamma;
};

// Cartesian reciprocal vectors a*, b*, c* of the cell by cross products of its axes.
std::array<D3, 3> Reciprocal_Vectors(const LTMD_Unit_Cell::Cell_Type& cell) {
    std::array<D3, 3> axis{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) axis[j][i] = cell.Cr_Orth_cel[i][j];
    const double volume = Dot(axis[0], Cross(axis[1], axis[2]));
    std::array<D3, 3> star{Cross(axis[1], axis[2]), Cross(axis[2], axis[0]), Cross(axis[0], axis[1])};
    for (D3& v : star)
        for (double& x : v) x /= volume;
    return star;
}

Real33 Orth_Cr(const LTMD_Unit_Cell::Cell_Type& cell) {
    Real33 n{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) n[i][j] = cell.Orth_Cr_cel[i][j];
    return n;
}

TEST(TLS_Displacements, BetasAndExponentFollowTheReciprocalVectors) {
    const Cell_Case cells[] = {{5.1f, 7.3f, 9.2f, 90.0f, 104.5f, 90.0f},
                               {6.2f, 7.1f, 8.3f, 82.0f, 97.0f, 111.0f},
                               {4.0f, 4.0f, 6.5f, 90.0f, 90.0f, 120.0f}};
    const Tls g = Tls_From_Covariance();
    const Real3 r{1.1f, -0.6f, 1.9f};
    const Real33 U = TLS_Displacement_Tensor(r, g.T, g.L, g.S);
    for (const Cell_Case& cc : cells) {
        LTMD_Unit_Cell::Cell_Type cell;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({cc.a, cc.b, cc.c}, {cc.alpha, cc.beta, cc.gamma}, cell, "A");
        const auto star = Reciprocal_Vectors(cell);
        const Real33 B = TLS_Reciprocal_Tensor(U, Orth_Cr(cell));
        const std::array<float, 6> beta = TLS_Betas(B);
        // beta_ij = 2 pi^2 a*_i . U . a*_j
        const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
        for (int n = 0; n < 6; ++n) {
            const D3& ai = star[std::size_t(pair[n][0])];
            const D3& aj = star[std::size_t(pair[n][1])];
            double v = 0.0;
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) v += ai[i] * double(U[i][j]) * aj[j];
            EXPECT_NEAR(beta[std::size_t(n)], Two_Pi_Squared * v, 1.0e-6) << cc.gamma << " beta " << n;
        }
        // Q = 2 pi^2 s^T U s with s = h a* + k b* + l c*
        const std::array<float, 3> hs[] = {{1, 2, 3}, {-2, 0, 5}, {3, -4, 1}};
        for (const auto& h : hs) {
            D3 s{};
            for (std::size_t m = 0; m < 3; ++m)
                for (std::size_t i = 0; i < 3; ++i) s[i] += double(h[m]) * star[m][i];
            double q = 0.0;
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) q += s[i] * double(U[i][j]) * s[j];
            EXPECT_NEAR(TLS_Exponent(B, h), Two_Pi_Squared * q, 1.0e-5 * (1.0 + Two_Pi_Squared * q));
        }
        // The output's principal-axis analysis goes back with U_C = A (beta / 2 pi^2) A^T.
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                double back = 0.0;
                for (std::size_t k = 0; k < 3; ++k)
                    for (std::size_t l = 0; l < 3; ++l) back += cell.Cr_Orth_cel[i][k] * B[k][l] * cell.Cr_Orth_cel[j][l];
                EXPECT_NEAR(back, U[i][j], 1.0e-6);
            }
    }
    // T = 2 I in an orthogonal cell: betas 2 pi^2 2 / a^2 ..., no cross terms (up to the cell's
    // cos 90); h = 0 gives 0.
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 5.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, cell, "A");
    Tls two;
    two.T = {2.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    const Real33 B = TLS_Reciprocal_Tensor(TLS_Displacement_Tensor(r, two.T, two.L, two.S), Orth_Cr(cell));
    const std::array<float, 6> beta = TLS_Betas(B);
    EXPECT_FLOAT_EQ(beta[0], float(Two_Pi_Squared * 2.0 / 16.0));
    EXPECT_FLOAT_EQ(beta[1], float(Two_Pi_Squared * 2.0 / 25.0));
    EXPECT_FLOAT_EQ(beta[2], float(Two_Pi_Squared * 2.0 / 64.0));
    EXPECT_NEAR(beta[3], 0.0f, 1.0e-7f);
    EXPECT_NEAR(beta[4], 0.0f, 1.0e-7f);
    EXPECT_NEAR(beta[5], 0.0f, 1.0e-7f);
    EXPECT_EQ(TLS_Exponent(B, {0.0f, 0.0f, 0.0f}), 0.0f);
}

// E = -2 pi^2 s^T U s in double, from the 21 parameters as the set-up turns them into the
// group's tensors (S22 replaced by -(S11 + S33)), with s = h a* + k b* + l c*.
double Exponent_Of_Parameters(const std::array<double, 21>& p, const D3& r, const D3& s) {
    const D33 T{{{p[0], p[3], p[4]}, {p[3], p[1], p[5]}, {p[4], p[5], p[2]}}};
    const D33 L{{{p[6], p[9], p[10]}, {p[9], p[7], p[11]}, {p[10], p[11], p[8]}}};
    const double s22 = -(p[12] + p[14]);
    const D33 S{{{p[12], p[15], p[16]}, {p[18], s22, p[17]}, {p[19], p[20], p[14]}}};
    // t + lambda x r is linear in (lambda, t): U = <u u^T> term by term
    // (s . u) = s . t + s . (lambda x r) = s . t + lambda . (r x s)
    const D3 a = Cross(r, s);
    double q = 0.0;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) q += s[i] * T[i][j] * s[j] + a[i] * L[i][j] * a[j] + 2.0 * a[i] * S[i][j] * s[j];
    return -Two_Pi_Squared * q;
}

TEST(TLS_Displacements, DerivativesAgreeWithCentralDifferences) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({6.2f, 7.1f, 8.3f}, {82.0f, 97.0f, 111.0f}, cell, "A");
    const auto star = Reciprocal_Vectors(cell);
    const Real33 N = Orth_Cr(cell);
    const Tls g = Tls_From_Covariance();
    std::array<double, 21> base{};
    for (std::size_t k = 0; k < 6; ++k) base[k] = g.T[k], base[6 + k] = g.L[k];
    for (std::size_t k = 0; k < 9; ++k) base[12 + k] = g.S[k];

    struct Case {
        std::array<float, 3> h;
        D3 r;
    };
    const Case cases[] = {{{1, 2, 3}, {1.2, -0.7, 2.1}},
                          {{-3, 1, 2}, {-2.5, 0.4, 0.3}},
                          {{2, -1, 4}, {0.0, 0.0, 0.0}},  // on the centre: T only
                          {{0, 0, 0}, {0.8, 3.1, -1.6}}};  // h = 0: nothing
    for (const Case& c : cases) {
        D3 s{};
        for (std::size_t m = 0; m < 3; ++m)
            for (std::size_t i = 0; i < 3; ++i) s[i] += double(c.h[m]) * star[m][i];
        std::array<float, 21> d{};
        TLS_Exponent_Derivatives(c.h, N, float(c.r[0]), float(c.r[1]), float(c.r[2]), d);
        for (std::size_t k = 0; k < 21; ++k) {
            const double step = 1.0e-4;
            std::array<double, 21> up = base, down = base;
            up[k] += step;
            down[k] -= step;
            const double numeric =
                (Exponent_Of_Parameters(up, c.r, s) - Exponent_Of_Parameters(down, c.r, s)) / (2.0 * step);
            EXPECT_NEAR(d[k], numeric, 2.0e-4 * (1.0 + std::fabs(numeric))) << "h " << c.h[0] << " parameter " << k + 1;
        }
        const bool centre = c.r[0] == 0.0 && c.r[1] == 0.0 && c.r[2] == 0.0;
        const bool no_h = c.h[0] == 0.0f && c.h[1] == 0.0f && c.h[2] == 0.0f;
        for (std::size_t k = 0; k < 21; ++k) {
            if (no_h || (centre && k >= 6)) {
                EXPECT_EQ(d[k], 0.0f) << k + 1;
            }
        }
        EXPECT_EQ(d[13], 0.0f);  // S22 follows S11 and S33
    }
}

}  // namespace
