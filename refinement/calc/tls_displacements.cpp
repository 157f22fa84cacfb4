// TLS displacement tensor, its reciprocal form and the exponent's TLS derivatives.
#include "refinement/calc/tls_displacements.hpp"

#include <cstddef>

namespace Refinement_Calc {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

namespace {

Real33 Symmetric(const std::array<float, 6>& v) {
    return {{{v[0], v[3], v[4]}, {v[3], v[1], v[5]}, {v[4], v[5], v[2]}}};
}

}  // namespace

Real33 TLS_Displacement_Tensor(const Real3& r, const std::array<float, 6>& T, const std::array<float, 6>& L,
                               const std::array<float, 9>& S) {
    const float x = r[0], y = r[1], z = r[2];
    const Real33 A{{{0.0f, z, -y}, {-z, 0.0f, x}, {y, -x, 0.0f}}};
    const Real33 Lm = Symmetric(L);
    const Real33 Sm{{{S[0], S[3], S[4]}, {S[6], S[1], S[5]}, {S[7], S[8], S[2]}}};
    Real33 U = Symmetric(T);
    Real33 AL{}, AS{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) {
                AL[i][j] += A[i][k] * Lm[k][j];
                AS[i][j] += A[i][k] * Sm[k][j];
            }
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float alat = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) alat += AL[i][k] * A[j][k];
            // (S^T A^T)(i,j) = (A S)(j,i)
            U[i][j] += alat + AS[i][j] + AS[j][i];
        }
    return U;
}

Real33 TLS_Reciprocal_Tensor(const Real33& U, const Real33& N) {
    Real33 NU{}, B{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) NU[i][j] += N[i][k] * U[k][j];
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) B[i][j] += NU[i][k] * N[j][k];
    return B;
}

std::array<float, 6> TLS_Betas(const Real33& B) {
    const auto beta = [](float b) { return float(Two_Pi_Squared * double(b)); };
    return {beta(B[0][0]), beta(B[1][1]), beta(B[2][2]), beta(B[0][1]), beta(B[0][2]), beta(B[1][2])};
}

float TLS_Exponent(const Real33& B, const std::array<float, 3>& h) {
    const float q = B[0][0] * h[0] * h[0] + B[1][1] * h[1] * h[1] + B[2][2] * h[2] * h[2] +
                    (B[0][1] + B[1][0]) * h[0] * h[1] + (B[0][2] + B[2][0]) * h[0] * h[2] +
                    (B[1][2] + B[2][1]) * h[1] * h[2];
    return float(Two_Pi_Squared * double(q));
}

void TLS_Exponent_Derivatives(const std::array<float, 3>& h, const Real33& N, float x, float y, float z,
                              std::array<float, TLS_Parameter_Count>& d) {
    const float pi2 = 9.869604f;
    const float p2 = 2.0f * pi2, p4 = 4.0f * pi2;
    // s = N^T h': the Cartesian reciprocal vector (N is upper triangular for the phases' cells,
    // the full product keeps any frame right).
    const float s1 = N[0][0] * h[0] + N[1][0] * h[1] + N[2][0] * h[2];
    const float s2 = N[0][1] * h[0] + N[1][1] * h[1] + N[2][1] * h[2];
    const float s3 = N[0][2] * h[0] + N[1][2] * h[1] + N[2][2] * h[2];
    // a = r x s = A^T s
    const float a1 = y * s3 - z * s2, a2 = z * s1 - x * s3, a3 = x * s2 - y * s1;

    d[0] = -p2 * s1 * s1;
    d[1] = -p2 * s2 * s2;
    d[2] = -p2 * s3 * s3;
    d[3] = -p4 * s1 * s2;
    d[4] = -p4 * s1 * s3;
    d[5] = -p4 * s2 * s3;

    d[6] = -p2 * a1 * a1;
    d[7] = -p2 * a2 * a2;
    d[8] = -p2 * a3 * a3;
    d[9] = -p4 * a1 * a2;
    d[10] = -p4 * a1 * a3;
    d[11] = -p4 * a2 * a3;

    // G(i,j) = -4 pi^2 a_i s_j: the derivative for element S(i,j) of a free matrix. S22 follows
    // S11 and S33 (S22 = -(S11 + S33)), so parameters 13 and 15 carry -G(2,2) and 14 none.
    const float g22 = -p4 * a2 * s2;
    d[12] = -p4 * a1 * s1 - g22;
    d[13] = 0.0f;
    d[14] = -p4 * a3 * s3 - g22;
    d[15] = -p4 * a1 * s2;
    d[16] = -p4 * a1 * s3;
    d[17] = -p4 * a2 * s3;
    d[18] = -p4 * a2 * s1;
    d[19] = -p4 * a3 * s1;
    d[20] = -p4 * a3 * s2;
}

}  // namespace Refinement_Calc
