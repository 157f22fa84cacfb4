// Azimuthal rotations: a reflection turned about its own scattering vector while it stays in
// diffraction position (Busing & Levy (1967), Acta Cryst. 22, 457, section 5).
#include <cmath>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/diffractometer/diffractometer_internal.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/rotations.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Diffractometer_Angles {

using namespace detail;

namespace {

// The triplets of the phi-frame vector with the crystal reference and of its laboratory
// direction with the laboratory vertical; status -1 when either fails.
struct Azimuth_Frames {
    // Each triplet holds its axes as columns with the reflection first, so a turn about the first
    // axis placed between t2 and the transpose of t1 is a turn about the scattering vector.
    Mat3<float> t1{}, t2{}, setting{};
    int status = 0;
};

// h only selects the crystal reference; the axis of the azimuth is v, taken in the phi frame for
// t1 and turned by the setting for t2. The angles given must therefore already bring v to its
// diffracting direction.
Azimuth_Frames Frames_Of(const Vec3<float>& h, const Vec3<float>& v, float omega, float chi, float phi,
                         const Mat3<float>& ub) {
    Azimuth_Frames f;
    f.setting = Setting_Matrix(omega, chi, phi);
    Vec3<float> crystal{}, lab{};
    Azimuth_Reference_Vectors(h, ub, crystal, lab, f.status);
    if (f.status != 0) return f;
    Vec3<float> e1 = v, u = Times(f.setting, v);
    Orthonormal_Triplet(e1, crystal, f.t1, f.status);
    if (f.status != 0) return f;
    Orthonormal_Triplet(u, lab, f.t2, f.status);
    return f;
}

}  // namespace

// Indices that sum to less than 1e-4 in magnitude have no direction: status is -1 and neither
// reference is written. For (0, 0, 2) the reference is b*, for (1, 0, 2) it is c*. The crystal
// reference comes out in the phi frame through UB.
void Azimuth_Reference_Vectors(const Vec3<float>& h, const Mat3<float>& ub, Vec3<float>& crystal_reference,
                               Vec3<float>& lab_reference, int& status) {
    if (std::abs(h[0]) + std::abs(h[1]) + std::abs(h[2]) < 1.0e-4f) {
        status = -1;
        return;
    }
    status = 0;
    // h x (0, 0, 1) = (k, -h, 0): c* unless the reflection lies along it.
    const Vec3<float> reference =
        std::abs(h[1]) + std::abs(h[0]) > 1.0e-4f ? Vec3<float>{0.0f, 0.0f, 1.0f} : Vec3<float>{0.0f, 1.0f, 0.0f};
    crystal_reference = Times(ub, reference);
    lab_reference = {0.0f, 0.0f, 1.0f};
}

void Azimuth_From_Angles(const Vec3<float>& h, const Vec3<float>& v, float omega, float chi, float phi,
                         const Mat3<float>& ub, float& psi, int& status) {
    const Azimuth_Frames f = Frames_Of(h, v, omega, chi, phi, ub);
    status = f.status;
    if (status != 0) return;
    // The setting equals t2 Psi(psi) t1^T, so multiplying by the inverse triplets leaves the pure
    // psi matrix, whose second row is (0, cos psi, -sin psi).
    const Mat3<float> m = Times(Transposed(f.t2), Times(f.setting, f.t1));
    psi = Arctan2_Deg_Single(-m[1][2], m[1][1]);
}

