// Extended-object form factors. The shape factors are evaluated in double precision in their
// product forms (sinc, J1(x)/x, the sphere factor), which are the exact limits at the
// directions and sizes where the quotient forms divide by zero: a cylinder seen along or across
// its axis, a box seen in one of its coordinate planes, vanishing radii or Q.
#include "refinement/calc/object_form_factors.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/harmonics/harmonics.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

constexpr double Pi = 3.141592653589793;
constexpr double Four_Pi = 4.0 * Pi;
constexpr double Two_Sqrt_Pi = 3.544907701811032;
constexpr float Mott_Bethe_Constant = 0.023934f;
constexpr double Tiny = 1.0e-8;
constexpr int Slots = Atom_Parameter_Slots;
constexpr int Max_Harmonic_Order = 40;

// Slots (0-based) of the shape parameters.
constexpr std::size_t Dimension_Slot = 18;  // 19..24: radii, ratio, height, half-edges
constexpr std::size_t Phi_Slot = 25, Theta_Slot = 26, Chi_Slot = 27;  // 26..28, radians
constexpr std::size_t Density_Slot = 28;    // 29..31

// ---------------------------------------------------------------------------------------
// Functions of one argument with their small-argument series (the direct forms lose their
// digits by cancellation there).

// sin x / x and its derivative.
double sinc(double x) {
    const double x2 = x * x;
    if (std::fabs(x) < 1.0e-3) return 1.0 - x2 / 6.0 + x2 * x2 / 120.0;
    return std::sin(x) / x;
}
double sinc_derivative(double x) {
    const double x2 = x * x;
    if (std::fabs(x) < 1.0e-3) return x * (-1.0 / 3.0 + x2 / 30.0);
    return (x * std::cos(x) - std::sin(x)) / x2;
}

// Sphere factor 3 (sin x - x cos x) / x^3 and Phi'(x) / x (Guinier & Fournet, Small-angle
// scattering of X-rays, 1955, ch. 2): the radius and angle derivatives take x dx/dp.
double sphere_factor(double x) {
    const double x2 = x * x;
    if (std::fabs(x) < 0.05) return 1.0 - x2 / 10.0 + x2 * x2 / 280.0 - x2 * x2 * x2 / 15120.0;
    return 3.0 * (std::sin(x) - x * std::cos(x)) / (x2 * x);
}
double sphere_factor_derivative_over_x(double x) {
    const double x2 = x * x;
    if (std::fabs(x) < 0.05) return -0.2 + x2 / 70.0 - x2 * x2 / 2520.0;
    return 3.0 * (std::sin(x) / x - sphere_factor(x)) / x2;
}

// G(x) / x^5 of the second sphere profile, G(x) = 60 (2x + x cos x - 3 sin x), and its derivative.
double sphere_profile2(double x) {
    const double x2 = x * x;
    if (std::fabs(x) < 0.05) return 1.0 - x2 / 21.0 + x2 * x2 / 1008.0 - x2 * x2 * x2 / 83160.0;
    return 60.0 * (2.0 * x + x * std::cos(x) - 3.0 * std::sin(x)) / (x2 * x2 * x);
}
double sphere_profile2_derivative(double x) {
    const double x2 = x * x;
    if (std::fabs(x) < 0.05) return x * (-2.0 / 21.0 + x2 / 252.0 - x2 * x2 / 13860.0);
    const double g = 60.0 * (2.0 * x + x * std::cos(x) - 3.0 * std::sin(x));
    const double dg = 60.0 * (2.0 - 2.0 * std::cos(x) - x * std::sin(x));
    return (dg - 5.0 * g / x) / (x2 * x2 * x);
}

