// Scattering vectors from instrument angles and instrument angles from scattering vectors:
// four-circle (bisecting), normal-beam and Laue geometries (Busing & Levy (1967), Acta Cryst.
// 22, 457).
#include <cmath>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/diffractometer/diffractometer_internal.hpp"
#include "library/instrument/instrument_current.hpp"

namespace LTMD_Diffractometer_Angles {

using namespace detail;

// ---- Vectors from angles ----------------------------------------------------------------

void Lab_Vector_From_Gamma_Nu(float lambda, float gamma, float nu, Vec3<float>& out) {
    // The scattering vector is the diffracted beam minus the incident beam, which runs along +y,
    // both of length 1/lambda. With lambda = 1, gamma = 90 and nu = 0 it is (1, -1, 0), of length
    // 1.414 = 2 sin 45. For a positive wavelength y cannot be positive, which the inverse routines
    // below rely on. lambda divides each component, so it must not be 0.
    const float cg = Cosine_Deg_Single(gamma), sg = Sine_Deg_Single(gamma);
    const float cn = Cosine_Deg_Single(nu), sn = Sine_Deg_Single(nu);
    out = {sg * cn / lambda, (cg * cn - 1.0f) / lambda, sn / lambda};
}

// Turns the laboratory vector back by omega alone; the routine that also takes chi and phi goes on
// to the phi frame.
void Omega_Frame_Vector_From_Gamma_Omega_Nu(float lambda, float gamma, float omega, float nu, Vec3<float>& out) {
    Vec3<float> lab;
    Lab_Vector_From_Gamma_Nu(lambda, gamma, nu, lab);
    Rotate_Back_Omega(lab, omega, out);
}

void Vector_From_Gamma_Nu_Omega_Chi_Phi(float lambda, float chi, float phi, float gamma, float omega, float nu,
                                        Vec3<float>& out) {
    Vec3<float> lab;
    Lab_Vector_From_Gamma_Nu(lambda, gamma, nu, lab);
    Lab_To_Phi_Frame(lab, omega, chi, phi, out);
}

// Equatorial case with nu held at 0. The callee takes chi and phi ahead of gamma and omega, so the
// arguments change order here.
void Vector_From_Gamma_Omega_Chi_Phi(float lambda, float gamma, float omega, float chi, float phi, Vec3<float>& out) {
    Vector_From_Gamma_Nu_Omega_Chi_Phi(lambda, chi, phi, gamma, omega, 0.0f, out);
}

void Vector_From_Four_Circle_Angles(float lambda, float two_theta, float omega, float chi, float phi,
                                    Vec3<float>& out) {
    const float theta = 0.5f * two_theta;
    const float length = 2.0f * Sine_Deg_Single(theta) / lambda;
    // w is the departure from the bisecting setting. At omega = theta it is 0 and the result
    // reduces to length * (cos phi cos chi, sin phi cos chi, sin chi), which is the form
    // Chi_Phi_From_Vector inverts.
    const float w = omega - theta;
    const float cw = Cosine_Deg_Single(w), sw = Sine_Deg_Single(w);
    const float cc = Cosine_Deg_Single(chi), sc = Sine_Deg_Single(chi);
    const float cp = Cosine_Deg_Single(phi), sp = Sine_Deg_Single(phi);
    out = {length * (cp * cc * cw - sp * sw), length * (sp * cc * cw + cp * sw), length * sc * cw};
}

// ---- Four-circle -----------------------------------------------------------------------

void Chi_Phi_From_Vector(const Vec3<float>& v, float& chi, float& phi) {
    // On the z axis phi has no effect on the direction, so it is fixed at 0 and chi takes the sign
    // of z: (0, 0, -2) gives chi = -90. A null vector also ends there, with chi = 90, so callers
    // must test the length themselves.
    if (v[0] != 0.0f || v[1] != 0.0f) {
        phi = Arctan2_Deg_Single(v[1], v[0]);
        chi = Arctan2_Deg_Single(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));
    } else {
        phi = 0.0f;
        chi = v[2] < 0.0f ? -90.0f : 90.0f;
    }
}