// This inverts Azimuth_From_Angles. omega, chi and phi are inputs as well as results: on entry
// they hold a diffracting setting, which fixes the laboratory direction in t2, and they keep those
// values if the frames fail.
void Angles_For_Azimuth(const Vec3<float>& h, const Vec3<float>& v, float psi, const Mat3<float>& ub, float& omega,
                        float& chi, float& phi, int& status) {
    const Azimuth_Frames f = Frames_Of(h, v, omega, chi, phi, ub);
    status = f.status;
    if (status != 0) return;
    Mat3<float> turn;
    Psi_Rotation_Matrix(psi, turn);
    const Mat3<float> r = Times(f.t2, Times(turn, Transposed(f.t1)));
    // In the product Omega X Phi the third column is (cos omega sin chi, -sin omega sin chi, cos
    // chi) and the third row starts with -sin chi cos phi, -sin chi sin phi. Taking the positive
    // root for sin chi puts chi between 0 and 180 and settles the signs of omega and phi. Rounding
    // that pushes the element to 1 or beyond goes to the branch below.
    if (std::abs(r[2][2]) < 1.0f) {
        omega = Arctan2_Deg_Single(-r[1][2], r[0][2]);
        chi = Arctan2_Deg_Single(std::sqrt(r[0][2] * r[0][2] + r[1][2] * r[1][2]), r[2][2]);
        phi = Arctan2_Deg_Single(-r[2][1], -r[2][0]);
        return;
    }
    // chi 0 or 180: only the sum (or difference) of omega and phi is fixed; omega keeps the
    // laboratory direction of the reflection.
    const Vec3<float> u = Times(f.setting, v);
    // Omega turns (0, 1, 0) into (sin omega, cos omega, 0), so the quarter turn added here
    // recovers omega from u; u = (1, 0, 0) gives 90.
    omega = Arctan2_Deg_Single(-u[1], u[0]) + 90.0f;
    const float s = r[2][2] < 0.0f ? -1.0f : 1.0f;
    chi = r[2][2] > 0.0f ? 0.0f : 180.0f;
    // The two elements give omega + phi at chi 0 and omega - phi at chi 180, hence the sign s. At
    // chi 180 with omega 30 and a measured angle of 10, phi = (10 - 30) * -1 = 20.
    phi = Wrap_Into_180((Arctan2_Deg_Single(r[0][1], r[1][1]) - omega) * s);
}

// Here psi counts from the start matrix m0, not from the crystal reference used by
// Azimuth_From_Angles. A point that cannot be reached leaves status at 0, so callers must read
// accessible for each point.
void Azimuth_Scan_Angles(const Vec3<float>& v, float q, const Azimuth_Scan_Range& range,
                         Azimuth_Scan_Settings& settings, int& status, Mat3<float>* start_matrix) {
    const float psi_start = range.psi_start, psi_end = range.psi_end;
    const int n = range.n;
    const std::array<Vec3<float>, 2>& limits = range.limits;
    std::vector<float>&psi = settings.psi, &omega = settings.omega, &chi = settings.chi, &phi = settings.phi;
    std::vector<bool>& accessible = settings.accessible;
    // The arrays are sized before n is checked, so even a failed call leaves them zeroed and of
    // matching length, empty for a negative n.
    const std::size_t count = n > 0 ? std::size_t(n) : 0;
    psi.assign(count, 0.0f);
    omega.assign(count, 0.0f);
    chi.assign(count, 0.0f);
    phi.assign(count, 0.0f);
    accessible.assign(count, false);
    // The step divides by n - 1.
    if (n < 2) {
        status = -1;
        return;
    }
    status = 0;
    // Both ends are included: 0 to 90 with n = 4 gives 0, 30, 60 and 90.
    const float step = (psi_end - psi_start) / float(n - 1);
    const Vec3<float> d = {0.0f, Sine_Deg_Single(q), Cosine_Deg_Single(q)};
    Mat3<float> m0{};
    LTMD_Distance_Geometry::Rotation_Matrix_Between_Vectors(v, d, m0);
    if (start_matrix) *start_matrix = m0;

    LTMD::Matrix<float> bounds(2, 3);
    for (int j = 0; j < 3; ++j) {
        bounds(0, j) = limits[0][j];
        bounds(1, j) = limits[1][j];
    }
    for (int i = 0; i < n; ++i) {
        const float psi_i = psi_start + float(i) * step;
        // Turning about d after m0 has brought v onto d leaves v there, so the reflection stays in
        // position at every psi.
        const Mat3<float> m = Times(LTMD_Unit_Cell::Rotation_Matrix_About_Axis(d, psi_i), m0);
        float w = 0.0f, c = 0.0f, p = 0.0f;
        // The error flag is shared state; without clearing it, one failed point would make the
        // following points look failed too.
        LTMD_Distance_Geometry::Clear_Distance_Geometry_Error();
        LTMD_Distance_Geometry::Get_OmegaChiPhi(m, w, c, p, "D");
        if (LTMD_Distance_Geometry::Distance_Geometry_Error) {
            runtime::Write_Line(runtime::Output_Unit,
                                LTMD_Text_Utilities::Trim_Blanks(LTMD_Distance_Geometry::Distance_Geometry_Error_Message));
            continue;
        }
        const std::size_t k = std::size_t(i);
        const std::array<float, 3> first = {w, c, p};
        if (LTMD_Numerics::Vector_Within_Bounds(3, bounds, first)) {
            psi[k] = psi_i;
            omega[k] = w;
            chi[k] = c;
            phi[k] = p;
            accessible[k] = true;
            continue;
        }
        // Adding 180 to omega and phi and reversing chi gives the same matrix, so limits that
        // exclude the first solution may admit this one. (10, 40, -170) becomes (-170, -40, 10),
        // wrapped so it can be compared with the limits.
        const std::array<float, 3> other = {Angle_Into_180(w + 180.0f), Angle_Into_180(-c), Angle_Into_180(p + 180.0f)};
        if (LTMD_Numerics::Vector_Within_Bounds(3, bounds, other)) {
            psi[k] = psi_i;
            omega[k] = other[0];
            chi[k] = other[1];
            phi[k] = other[2];
            accessible[k] = true;
        } else {
            // The first solution is still reported when neither fits, with accessible false and
            // its psi entry left at 0.
            omega[k] = w;
            chi[k] = c;
            phi[k] = p;
        }
    }
}