// J1(x) / x, its derivative -J2(x) / x and that derivative over x (J1 and J2 of the library).
double j1_over_x(double x) {
    if (std::fabs(x) < 1.0e-3) return 0.5 - x * x / 16.0;
    return double(LTMD_Numerics::Bessel_J1_Single(float(x))) / x;
}
double j1_over_x_derivative_over_x(double x) {
    if (std::fabs(x) < 1.0e-3) return -0.125 + x * x / 96.0;
    return -double(LTMD_Numerics::Bessel_Jn_Single(2, float(x))) / (x * x);
}

// ---------------------------------------------------------------------------------------
// The species' scattering factor.

struct Species_Factor {
    float f = 1.0f, fpp = 0.0f;
};

const Scattering_Factor_Entry* species_entry(Refinement_Job& job, int pattern, int species) {
    const int j = std::abs(species);
    if (pattern < 1 || pattern > Max_Patterns || j < 1 || j > Max_Scattering_Entries) return nullptr;
    return &job.Per_Pattern_Block[std::size_t(pattern - 1)].Scattering_Factor[std::size_t(j - 1)];
}

// a1 exp(-b1 s^2) + .. + a4 exp(-b4 s^2) + c.
float coefficient_sum(const Scattering_Factor_Entry& e, float s2) {
    const auto& c = e.Coefficients;
    float f = c[8];
    for (std::size_t i = 0; i < 4; ++i) f += c[2 * i] * std::exp(-c[2 * i + 1] * s2);
    return f;
}

// f_sp = coefficient sum + f' and f''_sp of the object's species; for electrons the Mott-Bethe
// value (the forward limit of the neutral-atom part where s^2 vanishes). A species outside the
// pattern's records scatters with f = 1.
Species_Factor species_factor(Refinement_Job& job, int pattern, int phase, int species, float s2) {
    Species_Factor out;
    const Scattering_Factor_Entry* e = species_entry(job, pattern, species);
    if (!e) return out;
    out.f = coefficient_sum(*e, s2) + e->Dfp;
    out.fpp = e->Dfpp;
    const int jtyp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)].Jtyp;
    if (std::abs(jtyp) == 4) {
        if (s2 > 0.0f) {
            out.f = Mott_Bethe_Constant * (e->Atomic_Number - out.f) / s2;
        } else {
            float sum = 0.0f;
            for (std::size_t i = 0; i < 4; ++i) sum += e->Coefficients[2 * i] * e->Coefficients[2 * i + 1];
            out.f = Mott_Bethe_Constant * sum;
        }
    }
    return out;
}

bool derivatives_wanted(Refinement_Job& job, int phase) {
    return job.Job.N_Refined_Parameters > 0 && std::abs(job.Job.Cry) < 2 &&
           !job.Phase[std::size_t(phase - 1)].Phase_Without_Atom_Codes;
}

// Keeps the derivatives of the slots that carry a refinement code.
void keep_coded_slots(const Atom_Record& a, Object_Slot_Derivatives& d_real, Object_Slot_Derivatives& d_imag) {
    for (std::size_t m = 0; m < std::size_t(Slots); ++m)
        if (a.Param_Number[m] == 0) d_real[m] = d_imag[m] = 0.0f;
}

