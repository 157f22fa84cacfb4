// Orientation matrix of a molecule from its three angles.
#include "library/molecules/molecule_orientation.hpp"

#include "library/maths/numerics_trig.hpp"

namespace LTMD_Molecules {

namespace {

bool euler_angles(std::string_view angle_type) { return !angle_type.empty() && angle_type.front() == 'E'; }

}  // namespace

Vec3<float> Angles_From_Polar(std::string_view angle_type, float phi, float theta, float chi) {
    if (euler_angles(angle_type)) return {phi - 90.0f, theta, chi + 90.0f};
    return {phi, theta, chi};
}

void Orientation_Matrix_From_Angles(std::string_view angle_type, float angle1, float angle2, float angle3,
                                    Mat3<float>& matrix) {
    using LTMD_Numerics::Cosine_Deg_Single;
    using LTMD_Numerics::Sine_Deg_Single;

    float a1 = angle1;
    const float a2 = angle2;
    float a3 = angle3;
    // Euler angles are the polar form turned by a quarter about z on both sides.
    if (euler_angles(angle_type)) {
        a1 = angle1 + 90.0f;
        a3 = angle3 - 90.0f;
    }
    const float c1 = Cosine_Deg_Single(a1), s1 = Sine_Deg_Single(a1);
    const float c2 = Cosine_Deg_Single(a2), s2 = Sine_Deg_Single(a2);
    const float c3 = Cosine_Deg_Single(a3), s3 = Sine_Deg_Single(a3);

    // Rz(a1) Ry(a2) Rz(a3) written out.
    matrix[0][0] = c1 * c2 * c3 - s1 * s3;
    matrix[1][0] = s1 * c2 * c3 + c1 * s3;
    matrix[2][0] = -s2 * c3;
    matrix[0][1] = -c1 * c2 * s3 - s1 * c3;
    matrix[1][1] = c1 * c3 - s1 * c2 * s3;
    matrix[2][1] = s2 * s3;
    matrix[0][2] = c1 * s2;
    matrix[1][2] = s1 * s2;
    matrix[2][2] = c2;
}

}  // namespace LTMD_Molecules