void Bisecting_Angles_From_Vector(float lambda, const Vec3<float>& v, float& two_theta, float& omega, float& chi,
                                  float& phi, int& status) {
    Chi_Phi_From_Vector(v, chi, phi);
    // chi and phi are already set when the Bragg test runs, so a failure has to clear them along
    // with two_theta and omega.
    const auto fail = [&](int code) {
        status = code;
        two_theta = omega = chi = phi = 0.0f;
    };
    float theta = 0.0f;
    if (const int code = Bragg_Theta_Of_Vector(lambda, v, theta); code != 0) return fail(code);
    omega = theta;
    two_theta = 2.0f * theta;
    status = 0;
}

void Setting_Angles_For_Reflection(const Vec3<float>& h, float& two_theta, float& omega, float& chi, float& phi,
                                   int& status, std::optional<float> lambda, const std::optional<Mat3<float>>& ub,
                                   std::optional<int> mode) {
    float wave = 0.0f, tth_min = 0.0f, tth_max = 180.0f, chi_max = 170.0f;
    Mat3<float> m{};
    int geometry = 0;
    // The supplied values count only when wavelength, matrix and mode are all present. Otherwise
    // the wavelength and the matrix come from the current instrument, together with its limits,
    // and a supplied mode can still replace the geometry.
    if (lambda && ub && mode) {
        wave = *lambda;
        m = *ub;
        geometry = *mode;
        if (geometry == 2) chi_max = 200.0f;
    } else {
        using namespace LTMD_Instrument_Data;
        // Without an instrument, or one whose file gave no UB matrix, there is nothing to use.
        if (!Current_Instrm_Set || !Current_Orientation.orient_set) {
            status = Status_No_Instrument;
            return;
        }
        wave = Current_Orientation.wave;
        m = Current_Orientation.ub;
        tth_min = Current_Instrm.ang_limits[0][0];
        tth_max = Current_Instrm.ang_limits[0][1];
        chi_max = Current_Instrm.ang_limits[2][1];
        geometry = mode ? *mode : Current_Instrm.igeom;
    }
    const Vec3<float> v = Times(m, h);
    // By Bragg's law s = sin(theta) = lambda |v| / 2. The negated comparison below also turns away
    // a NaN, which would pass a plain s > 1 test.
    const float s = 0.5f * wave * Norm(v);
    // A wavelength of 0, negative or not finite puts no reflection in diffraction.
    if (!Usable_Wavelength(wave) || !(std::abs(s) <= 1.0f)) {
        status = 1;
        return;
    }
    status = 0;
    const float theta = Arcsin_Deg_Single(s);
    omega = theta;
    two_theta = 2.0f * theta;
    // A reflection outside the two-theta range returns with omega and two_theta already written
    // but chi and phi untouched, so status must be read before the angles.
    if (two_theta < tth_min || two_theta > tth_max) {
        status = 1;
        return;
    }
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    switch (geometry) {
    case 1:
    case 2: {
        phi = Arctan2_Deg_Single(v[1], v[0]);
        chi = Arctan2_Deg_Single(v[2], r);
        if (geometry == 2) {
            // Adding 180 to phi and taking 180 - chi leaves the direction unchanged: the cosines
            // of both angles change sign together and sin(chi) stays the same.
            phi += 180.0f;
            chi = 180.0f - chi;
        }
        if (phi > 180.0f) phi -= 360.0f;
        if (phi < -180.0f) phi += 360.0f;
        if (chi > 180.0f) chi -= 360.0f;
        if (chi < -180.0f) chi += 360.0f;
        // A chi limit above 180 lets the circle run past 180, so angles that wrapped to the
        // negative side go back. With chi_max = 200, an elevation of -10 in mode 2 gives 190,
        // wraps to -170 and, being below -160, returns to 190; an elevation of -30 stays at -150.
        if (chi_max > 180.0f && chi >= -180.0f && chi < chi_max - 360.0f) chi += 360.0f;
        break;
    }
    case 3:
        // With chi = -90 and this phi the omega-frame vector is (-vz, r, 0); omega turns it
        // onto the diffraction direction, the mirror of mode 4's (vz, -r, 0).
        chi = -90.0f;
        phi = -Arctan2_Deg_Single(v[0], v[1]);
        omega = theta + Arctan2_Deg_Single(r, -v[2]);
        break;
    case 4:
        // chi is fixed, so phi brings the vector into the equatorial plane and omega replaces the
        // bisecting value set above. For v = (0, -1, 0) phi is 0 and omega is theta - 90.
        chi = 90.0f;
        phi = Arctan2_Deg_Single(v[0], -v[1]);
        omega = theta + Arctan2_Deg_Single(-r, v[2]);
        break;
    default:
        break;
    }
}