// ---------------------------------------------------------------------------------------
// Orientation of the shaped objects: M = Rz(phi) Ry(theta) Rz(chi) and its derivatives with
// respect to the three angles, kept per object and cycle.

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}
Matrix rotation_z(double a, bool derivative) {
    const double c = std::cos(a), s = std::sin(a);
    if (derivative) return {{{-s, -c, 0.0}, {c, -s, 0.0}, {0.0, 0.0, 0.0}}};
    return {{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
}
Matrix rotation_y(double a, bool derivative) {
    const double c = std::cos(a), s = std::sin(a);
    if (derivative) return {{{-s, 0.0, c}, {0.0, 0.0, 0.0}, {-c, 0.0, -s}}};
    return {{{c, 0.0, s}, {0.0, 1.0, 0.0}, {-s, 0.0, c}}};
}


Object_Orientation orientation(float phi, float theta, float chi) {
    Object_Orientation o;
    o.angles = {phi, theta, chi};
    const Matrix zp = rotation_z(phi, false), y = rotation_y(theta, false), zc = rotation_z(chi, false);
    o.m = product(product(zp, y), zc);
    o.dm[0] = product(product(rotation_z(phi, true), y), zc);
    o.dm[1] = product(product(zp, rotation_y(theta, true)), zc);
    o.dm[2] = product(product(zp, y), rotation_z(chi, true));
    return o;
}

void write_listing(std::string_view format, const auto&... items) {
    runtime::Write(Listing_Unit, format, items...);  // an unconnected listing is not an error here
}

void write_object_entry(Object_Cache& Cache, const Atom_Record& a) {
    const auto& p = a.Param;
    if (!Cache.banner_written) {
        Cache.banner_written = true;
        write_listing("(a)", "Form factor option");
        write_listing("(a)", "Form factors of extended scattering objects (spheres, shells, ellipsoids, cylinders, boxes)");
        write_listing("(a)", std::string(52, '='));
    }
    write_listing("(a,a6,3f10.5)", " ==> ", runtime::Fixed(a.Atom, 6), p[0], p[1], p[2]);
    const auto angles = [&] {
        write_listing("(6x,a,f10.5,a,f10.5,a,f10.5)", "Th.=", p[Theta_Slot], "  Phi=", p[Phi_Slot], "  Chi=", p[Chi_Slot]);
    };
    if (a.Typ == "ELLI") {
        write_listing("(6x,a,f10.5,a,f10.5,a,f10.5,a,f10.5)", "R1=", p[18], "  R2=", p[19], "  R3=", p[20], "  Exc.=", p[21]);
        angles();
        write_listing("(6x,a,f10.5,a,f10.5,a,f10.5)", "D.sh1.=", p[28], "  D.sh2=", p[29], "  D.sh3=", p[30]);
    } else if (a.Typ == "CYLI") {
        write_listing("(6x,a,f10.5,a,f10.5,a,f10.5)", "Rint.=", p[18], "  Rext.=", p[19], "  Height=", p[20]);
        angles();
        write_listing("(6x,a,f10.5,a,f10.5)", "D.Sh1=", p[28], "  D.sh2=", p[29]);
    } else {
        write_listing("(6x,a,f10.5,a,f10.5,a,f10.5)", "XL1=", p[18], "  YL1=", p[19], "  ZL1=", p[20]);
        write_listing("(6x,a,f10.5,a,f10.5,a,f10.5)", "XL2=", p[21], "  YL2=", p[22], "  ZL2=", p[23]);
        angles();
        write_listing("(6x,a,f10.5,a,f10.5)", "D.Sh1=", p[28], "  D.sh2=", p[29]);
    }
}

// The orientation of the object on atom a (1-based, at most Max_Cached_Objects). Filled on its
// first call of a cycle, with the listing entry; angles changed within a cycle (a search
// evaluating trial values) give a new matrix without a new entry.
const Object_Orientation& cached_orientation(Refinement_Job& job, int a) {
    Object_Cache& Cache = job.Structure_Factor_State.Cache;
    if (job.Job.Current_Cycle != Cache.cycle) {
        Cache.filled.fill(false);
        Cache.cycle = job.Job.Current_Cycle;
    }
    const std::size_t k = std::size_t(a - 1);
    const Atom_Record& at = job.Atom[k];
    const auto& p = at.Param;
    Object_Orientation& o = Cache.object[k];
    if (!Cache.filled[k]) {
        Cache.filled[k] = true;
        o = orientation(p[Phi_Slot], p[Theta_Slot], p[Chi_Slot]);
        write_object_entry(Cache, at);
    } else if (o.angles[0] != p[Phi_Slot] || o.angles[1] != p[Theta_Slot] || o.angles[2] != p[Chi_Slot]) {
        o = orientation(p[Phi_Slot], p[Theta_Slot], p[Chi_Slot]);
    }
    return o;
}

// ---------------------------------------------------------------------------------------
// Shape factors at the unit scattering direction n of the object's frame (n_z = cos theta,
// n_x = sin theta cos phi, n_y = sin theta sin phi). Each gives Or, its derivatives with respect
// to slots 19..31 (index m - 19) and its gradient with respect to n, through which the angles act.

struct Shape_Value {
    double value = 1.0;
    std::array<double, 13> d{};  // slots 19..31
    Vector dn{};
};

// Three concentric ellipsoids of revolution: (4 pi / 3) eps sum_k rho_k R_k^3 Phi(Q R_k sqrt(E)),
// E = (eps cos theta)^2 + sin^2 theta.
Shape_Value ellipsoids(const std::array<float, Slots>& p, double q, const Vector& n) {
    Shape_Value s;
    const double eps = p[21];
    const double e = std::max(1.0 + (eps * eps - 1.0) * n[2] * n[2], 0.0);
    const double root = std::sqrt(e);
    const double c = Four_Pi / 3.0;
    double sum = 0.0, d_eps = 0.0, d_nz = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
        const double r = p[Dimension_Slot + k], rho = p[Density_Slot + k];
        const double x = q * r * root;
        const double phi = sphere_factor(x), dphi_x = sphere_factor_derivative_over_x(x);
        const double r3 = r * r * r, q2r2 = q * q * r * r;
        sum += rho * r3 * phi;
        s.d[k] = c * eps * rho * (3.0 * r * r * phi + r3 * dphi_x * x * q * root);
        s.d[10 + k] = c * eps * r3 * phi;
        d_eps += rho * r3 * dphi_x * q2r2 * eps * n[2] * n[2];
        d_nz += rho * r3 * dphi_x * q2r2 * (eps * eps - 1.0) * n[2];
    }
    s.value = c * eps * sum;
    s.d[3] = c * sum + c * eps * d_eps;
    s.dn = {0.0, 0.0, c * eps * d_nz};
    return s;
}

// Hollow cylinder along z, half-height H: 2 pi H sinc(Q H cos theta) sum_k rho_k R_k^2
// J1(x_k)/x_k, x_k = Q R_k sin theta, the closed form (4 pi / Q^2) sin(Q H cos theta) /
// sin 2theta sum_k rho_k R_k J1(x_k) written without its removable singularities.
Shape_Value cylinder(const std::array<float, Slots>& p, double q, const Vector& n) {
    Shape_Value s;
    const double h = p[20];
    const double sin_theta = std::sqrt(std::max(1.0 - n[2] * n[2], 0.0));
    const double y = q * h * n[2];
    const double sy = sinc(y);
    double sum = 0.0, d_nz = 0.0;
    for (std::size_t k = 0; k < 2; ++k) {
        const double r = p[Dimension_Slot + k], rho = p[Density_Slot + k];
        const double x = q * r * sin_theta;
        const double j = j1_over_x(x), dj_x = j1_over_x_derivative_over_x(x);
        sum += rho * r * r * j;
        s.d[k] = 2.0 * Pi * h * sy * rho * (2.0 * r * j + r * r * dj_x * x * q * sin_theta);
        s.d[10 + k] = 2.0 * Pi * h * sy * r * r * j;
        d_nz += rho * r * r * dj_x * (-q * q * r * r * n[2]);
    }
    s.value = 2.0 * Pi * h * sy * sum;
    s.d[2] = 2.0 * Pi * std::cos(y) * sum;
    s.dn = {0.0, 0.0, 2.0 * Pi * h * (sinc_derivative(y) * q * h * sum + sy * d_nz)};
    return s;
}

// Box of half-edges X, Y, Z: 8 X Y Z sinc(Q X n_x) sinc(Q Y n_y) sinc(Q Z n_z) (the closed form
// 16 sin() sin() sin() / (Q^3 sin^2 theta cos theta sin 2phi) without its singularities).
struct Box {
    double value;
    Vector d_edge, d_n;
};
Box box(const double* edge, double q, const Vector& n) {
    Box b{};
    Vector arg{}, sn{}, cs{}, ds{};
    for (std::size_t i = 0; i < 3; ++i) {
        arg[i] = q * edge[i] * n[i];
        sn[i] = sinc(arg[i]);
        cs[i] = std::cos(arg[i]);
        ds[i] = sinc_derivative(arg[i]);
    }
    const double volume = 8.0 * edge[0] * edge[1] * edge[2];
    b.value = volume * sn[0] * sn[1] * sn[2];
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t j = (i + 1) % 3, k = (i + 2) % 3;
        // d (X sinc(Q X n_x)) / dX = cos(Q X n_x).
        b.d_edge[i] = 8.0 * edge[j] * edge[k] * cs[i] * sn[j] * sn[k];
        b.d_n[i] = volume * ds[i] * q * edge[i] * sn[j] * sn[k];
    }
    return b;
}

