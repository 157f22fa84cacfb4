// Cartesian components of lattice vectors and conversions of displacement tensors.
#include <cmath>
#include <string_view>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Unit_Cell {

namespace {

// 2 pi^2 and 8 pi^2, from beta_ij = 2 pi^2 U_ij a*_i a*_j and B = 8 pi^2 U. Their ratio of 4 is
// the factor between beta and B in Beta_From_B and B_From_Beta.
constexpr float Two_Pi_Squared = 19.739208f;
constexpr float Eight_Pi_Squared = 78.95683f;

// (i, j) index pairs of the six tensor components.
constexpr int Pair_I[6] = {0, 1, 2, 0, 0, 1};
// Read together with Pair_I: the order is 11, 22, 33, 12, 13, 23, so k = 4 is the pair (0, 2).
// Equivalent_Isotropic_U counts on the same order without using these tables.
constexpr int Pair_J[6] = {0, 1, 2, 1, 2, 2};

// a*_i a*_j, the diagonal terms taken from GR.
float reciprocal_product(const Cell_Type& cell, int k) {
    const int i = Pair_I[k], j = Pair_J[k];
    // Off the diagonal GR also holds the cosine of a reciprocal angle, which these conversions
    // must not contain, so the two lengths are multiplied instead.
    return i == j ? cell.GR[i][i] : cell.RLengths[i] * cell.RLengths[j];
}

}  // namespace

Vec3<float> Cartesian_Components(std::string_view mode, const Vec3<float>& v, const Cell_Type& cell) {
    const std::string_view m = LTMD_Text_Utilities::Trim_Right(mode);
    if (m == "D" || m == "d") return detail::mat_vec(cell.Cr_Orth_cel, v);
    // GR turns reciprocal components into direct ones, which Cr_Orth_cel then takes; "BLD" goes
    // the other way, through GD to the reciprocal components that BL_M expects.
    if (m == "R" || m == "r") return detail::mat_vec(cell.Cr_Orth_cel, detail::mat_vec(cell.GR, v));
    if (m == "BL" || m == "bl") return detail::mat_vec(cell.BL_M, v);
    if (m == "BLD" || m == "bld") return detail::mat_vec(cell.BL_M, detail::mat_vec(cell.GD, v));
    // Any other mode, a mixed-case "Bl" included, gives the zero vector and sets no error.
    return {};
}

Vec3<float> Cartesian_Unit_Components(std::string_view mode, const Vec3<float>& v, const Cell_Type& cell) {
    Vec3<float> r = Cartesian_Components(mode, v, cell);
    const float length = detail::norm(r);
    // A zero vector, also the one from an unknown mode, is returned as it is rather than divided
    // by 0.
    if (length > 0.0f)
        for (float& x : r) x /= length;
    return r;
}

Tensor6 Beta_From_B(const Tensor6& b, const Cell_Type& cell) {
    Tensor6 r{};
    // With a* = 0.25 on each axis, B_11 = 2 gives 0.25 * 2 * 0.0625 = 0.03125.
    for (int k = 0; k < 6; ++k) r[k] = 0.25f * b[k] * reciprocal_product(cell, k);
    return r;
}

Tensor6 B_From_Beta(const Tensor6& beta, const Cell_Type& cell) {
    Tensor6 r{};
    // Divides by products of reciprocal lengths, so the cell must already be filled by
    // SET_CRYSTAL_CELL; U_From_Beta has the same need.
    for (int k = 0; k < 6; ++k) r[k] = 4.0f * beta[k] / reciprocal_product(cell, k);
    return r;
}

Tensor6 U_From_Beta(const Tensor6& beta, const Cell_Type& cell) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = beta[k] / (Two_Pi_Squared * reciprocal_product(cell, k));
    return r;
}

Tensor6 Beta_From_U(const Tensor6& u, const Cell_Type& cell) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = Two_Pi_Squared * u[k] * reciprocal_product(cell, k);
    return r;
}

