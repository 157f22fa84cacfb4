// Rotation matrices of the diffractometer circles and the changes between frames.
#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/diffractometer/diffractometer_internal.hpp"

namespace LTMD_Diffractometer_Angles {

using namespace detail;

// A positive angle turns y towards x: at 90, (0, 1, 0) becomes (1, 0, 0). The phi circle uses the
// same matrix.
void Omega_Rotation_Matrix(float angle, Mat3<float>& m) {
    const float c = Cosine_Deg_Single(angle), s = Sine_Deg_Single(angle);
    m = {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// The turn is about y and carries z towards x for a positive angle.
void Chi_Rotation_Matrix(float angle, Mat3<float>& m) {
    const float c = Cosine_Deg_Single(angle), s = Sine_Deg_Single(angle);
    m = {{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
}

// The turn is about the first axis and carries y towards z, the sense Azimuth_From_Angles relies
// on when it reads psi back.
void Psi_Rotation_Matrix(float angle, Mat3<float>& m) {
    const float c = Cosine_Deg_Single(angle), s = Sine_Deg_Single(angle);
    m = {{{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}}};
}

namespace detail {
// Phi acts on the vector first, then chi, then omega; the order cannot be changed because the
// rotations do not commute.
Mat3<float> Setting_Matrix(float omega, float chi, float phi) {
    Mat3<float> o, x, p;
    Omega_Rotation_Matrix(omega, o);
    Chi_Rotation_Matrix(chi, x);
    Omega_Rotation_Matrix(phi, p);
    return Times(o, Times(x, p));
}
}  // namespace detail

void Rotate_Omega(const Vec3<float>& v, float angle, Vec3<float>& out) {
    Mat3<float> o;
    Omega_Rotation_Matrix(angle, o);
    out = Times(o, v);
}

// The transpose of a rotation is its inverse, so this undoes Rotate_Omega at the same angle.
void Rotate_Back_Omega(const Vec3<float>& v, float angle, Vec3<float>& out) {
    Mat3<float> o;
    Omega_Rotation_Matrix(angle, o);
    out = Times_Transposed(o, v);
}

void Phi_Frame_To_Omega_Frame(const Vec3<float>& v, float chi, float phi, Vec3<float>& out) {
    Mat3<float> x, p;
    Chi_Rotation_Matrix(chi, x);
    Omega_Rotation_Matrix(phi, p);
    out = Times(x, Times(p, v));
}

// The inverse has to undo chi before phi, the reverse of Phi_Frame_To_Omega_Frame.
void Omega_Frame_To_Phi_Frame(const Vec3<float>& v, float chi, float phi, Vec3<float>& out) {
    Mat3<float> x, p;
    Chi_Rotation_Matrix(chi, x);
    Omega_Rotation_Matrix(phi, p);
    out = Times_Transposed(p, Times_Transposed(x, v));
}

void Phi_Frame_To_Lab(const Vec3<float>& v, float omega, float chi, float phi, Vec3<float>& out) {
    out = Times(Setting_Matrix(omega, chi, phi), v);
}

void Lab_To_Phi_Frame(const Vec3<float>& v, float omega, float chi, float phi, Vec3<float>& out) {
    out = Times_Transposed(Setting_Matrix(omega, chi, phi), v);
}

// A zero or NaN squared length gives -1 and leaves v as it was. Components near 1e-23 also count
// as zero, since their squares underflow.
void Normalize_Vector_Status(Vec3<float>& v, int& status) {
    const float n2 = Dot(v, v);
    if (!(n2 > 0.0f)) {
        status = -1;
        return;
    }
    v = Scaled(v, 1.0f / std::sqrt(n2));
    status = 0;
}

// Both 180 and -180 are returned as they are; 190 becomes -170.
float Angle_Into_180(float angle) {
    // A non-finite angle would never leave the loops.
    if (!std::isfinite(angle)) return angle;
    while (angle > 180.0f) angle -= 360.0f;
    while (angle < -180.0f) angle += 360.0f;
    return angle;
}

// Whole turns are removed in one step, with the sign s making the truncation symmetric: 190 gives
// n = 1 and -170. Unlike Angle_Into_180 this swaps the ends, 180 becoming -180 and -180 becoming
// 180.
float Wrap_Into_180(float angle) {
    const float s = angle < 0.0f ? -1.0f : 1.0f;
    const float n = std::trunc((angle + 180.0f * s) / 360.0f);
    return angle - 360.0f * n;
}

}  // namespace LTMD_Diffractometer_Angles