Shape_Value boxes(const std::array<float, Slots>& p, double q, const Vector& n) {
    Shape_Value s;
    s.value = 0.0;
    for (std::size_t k = 0; k < 2; ++k) {
        const double edge[3] = {p[Dimension_Slot + 3 * k], p[Dimension_Slot + 3 * k + 1], p[Dimension_Slot + 3 * k + 2]};
        const double rho = p[Density_Slot + k];
        const Box b = box(edge, q, n);
        s.value += rho * b.value;
        for (std::size_t i = 0; i < 3; ++i) {
            s.d[3 * k + i] = rho * b.d_edge[i];
            s.dn[i] += rho * b.d_n[i];
        }
        s.d[10 + k] = b.value;
    }
    return s;
}

// The shaped objects: orientation, scattering direction in the object's frame, shape factor.
void shaped_object(Refinement_Job& job, int phase, int atom, float s2, const std::array<float, 3>& hr, bool derivatives,
                   float& real, Object_Slot_Derivatives& d_real) {
    if (atom > Max_Cached_Objects) {
        Write_Screen_Message_Values(" => Number of objects greater than the maximum:", Max_Cached_Objects, 0.0f, 1);
        Stop_With_Warning(" Too many form factors ");
    }
    const Object_Orientation& o = cached_orientation(job, atom);
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    // Cartesian components of the reciprocal vector h': the transpose of the
    // orthonormal-to-crystal matrix applied to the indices (q.r = h.x for r = Cr_Orth x).
    const auto& x = job.Phase[std::size_t(phase - 1)].Cell.Orth_Cr_cel;
    Vector c{};
    for (std::size_t i = 0; i < 3; ++i) c[i] = x[0][i] * hr[0] + x[1][i] * hr[1] + x[2][i] * hr[2];
    const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double q = Four_Pi * std::sqrt(double(std::max(s2, 0.0f)));
    // n = M^T c / |c|; a vanishing vector is taken along the object's axis.
    Vector n = {0.0, 0.0, 1.0};
    const bool direction = length > Tiny && q > Tiny;
    if (direction) {
        for (std::size_t i = 0; i < 3; ++i) n[i] = (o.m[0][i] * c[0] + o.m[1][i] * c[1] + o.m[2][i] * c[2]) / length;
    }
    Shape_Value s;
    if (a.Typ == "ELLI") s = ellipsoids(a.Param, q, n);
    else if (a.Typ == "CYLI") s = cylinder(a.Param, q, n);
    else s = boxes(a.Param, q, n);
    real = float(s.value);
    if (!derivatives) return;
    for (std::size_t m = 0; m < 6; ++m) d_real[Dimension_Slot + m] = float(s.d[m]);
    for (std::size_t m = 0; m < 3; ++m) d_real[Density_Slot + m] = float(s.d[10 + m]);
    if (!direction) return;
    for (std::size_t k = 0; k < 3; ++k) {
        double d = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            const double dn = (o.dm[k][0][i] * c[0] + o.dm[k][1][i] * c[1] + o.dm[k][2][i] * c[2]) / length;
            d += s.dn[i] * dn;
        }
        d_real[Phi_Slot + k] = float(d);
    }
}