// The steps depend on each other: gamma and nu come first, then a setting for the row axis, then
// the turn about that axis which brings v to gamma and nu. Any failure zeroes all six angles,
// though row may already have been reversed.
void Row_Axis_Setting_Angles(float lambda, const Vec3<float>& v, const Mat3<float>& ub, Vec3<float>& row,
                             Row_Axis_Setting& setting, int& status) {
    float &psi = setting.psi, &chi = setting.chi, &phi = setting.phi, &gamma = setting.gamma, &omega = setting.omega,
          &nu = setting.nu;
    const auto fail = [&](int code) {
        status = code;
        psi = chi = phi = gamma = omega = nu = 0.0f;
    };
    // The row [uvw] in the phi frame: (UB^T)^-1 [uvw].
    Vec3<float> n = Times(LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(Transposed(ub)), row);
    const float n2 = Dot(n, n);
    if (!(n2 > 0.0f)) return fail(-1);
    n = Scaled(n, 1.0f / std::sqrt(n2));
    float nv = Dot(n, v);
    // Reversing the row together with its unit vector keeps the two consistent and makes
    // sin(gamma) non-negative; the caller receives the reversed row.
    if (nv < 0.0f) {
        row = Scaled(row, -1.0f);
        n = Scaled(n, -1.0f);
        nv = -nv;
    }
    float theta = 0.0f;
    if (const int code = Bragg_Theta_Of_Vector(lambda, v, theta); code != 0) return fail(code);
    status = 0;
    const float w = lambda * nv;
    if (w > 1.0f) return fail(-1);
    gamma = Arcsin_Deg_Single(w);
    // The arcsine cannot tell gamma from 180 - gamma. Beyond theta 45 cos(2 theta) is negative,
    // and the obtuse choice gives cos(gamma) the same sign, which keeps nu at 90 or below.
    if (std::abs(theta) > 45.0f) gamma = 180.0f - gamma;
    // At gamma 90 the division by cos(gamma) below would break down.
    if (w == 1.0f) {
        nu = 0.0f;
    } else {
        // This solves cos(2 theta) = cos(gamma) cos(nu). With theta 20 and gamma 30, q = 0.766 /
        // 0.866 = 0.885 and nu is about 27.8; a ratio beyond 1 has no solution and gives -2.
        const float q = Cosine_Deg_Single(2.0f * theta) / Cosine_Deg_Single(gamma);
        if (std::abs(q) > 1.0f) return fail(-2);
        nu = Arccos_Deg_Single(q);
    }
    Chi_Phi_From_Vector(n, chi, phi);
    omega = gamma;
    float psi0 = 0.0f;
    Azimuth_From_Angles(row, n, omega, chi, phi, ub, psi0, status);
    if (status != 0) return fail(status);
    Vec3<float> t, lab, back;
    Phi_Frame_To_Omega_Frame(v, chi, phi, t);
    // a is the present angle of v about the x axis of the omega frame and b the angle it needs at
    // gamma and nu. Their difference is added to psi0, the azimuth of the present setting.
    const float a = Arctan2_Deg_Single(t[2], t[1]);
    Lab_Vector_From_Gamma_Nu(lambda, gamma, nu, lab);
    Rotate_Back_Omega(lab, omega, back);
    const float b = Arctan2_Deg_Single(back[2], back[1]);
    psi = Wrap_Into_180(b + psi0 - a);
    // omega, chi and phi must still hold the setting psi0 was measured at, because this call reads
    // them before replacing them.
    Angles_For_Azimuth(row, n, psi, ub, omega, chi, phi, status);
    if (status != 0) return fail(status);
}

}  // namespace LTMD_Diffractometer_Angles
