// Small vector routines of the output writers.
#include "refinement/cycle/output_vectors.hpp"

#include <cstddef>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace Refinement_Cycle {

namespace {

using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;

// Both angles are in degrees. With theta = 0 the sine factor removes phi, so the moment lies along
// the third axis whatever phi is.
LTMD::Vec3<float> Spherical_Components(float m, float phi, float theta) {
    const float st = Sine_Deg_Single(theta);
    return {m * st * Cosine_Deg_Single(phi), m * st * Sine_Deg_Single(phi), m * Cosine_Deg_Single(theta)};
}

}  // namespace

// Solves w = out1 (1, 0) + out2 (cos(gamma), sin(gamma)) in the plane. With gamma = 120 and w =
// (0, 1, 0), out is about (0.577, 1.155, 0).
void Spherical_Moment_To_Axes(float m, float phi, float theta, float gamma, LTMD::Vec3<float>& out) {
    const LTMD::Vec3<float> w = Spherical_Components(m, phi, theta);
    float sg = Sine_Deg_Single(gamma);
    float cg = Cosine_Deg_Single(gamma);
    // Both values are replaced together, so the divisions below stay finite and out becomes w
    // itself.
    if (sg == 0.0f) {
        sg = 1.0f;
        cg = 0.0f;
    }
    out = {w[0] - w[1] * cg / sg, w[1] / sg, w[2]};
}

void Spherical_Moment_To_Crystal(float m, float phi, float theta, const LTMD::Mat3<float>& M,
                                 const LTMD::Vec3<float>& s, LTMD::Vec3<float>& out) {
    const LTMD::Vec3<float> w = Spherical_Components(m, phi, theta);
    for (std::size_t i = 0; i < 3; ++i) out[i] = s[i] * (M[i][0] * w[0] + M[i][1] * w[1] + M[i][2] * w[2]);
}

// out must not be the same object as v: out[0] is written before v[0] is read for the second and
// third rows.
void Apply_Operator_Scaled_Translation(const LTMD::Mat3<float>& R, const LTMD::Vec3<float>& v, LTMD::Vec3<float>& out,
                                       const LTMD::Vec3<float>& t, int k) {
    const float f = float(k);
    for (std::size_t i = 0; i < 3; ++i) out[i] = R[i][0] * v[0] + R[i][1] * v[1] + R[i][2] * v[2] + f * t[i];
}

void Cartesian_Difference(const LTMD::Mat3<float>& M, const LTMD::Vec3<float>& a, LTMD::Vec3<float>& b) {
    // The difference is taken in full first, because b is both the input position and the result.
    const LTMD::Vec3<float> d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    for (std::size_t i = 0; i < 3; ++i) b[i] = M[0][i] * d[0] + M[1][i] * d[1] + M[2][i] * d[2];
}

void Magnetic_Rotation_Symbol(const LTMD::Mat3<int>& R, int e, std::string& text, int length) {
    // For the inversion (R = -1, determinant -1) and e = 1, k is -1 and k R the identity: the
    // symbol is u,v,w, as a moment is unchanged by inversion.
    const int k = LTMD_Vector_Geometry::Determinant_3x3_Integer(R) >= 0 ? e : -e;
    LTMD::Mat3<int> kr{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) kr[i][j] = k * R[i][j];
    // The translation is zero, so the text carries the rotation part alone; a negative length
    // counts as 0.
    LTMD_Space_Group_Operations::Operator_Text_From_Matrix(kr, LTMD::Vec3<float>{0.0f, 0.0f, 0.0f}, text,
                                                           length >= 0 ? std::size_t(length) : std::size_t(0));
    for (char& c : text) {
        if (c == 'x') c = 'u';
        else if (c == 'y') c = 'v';
        else if (c == 'z') c = 'w';
    }
}

}  // namespace Refinement_Cycle