// ---------------------------------------------------------------------------------------
// Scratch of the harmonic objects, sized once: the job's (its Work_Slot).
struct Harmonic_Scratch {
    std::array<float, Max_Sash_Coefficients> y{};
    std::vector<double> j, dj;
};

// i^l.
std::complex<double> i_power(int l) {
    switch (l % 4) {
        case 0: return {1.0, 0.0};
        case 1: return {0.0, 1.0};
        case 2: return {-1.0, 0.0};
        default: return {0.0, -1.0};
    }
}

bool valid_call(int pattern, int phase, int atom) {
    return pattern >= 1 && pattern <= Max_Patterns && phase >= 1 && phase <= Max_Phases && atom >= 1 &&
           atom <= Max_Atoms;
}

}  // namespace

void Shape_Object_Form_Factor(Refinement_Job& job, int pattern, int phase, int species, int atom, float s2,
                              const std::array<float, 3>& h_rotated, float& real, float& imag,
                              Object_Slot_Derivatives& d_real, Object_Slot_Derivatives& d_imag) {
    real = 1.0f;
    imag = 0.0f;
    d_real.fill(0.0f);
    d_imag.fill(0.0f);
    if (!valid_call(pattern, phase, atom)) return;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const auto& p = a.Param;
    const bool derivatives = derivatives_wanted(job, phase);
    const double q = Four_Pi * std::sqrt(double(std::max(s2, 0.0f)));
    const std::string& typ = a.Typ;

    if (typ == "ANOM") {
        // The record's f' and f'' are replaced by slots 19 and 20; no electron form.
        const Scattering_Factor_Entry* e = species_entry(job, pattern, species);
        real = (e ? coefficient_sum(*e, s2) : 0.0f) + p[18];
        imag = p[19];
        d_real[18] = 1.0f;
        d_imag[19] = 1.0f;
    } else if (typ == "SPHS") {
        // Thin shell of radius R = p19, scale p20: f_sp p20 sin(QR)/(QR).
        const Species_Factor sp = species_factor(job, pattern, phase, species, s2);
        const double r = p[18], x = q * r, f = double(sp.f) * p[19];
        real = float(f * sinc(x));
        imag = sp.fpp;
        d_real[18] = float(f * q * sinc_derivative(x));
        d_real[19] = float(double(sp.f) * sinc(x));
    } else if (typ == "SPHE") {
        // Sphere of radius p19 and scale p20; the profile is the integer part of p21.
        const double r = p[18], x = q * r, scale = p[19];
        const int profile = int(p[20]);
        if (profile == 1) {
            real = float(scale * sphere_factor(x));
            d_real[19] = float(sphere_factor(x));
            d_real[18] = float(scale * q * x * sphere_factor_derivative_over_x(x));
        } else if (profile == 2) {
            real = float(scale * sphere_profile2(x));
            d_real[19] = float(sphere_profile2(x));
            d_real[18] = float(scale * q * sphere_profile2_derivative(x));
        }
    } else if (typ == "ELLI" || typ == "CYLI" || typ == "PARA") {
        shaped_object(job, phase, atom, s2, h_rotated, derivatives, real, d_real);
    }
    // The orbital and multipole types and any other type keep 1 and 0.
    if (derivatives) keep_coded_slots(a, d_real, d_imag);
    else {
        d_real.fill(0.0f);
        d_imag.fill(0.0f);
    }
}