// status is the code of the Bragg test. For a failure other than code 1, d is still worked out
// from the vector and theta alone is cleared.
void D_Theta_From_Vector(float lambda, const Vec3<float>& v, float& d, float& theta, int& status) {
    status = Bragg_Theta_Of_Vector(lambda, v, theta);
    d = status == 1 ? 0.0f : 1.0f / Norm(v);  // a vector too short has no d
    if (status != 0) theta = 0.0f;
}

void D_Spacing_From_Cell(float lambda, const Vec3<float>& h, const std::array<float, 6>& cell, float& d,
                         float& theta, int& status) {
    // Lengths must be positive and finite and angles strictly between 0 and 180 degrees,
    // spanning a cell of positive volume: anything else is no cell, and a negative length or an
    // angle past 180 would otherwise give a plausible but wrong d.
    const auto no_cell = [&]() {
        status = -1;
        d = theta = 0.0f;
    };
    for (int i = 0; i < 3; ++i) {
        // The comparisons are written as negated "greater than" tests so that a NaN in the cell is
        // refused as well.
        if (!(cell[std::size_t(i)] > 0.0f) || !std::isfinite(cell[std::size_t(i)])) return no_cell();
        if (!(cell[std::size_t(i + 3)] > 0.0f && cell[std::size_t(i + 3)] < 180.0f)) return no_cell();
    }
    const float ca = Cosine_Deg_Single(cell[3]), cb = Cosine_Deg_Single(cell[4]), cg = Cosine_Deg_Single(cell[5]);
    // den is the squared volume of the cell divided by (abc) squared. It is 1 for three right
    // angles and reaches 0 when the axes become coplanar, so angles that are each valid can still
    // fail here.
    const float den = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    if (!(den > 0.0f)) return no_cell();
    const float x = h[0] / cell[0], y = h[1] / cell[1], z = h[2] / cell[2];
    // q is 1/d squared, from the direct cell without building the reciprocal one. For a cubic cell
    // of edge 4 and h = (2, 0, 0), x = 0.5, q = 0.25 and d = 2.
    const float q = ((1.0f - ca * ca) * x * x + (1.0f - cb * cb) * y * y + (1.0f - cg * cg) * z * z +
                     2.0f * x * y * (ca * cb - cg) + 2.0f * y * z * (cb * cg - ca) + 2.0f * z * x * (cg * ca - cb)) /
                    den;
    if (!(q > 0.0f)) {
        status = 1;
        d = q;
        theta = 0.0f;
        return;
    }
    d = 1.0f / std::sqrt(q);
    const float s = lambda / (2.0f * d);
    // d does not depend on the wavelength, so it is kept when the reflection cannot diffract;
    // theta alone is cleared.
    if (!Usable_Wavelength(lambda) || !(std::abs(s) <= 1.0f)) {
        status = 2;
        theta = 0.0f;
        return;
    }
    theta = Arcsin_Deg_Single(s);
}