Tensor6 U_From_B(const Tensor6& b) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = b[k] / Eight_Pi_Squared;
    return r;
}

Tensor6 B_From_U(const Tensor6& u) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = Eight_Pi_Squared * u[k];
    return r;
}

Tensor6 Beta_From_Biso(float biso, const Cell_Type& cell) {
    const Mat3<float>& o = cell.Orth_Cr_cel;
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) {
        const int i = Pair_I[k], j = Pair_J[k];
        // The rows of Orth_Cr_cel are the Cartesian reciprocal axes, so the sum is the dot product
        // of a*_i and a*_j with its cosine. An isotropic displacement thus has off-diagonal terms
        // on oblique axes.
        r[k] = 0.25f * biso * (o[i][0] * o[j][0] + o[i][1] * o[j][1] + o[i][2] * o[j][2]);
    }
    return r;
}

float Equivalent_Isotropic_U(const Cell_Type& cell, const Tensor6& u) {
    const float a = cell.Lengths[0], b = cell.Lengths[1], c = cell.Lengths[2];
    const float as = cell.RLengths[0], bs = cell.RLengths[1], cs = cell.RLengths[2];
    const float ca = LTMD_Numerics::Cosine_Deg_Single(cell.Angles[0]);
    const float cb = LTMD_Numerics::Cosine_Deg_Single(cell.Angles[1]);
    const float cg = LTMD_Numerics::Cosine_Deg_Single(cell.Angles[2]);
    // Sum of U_ij a*_i a*_j (a_i . a_j), the mixed terms doubled by symmetry. With right angles
    // each a a* is 1 and the cosines vanish: U of 0.01, 0.02, 0.03 gives 0.02.
    const float t = a * as * (u[0] * a * as + 2.0f * u[3] * b * bs * cg + 2.0f * u[4] * c * cs * cb) +
                    b * bs * (u[1] * b * bs + 2.0f * u[5] * c * cs * ca) + u[2] * (c * cs) * (c * cs);
    return 0.33333334f * t;
}

Mat3<float> Metric_Tensor_From_Cell(const Vec3<float>& lengths, const Vec3<float>& angles) {
    return detail::metric(lengths, LTMD_Numerics::Cosine_Deg_Single(angles[0]),
                          LTMD_Numerics::Cosine_Deg_Single(angles[1]), LTMD_Numerics::Cosine_Deg_Single(angles[2]));
}

Mat3<float> Rotation_Matrix_About_Axis(const Vec3<float>& axis, float angle, const std::optional<Cell_Type>& cell) {
    Vec3<float> n = cell ? detail::mat_vec(cell->Cr_Orth_cel, axis) : axis;
    const float length = detail::norm(n);
    // Below the smallest normal float the axis has no usable direction, and the rotation is taken
    // about z.
    if (length < 1.1754944e-38f) {
        n = {0.0f, 0.0f, 1.0f};
    } else {
        for (float& x : n) x /= length;
    }
    // Rodrigues' formula: R = c I + (1 - c) n n^T + s [n]x.
    const float c = LTMD_Numerics::Cosine_Deg_Single(angle), s = LTMD_Numerics::Sine_Deg_Single(angle);
    const float t = 1.0f - c;
    const float x = n[0], y = n[1], z = n[2];
    Mat3<float> r{};
    r[0][0] = c + t * x * x;
    r[1][1] = c + t * y * y;
    r[2][2] = c + t * z * z;
    // The signs turn column vectors counterclockwise about n: 90 degrees about z gives r[0][1] =
    // -1 and r[1][0] = 1, taking x to y.
    r[0][1] = x * y * t - s * z;
    r[1][0] = x * y * t + s * z;
    r[0][2] = x * z * t + s * y;
    r[2][0] = x * z * t - s * y;
    r[1][2] = y * z * t - s * x;
    r[2][1] = y * z * t + s * x;
    return r;
}

}  // namespace LTMD_Unit_Cell