void Harmonic_Object_Form_Factor(Refinement_Job& job, int pattern, int phase, int species, int atom, float s2,
                                 const std::array<float, 3>& h_rotated, float& real, float& imag,
                                 Object_Slot_Derivatives& d_real, Object_Slot_Derivatives& d_imag) {
    Harmonic_Scratch& Scratch = job.Structure_Factor_Work.Object_Form_Factors.Get<Harmonic_Scratch>();
    real = 1.0f;
    imag = 0.0f;
    d_real.fill(0.0f);
    d_imag.fill(0.0f);
    if (!valid_call(pattern, phase, atom)) return;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    if (a.Spc < 1 || a.Spc > std::min(job.Job.Sash_Count, Max_Sash_Records)) return;
    const Sash_Record& set = job.Job.Sash[std::size_t(a.Spc - 1)];
    const int terms = std::clamp(set.Ncoef, 0, Max_Sash_Coefficients);
    const bool spherical = set.Sash_Type == "ylmp";
    const auto& p = a.Param;

    // Direction of h' in the cell's Cartesian frame, then in the set's local frame.
    const LTMD::Vec3<float> u =
        LTMD_REFLECTIONS_UTILITIES::Cartesian_Unit_Vector_Of_Hkl(h_rotated, job.Phase[std::size_t(phase - 1)].Cell);
    LTMD::Vec3<float> local{};
    for (std::size_t i = 0; i < 3; ++i)
        local[i] = set.Sash_Matrix[i][0] * u[0] + set.Sash_Matrix[i][1] * u[1] + set.Sash_Matrix[i][2] * u[2];

    // Orders outside 0..Max_Harmonic_Order have no harmonic here: such a term adds nothing.
    int highest = 0;
    for (int i = 0; i < terms; ++i) {
        const auto& index = set.Sash_Index[std::size_t(i)];
        const int l = index[0];
        float y = 0.0f;
        if (l >= 0 && l <= Max_Harmonic_Order) {
            y = spherical ? LTMD_Spherical_Harmonics::Real_Spherical_Harmonic(l, index[1], index[2], local)
                          : LTMD_Spherical_Harmonics::Cubic_Harmonic_Value(l, index[1], local);
            highest = std::max(highest, l);
        }
        Scratch.y[std::size_t(i)] = y;
    }
    const double r = p[18], scale = p[19];
    const double q = Four_Pi * std::sqrt(double(std::max(s2, 0.0f)));
    int computed = 0;
    LTMD_Spherical_Harmonics::Spherical_Bessel_Functions(highest, q * r, computed, Scratch.j, Scratch.dj);

    const Species_Factor sp = species_factor(job, pattern, phase, species, s2);
    const std::complex<double> f(sp.f, sp.fpp);
    const std::complex<double> unit_factor = Two_Sqrt_Pi * f;  // P / S
    const std::complex<double> factor = scale * unit_factor;  // P
    std::complex<double> t = 0.0, dt = 0.0;
    const bool derivatives = derivatives_wanted(job, phase);
    for (int i = 0; i < terms; ++i) {
        const int l = set.Sash_Index[std::size_t(i)][0];
        if (l < 0 || l > Max_Harmonic_Order) continue;
        const std::complex<double> angular = i_power(l) * double(Scratch.y[std::size_t(i)]);
        const double c = p[std::size_t(20 + i)];
        t += c * angular * Scratch.j[std::size_t(l)];
        dt += c * angular * Scratch.dj[std::size_t(l)];
        if (derivatives) {
            const std::complex<double> d = factor * angular * Scratch.j[std::size_t(l)];
            d_real[std::size_t(20 + i)] = float(d.real());
            d_imag[std::size_t(20 + i)] = float(d.imag());
        }
    }
    const std::complex<double> value = factor * t;
    real = float(value.real());
    imag = float(value.imag());
    if (!derivatives) return;
    const std::complex<double> d_radius = factor * q * dt, d_scale = unit_factor * t;
    d_real[18] = float(d_radius.real());
    d_imag[18] = float(d_radius.imag());
    d_real[19] = float(d_scale.real());
    d_imag[19] = float(d_scale.imag());
    keep_coded_slots(a, d_real, d_imag);
}

}  // namespace Refinement_Calc