// ---- Normal beam -----------------------------------------------------------------------

void Normal_Beam_Angles_From_Vector(float lambda, const Vec3<float>& v, float& gamma, float& omega, float& nu,
                                    int& status) {
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    const float length = std::sqrt(r * r + v[2] * v[2]);
    // Cleared first so that each early return below hands back zero angles with its code: 1 for
    // too short a vector, 2 for sin(theta) above 1, -1 for a vector along the rotation axis, -2
    // when no omega brings it into diffraction.
    gamma = omega = nu = 0.0f;
    if (!(length > 1.0e-4f)) {
        status = 1;
        return;
    }
    const float s = 0.5f * lambda * length;
    if (std::abs(s) > 1.0f) {
        status = 2;
        return;
    }
    status = 0;
    const float theta = Arcsin_Deg_Single(s);
    if (!(r > 1.0e-10f)) {
        status = -1;
        return;
    }
    const float st = Sine_Deg_Single(theta);
    // Diffraction needs a y component of -2 sin(theta)^2 / lambda. q is its size relative to r,
    // the radius of the circle the vector describes about omega; above 1 the circle never reaches
    // it. For a positive wavelength, q <= 1 also keeps |lambda vz| within 1 for the arcsine that
    // gives nu.
    const float q = 2.0f * st * st / (r * lambda);
    if (q > 1.0f) {
        status = -2;
        return;
    }
    const float a = Arctan2_Deg_Single(v[1], -v[0]);
    omega = -Arcsin_Deg_Single(q) - a;
    Vec3<float> u;
    Rotate_Omega(v, omega, u);
    // Two omegas give the same y component. The arccosine below yields gamma in 0 to 180, which
    // needs a positive x component, so a solution on the other side is moved across the y axis.
    // For lambda = 1 and v = (1, -1, 0) the first omega is 90, the turned vector is (-1, -1, 0),
    // and subtracting 2 * 45 leaves 0.
    if (!(u[0] > 0.0f)) omega -= 2.0f * Arctan2_Deg_Single(-u[0], -u[1]);
    omega = Wrap_Into_180(omega);
    nu = Arcsin_Deg_Single(lambda * v[2]);
    // From cos(2 theta) = cos(gamma) cos(nu).
    gamma = Arccos_Deg_Single(Cosine_Deg_Single(2.0f * theta) / Cosine_Deg_Single(nu));
}

void Normal_Beam_Angles_At_Chi_Phi(float lambda, const Vec3<float>& v, float chi, float phi, float& gamma,
                                   float& omega, float& nu, int& status) {
    // chi and phi are applied first, so the solver sees a vector that has the omega rotation alone
    // left to make.
    Vec3<float> w;
    Phi_Frame_To_Omega_Frame(v, chi, phi, w);
    Normal_Beam_Angles_From_Vector(lambda, w, gamma, omega, nu, status);
}

void Normal_Beam_Angles_For_Reflection(float lambda, const Mat3<float>& ub, const Vec3<float>& h, int& sense,
                                       std::array<float, 4>& angles, int& status,
                                       const std::optional<Vec3<float>>& offsets,
                                       std::optional<int> vertical_sense) {
    angles = {};
    const float f = float(vertical_sense.value_or(1));
    // sense is also an output: a 0 is replaced by 1 in the caller's variable.
    if (sense == 0) sense = 1;
    const float s = float(sense);
    const Vec3<float> v = Times(ub, h);
    const float length = Norm(v);
    if (length < 1.0e-6f) {
        status = 4;
        return;
    }
    const float t = 0.5f * lambda * length;
    if (std::abs(t) > 1.0f) {
        status = 1;
        return;
    }
    status = 0;
    const float theta = Arcsin_Deg_Single(t);
    const float c = f * lambda * v[2];  // sin nu
    const float horizontal = v[0] * v[0] + v[1] * v[1];
    // Code 2 covers a vertical angle with no solution and a vector almost along z, which rotation
    // about that axis hardly moves.
    if (std::abs(c) > 1.0f || horizontal < 1.0e-5f) {
        status = 2;
        return;
    }
    const float e = std::sqrt(1.0f - c * c);                                   // cos nu
    // Cosine rule in the horizontal plane, scaled by lambda: the sides are 1 for the incident
    // beam, cos(nu) for the projected diffracted beam and lambda * sqrt(horizontal) for the
    // vector. For lambda = 1 and v = (1, -1, 0), b = (1 - 2 + 1) / 2 = 0, so gamma is 90 in size.
    const float b = (1.0f - lambda * lambda * horizontal + e * e) / (2.0f * e);  // cos gamma
    if (std::abs(b) > 1.0f) {
        status = 3;
        return;
    }
    const float g = s * s * e * std::sqrt(1.0f - b * b);
    const float k = 1.0f - e * b;
    const float omega = Arctan2_Deg_Single(s * (v[1] * g + v[0] * k), v[0] * g - v[1] * k);
    angles = {s * Arccos_Deg_Single(b), omega, Arcsin_Deg_Single(c), s * theta};
    // The offsets go to gamma, omega and nu in that order; theta, the fourth entry, stays as
    // calculated.
    if (offsets)
        for (int i = 0; i < 3; ++i) angles[i] += (*offsets)[i];
}

// ---- Laue and lifted detector -------------------------------------------------------------

void Laue_Wavelength_Gamma_Nu(const Vec3<float>& v, float& lambda, float& gamma, float& nu, int& status) {
    const float n2 = Dot(v, v);
    // A vector can diffract at some positive wavelength only if it points against the incident
    // beam, that is with y below 0.
    if (v[1] >= 0.0f || !(n2 > 0.0f)) {
        lambda = gamma = nu = 0.0f;
        status = 1;
        return;
    }
    // The wavelength that puts v on the Ewald sphere. For v = (1, -1, 0) it is 2/2 = 1, and the
    // angles below come out as gamma = 90, nu = 0.
    lambda = -2.0f * v[1] / n2;
    const float c = lambda * v[2];
    // (lambda vx, lambda vy + 1, lambda vz) is the unit diffracted beam, so a component above 1 in
    // size can come only from rounding. lambda keeps its value on this path.
    if (std::abs(c) > 1.0f) {
        status = 1;
        gamma = nu = 0.0f;
        return;
    }
    // A beam straight along z has cos(nu) = 0, which would be a divisor below; gamma has no
    // meaning there and is set to 0.
    if (std::abs(c) == 1.0f) {
        nu = 90.0f * Sign_Of(c);
        gamma = 0.0f;
        return;
    }
    nu = Arcsin_Deg_Single(c);
    const float e = std::sqrt(1.0f - c * c);
    const float x = lambda * v[0] / e;
    if (std::abs(x) > 1.0f) {
        status = 1;
        gamma = nu = 0.0f;
        return;
    }
    gamma = Arctan2_Deg_Single(x, (lambda * v[1] + 1.0f) / e);
}

void Lifted_Detector_Angles(float lambda, const Vec3<float>& v, float nu, float& chi, float& phi, float& gamma,
                            float& omega, int& status) {
    float chi0 = 0.0f;
    Chi_Phi_From_Vector(v, chi0, phi);
    const auto fail = [&](int code) {
        status = code;
        chi = phi = gamma = omega = 0.0f;
    };
    float theta = 0.0f;
    if (const int code = Bragg_Theta_Of_Vector(lambda, v, theta); code != 0) return fail(code);
    status = 0;
    const float cn = Cosine_Deg_Single(nu);
    // With the detector at nu = 90 or -90, cos(2 theta) = cos(gamma) cos(nu) forces theta = 45,
    // hence the narrow window. This branch also avoids dividing by cos(nu).
    if (std::abs(cn) <= 1.0e-4f) {
        if (theta > 44.99f && theta < 45.01f) {
            gamma = 90.0f;
            omega = 90.0f;
            chi = Wrap_Into_180(chi0 - 45.0f * Sign_Of(nu));
            return;
        }
        return fail(-1);
    }
    const float q = Cosine_Deg_Single(2.0f * theta) / cn;
    if (std::abs(q) > 1.0f) return fail(-2);
    gamma = Arccos_Deg_Single(q);
    Vec3<float> lab;
    Lab_Vector_From_Gamma_Nu(lambda, gamma, nu, lab);
    // The lifted vector has a fixed direction in the laboratory, and omega is the turn that takes
    // it there from the xz plane.
    omega = Arctan2_Deg_Single(-lab[1], lab[0]);
    // e is the elevation of the scattering vector above the equatorial plane, which chi no longer
    // has to supply. With nu = 30 and theta = 30, sin(e) = 0.5 / 1 and chi drops by 30.
    const float e = Arcsin_Deg_Single(Sine_Deg_Single(nu) / (2.0f * Sine_Deg_Single(theta)));
    chi = Wrap_Into_180(chi0 - e);
}

// ---- Conversions between four-circle and normal-beam settings ------------------------------

void Four_Circle_To_Normal_Beam(float two_theta, float omega, float chi, float phi, float& gamma, float& omega_nb,
                                float& nu, int& status) {
    (void)omega;  // the four-circle omega does not enter the normal-beam setting
    status = 0;
    const float theta = 0.5f * two_theta;
    const float st = Sine_Deg_Single(theta);
    // p is sin(nu), the z component of the scattering vector times the wavelength.
    const float p = 2.0f * st * Sine_Deg_Single(chi);
    if (std::abs(p) > 1.0f) {
        status = 1;
        return;
    }
    nu = std::abs(Arcsin_Deg_Single(p)) * Sign_Of(chi);
    const float q = Cosine_Deg_Single(two_theta) / Cosine_Deg_Single(nu);
    if (std::abs(q) > 1.0f) {
        status = 2;
        return;
    }
    gamma = Arccos_Deg_Single(q) * Sign_Of(two_theta);
    const float sn = Sine_Deg_Single(nu);
    // The root is lambda times the horizontal length of the vector, so m is the same ratio as q in
    // Normal_Beam_Angles_From_Vector, here free of the wavelength. two_theta = 0 gives 0/0, and
    // the negated test turns that NaN into status 3.
    const float m = 2.0f * st * st / std::sqrt(4.0f * st * st - sn * sn);
    if (!(std::abs(m) <= 1.0f)) {
        status = 3;
        return;
    }
    // Arccos(m) - 90 is -arcsin(m). For two_theta = 60 and chi = 0, m = 0.5 and omega_nb = phi +
    // 30.
    omega_nb = phi - (Arccos_Deg_Single(m) - 90.0f) * Sign_Of(two_theta);
}

// Inverse of the conversion above, always giving the bisecting omega. gamma = 60 and nu = 0 give
// two_theta = 60, omega = 30, chi = 0 and phi = omega_nb - 30.
void Normal_Beam_To_Four_Circle(float gamma, float omega_nb, float nu, float& two_theta, float& omega, float& chi,
                                float& phi) {
    two_theta = Arccos_Deg_Single(Cosine_Deg_Single(gamma) * Cosine_Deg_Single(nu)) * Sign_Of(gamma);
    omega = 0.5f * two_theta;
    const float st = Sine_Deg_Single(omega);
    const float sn = Sine_Deg_Single(nu);
    chi = std::abs(Arcsin_Deg_Single(sn / (2.0f * st))) * Sign_Of(nu);
    const float m = 2.0f * st * st / std::sqrt(4.0f * st * st - sn * sn);
    phi = omega_nb + (Arccos_Deg_Single(m) - 90.0f) * Sign_Of(gamma);
}

}  // namespace LTMD_Diffractometer_Angles
