// Form factors of the multipole model ("MULT") and of one hybrid sp orbital ("DISP").
//
// Both follow the Rayleigh expansion F = 4 pi sum_l i^l <j_l>(Q) S_l(Q^): even orders give the
// real part, odd orders the imaginary part. Radial functions are Slater-type r^n exp(-zeta r)
// normalised over r^2 dr, or hydrogen-like (radial_integrals.hpp).
#include "refinement/calc/multipole_form_factors.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "library/harmonics/harmonics.hpp"
#include "library/messages/messages.hpp"
#include "refinement/calc/radial_integrals.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
namespace sh = LTMD_Spherical_Harmonics;

constexpr double Pi = 3.141592653589793;
constexpr float Four_Pi = 12.566371f;

double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= double(i);
    return f;
}

float& param(Atom_Record& a, int entry) { return a.Param[std::size_t(entry - 1)]; }
float& at(Atom_Derivatives& d, int entry) { return d[std::size_t(entry - 1)]; }

const Orbital_Frame_Record* model_record(Refinement_Job& job, const Atom_Record& a) {
    if (a.Spc < 1 || a.Spc > Max_Orbital_Frames) return nullptr;
    return &job.Job.Orbital_Frame[std::size_t(a.Spc - 1)];
}

// <j_l> of the Slater density zeta^(n+3)/(n+2)! r^n exp(-zeta r) and its derivative with
// respect to zeta (formed only when asked for); also for powers below l - 1, whose transform is
// not zero although the closed form does not reach it.
struct Radial {
    float j = 0.0f, dj = 0.0f;
};
Radial multipole_radial(int n, int l, float zeta, float k, bool derivative) {
    Radial r;
    if (n < -2) return r;  // the transform is 0 below power -1
    const double norm = std::pow(double(zeta), n + 3) / factorial(n + 2);
    r.j = float(norm * Slater_Transform(n, l, zeta, k));
    if (derivative) r.dj = float(r.j * (n + 3) / zeta - norm * Slater_Transform(n + 1, l, zeta, k));
    return r;
}

// First population entry of multipole order l (1..4): 23, 27, 33, 41; its exponent follows the
// 2l + 1 populations.
int population_entry(int l) { return 23 + (l - 1) * (l + 2); }

}  // namespace

void Multipole_Form_Factor(Refinement_Job& job, int atom, float s2, const Real3& direction, float& fr, float& fi,
                           Atom_Derivatives* dfr, Atom_Derivatives* dfi) {
    fr = 0.0f;
    fi = 0.0f;
    for (Atom_Derivatives* d : {dfr, dfi})
        if (d) std::fill(d->begin() + 18, d->begin() + 50, 0.0f);
    if (atom < 1 || atom > Max_Atoms) return;
    Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const Orbital_Frame_Record* record = model_record(job, a);
    if (!record) return;
    const auto& power = record->Radial_Exponents;  // ns1, ns2, n1, n2, n3, n4
    const float k = float(4.0 * Pi * std::sqrt(double(std::max(s2, 0.0f))));

    // Orders 4, 3, 2, 1: i^l = 1, -i, -1, i.
    for (int l = 4; l >= 1; --l) {
        const int first = population_entry(l);
        const int zed_entry = first + 2 * l + 1;
        const float zed = param(a, zed_entry);
        if (zed <= 0.0f) continue;
        const bool even = l % 2 == 0;
        Atom_Derivatives* d = even ? dfr : dfi;
        const float sign = (l == 4 || l == 1) ? 1.0f : -1.0f;
        const Radial r = multipole_radial(power[std::size_t(l + 1)], l, zed / Bohr_Radius, k, d != nullptr);
        float s = 0.0f;
        for (int m = -l; m <= l; ++m) {
            const float y = sh::Scaled_Spherical_Harmonic(l, std::abs(m), m < 0 ? -1 : 1, direction);
            s += param(a, first + m + l) * y;
            if (d) at(*d, first + m + l) += sign * y * r.j;
        }
        (even ? fr : fi) += sign * r.j * s;
        if (d) at(*d, zed_entry) += sign * s * r.dj / Bohr_Radius;
    }
    // The two spherical terms B(00+) and A(00+).
    const float y00 = sh::Scaled_Spherical_Harmonic(0, 0, 1, direction);
    for (int term : {1, 0}) {
        const int pop_entry = 19 + 2 * term, zed_entry = 20 + 2 * term;
        const float zed = param(a, zed_entry);
        if (zed <= 0.0f) continue;
        const float pop = param(a, pop_entry);
        const Radial r = multipole_radial(power[std::size_t(term)], 0, zed / Bohr_Radius, k, dfr != nullptr);
        fr += r.j * pop * y00;
        if (dfr) {
            at(*dfr, pop_entry) += y00 * r.j;
            at(*dfr, zed_entry) += pop * y00 * r.dj / Bohr_Radius;
        }
    }
    fr *= Four_Pi;
    fi *= Four_Pi;
    for (Atom_Derivatives* d : {dfr, dfi})
        if (d)
            for (int e = 19; e <= 50; ++e) at(*d, e) *= Four_Pi;
}

namespace {

// Sums of the hydrogen-like cross term: coefficient of r^(L+1), L = 0 .. ns + np - 3, of
// R_ns0(r) R_np1(r) exp((zs + zp) r), with R_ns0 = Ns L^(1)_(ns-1)(2 zs r) exp(-zs r) and
// R_np1 = Np (2 zp r) L^(3)_(np-2)(2 zp r) exp(-zp r), and its derivatives with respect to zs
// and zp of everything but the exponential.
struct Cross_Integral {
    float j1 = 0.0f, dzs = 0.0f, dzp = 0.0f;
};

double laguerre_coefficient(int n, int l, int j) {
    const double c = factorial(n + l) / (factorial(n - l - 1 - j) * factorial(2 * l + 1 + j) * factorial(j));
    return j % 2 == 0 ? c : -c;
}

Cross_Integral hydrogen_cross_integral(int n_s, int n_p, double zs, double zp, float k) {
    Cross_Integral out;
    const double ns = std::sqrt(std::pow(2.0 * zs, 3) * factorial(n_s - 1) / (2.0 * n_s * factorial(n_s)));
    const double np = std::sqrt(std::pow(2.0 * zp, 3) * factorial(n_p - 2) / (2.0 * n_p * factorial(n_p + 1)));
    const float z = float(zs + zp);
    double j1 = 0.0, dzs = 0.0, dzp = 0.0;
    for (int i = 0; i <= n_s - 1; ++i)
        for (int j = 0; j <= n_p - 2; ++j) {
            const int L = i + j;
            const double c = ns * np * 2.0 * zp * laguerre_coefficient(n_s, 0, i) * std::pow(2.0 * zs, i) *
                             laguerre_coefficient(n_p, 1, j) * std::pow(2.0 * zp, j);
            const double b = sh::Slater_Bessel_Transform(L + 1, 1, z, k);
            const double b_next = sh::Slater_Bessel_Transform(L + 2, 1, z, k);
            j1 += c * b;
            dzs += c * ((1.5 + i) / zs * b - b_next);
            dzp += c * ((2.5 + j) / zp * b - b_next);
        }
    out.j1 = float(j1);
    out.dzs = float(dzs);
    out.dzp = float(dzp);
    return out;
}

// Coefficients of the real spherical harmonics in the angular sums of the sp hybrid.
constexpr float G22 = 0.2185097f, G2x = 0.4370194f, G20 = 0.2523133f, G20xy = 0.12615664f, G1 = 0.56418955f;
constexpr float K0 = 0.28209478f * 0.2820948f;

// Radial integrals of the p function (<j0>, <j2>), the s function (<j0>) and the cross term.
struct Sp_Radial_Terms {
    std::array<float, 2> jp{}, djp{};
    std::array<float, 1> js{}, djs{};
    Cross_Integral cross;
};

// False (after the stop warning) when a hydrogen-like function has no valid n or Zeff.
bool Sp_Radial_Integrals(Refinement_Job& job, const Atom_Record& a, float zp, float zs, float k,
                         Sp_Radial_Terms& r) {
    const Orbital_Frame_Record* record = model_record(job, a);
    const int np = record ? std::abs(record->Radial_Exponents[0]) : 0;
    const int ns = record ? std::abs(record->Radial_Exponents[1]) : 0;
    const bool slater = record && record->Radial_Exponents[2] < 0;
    Cross_Integral& cross = r.cross;
    if (slater) {
        Slater_Radial_Integrals(np, 2, zp, k, r.jp, r.djp);
        Slater_Radial_Integrals(ns, 0, zs, k, r.js, r.djs);
        const double nsn = std::pow(2.0 * zs, ns + 1.5) / std::sqrt(factorial(2 * ns + 2));
        const double npn = std::pow(2.0 * zp, np + 1.5) / std::sqrt(factorial(2 * np + 2));
        // Exponents that are not positive leave the cross term at 0 (no normalisable function).
        const bool positive = zs > 0.0f && zp > 0.0f;
        const double b = positive ? sh::Slater_Bessel_Transform(ns + np, 1, zs + zp, k) : 0.0;
        const double b_next = positive ? sh::Slater_Bessel_Transform(ns + np + 1, 1, zs + zp, k) : 0.0;
        cross.j1 = float(nsn * npn * b);
        if (zp > 1e-4f) cross.dzp = float((np + 1.5) * cross.j1 / zp - nsn * npn * b_next);
        if (zs > 1e-4f) cross.dzs = float((ns + 1.5) * cross.j1 / zs - nsn * npn * b_next);
        return true;
    }
    Hydrogen_Like_Radial_Integrals(np, 1, 2, zp, k, r.jp, r.djp);
    Hydrogen_Like_Radial_Integrals(ns, 0, 0, zs, k, r.js, r.djs);
    // The cross term is that of the same two functions as the s and p densities: each with
    // its own principal number (the s function's taken for the p function too would describe
    // another p orbital whenever np and ns differ).
    if (ns < 2 || np < 2) {
        Show_Stop_Warning(" Invalid n in hydrogen-like radial function ", 1);
        return false;
    }
    const double to_zs = 1.0 / (double(ns) * double(Bohr_Radius));
    const double to_zp = 1.0 / (double(np) * double(Bohr_Radius));
    const double zsn = zs * to_zs, zpn = zp * to_zp;
    if (std::isnan(zsn) || std::isnan(zpn)) {
        Show_Stop_Warning("Zeff is not a number in hydrogen-like radial function", 1);
        return false;
    }
    if (zsn <= 0.0 || zpn <= 0.0) {
        Show_Stop_Warning("Zeff smaller or equal zero in hydrogen-like radial function", 1);
        return false;
    }
    cross = hydrogen_cross_integral(ns, np, zsn, zpn, k);
    cross.dzs = float(cross.dzs * to_zs);
    cross.dzp = float(cross.dzp * to_zp);
    return true;
}

// Angular part of the sp hybrid for one direction: the normalised amplitudes A..D, the phases
// p1..p3 (radians), the harmonics and the cosines of the phases, and the sums they form.
struct Sp_Angular_Terms {
    std::array<float, 4> an{};
    float norm = 0, A = 0, B = 0, C = 0, D = 0, p1 = 0, p2 = 0, p3 = 0;
    float y22p = 0, y22m = 0, y21p = 0, y21m = 0, y20 = 0, y11p = 0, y11m = 0, y10 = 0;
    float c1 = 0, c2 = 0, c12 = 0, c3 = 0, c13 = 0, c23 = 0;
    float s2sum = 0, s1sum = 0, pp = 0;
};

void Sp_Angular_Sums(const Real3& direction, Sp_Angular_Terms& t) {
    const float A = t.A, B = t.B, C = t.C, D = t.D;
    const auto y = [&](int l, int m, int type) { return sh::Real_Spherical_Harmonic(l, m, type, direction); };
    t.y22p = y(2, 2, 1);
    t.y22m = y(2, 2, -1);
    t.y21p = y(2, 1, 1);
    t.y21m = y(2, 1, -1);
    t.y20 = y(2, 0, 1);
    t.y11p = y(1, 1, 1);
    t.y11m = y(1, 1, -1);
    t.y10 = y(1, 0, 1);
    t.c1 = std::cos(t.p1);
    t.c2 = std::cos(t.p2);
    t.c12 = std::cos(t.p1 - t.p2);
    t.c3 = std::cos(t.p3);
    t.c13 = std::cos(t.p1 - t.p3);
    t.c23 = std::cos(t.p2 - t.p3);
    t.s2sum = G22 * (A * A - B * B) * t.y22p + G2x * A * B * t.c1 * t.y22m + G2x * A * C * t.c2 * t.y21p +
              G2x * B * C * t.c12 * t.y21m + (G20 * C * C - G20xy * (A * A + B * B)) * t.y20;
    t.s1sum = G1 * D * (A * t.c3 * t.y11p + B * t.c13 * t.y11m + C * t.c23 * t.y10);
    t.pp = A * A + B * B + C * C;
}

// Derivatives: occupancy, normalised amplitudes (carried to the raw ones), phases per degree,
// radial parameters.
void Sp_Hybrid_Derivatives(const Sp_Angular_Terms& t, const Sp_Radial_Terms& r, float scale, float real_part,
                           Atom_Derivatives* dfr, Atom_Derivatives* dfi) {
    constexpr float Degree = 0.017453292f;
    const float A = t.A, B = t.B, C = t.C, D = t.D, norm = t.norm;
    const auto& an = t.an;
    const auto &jp = r.jp, &djp = r.djp;
    const auto &js = r.js, &djs = r.djs;
    const Cross_Integral& cross = r.cross;
    const float y22p = t.y22p, y22m = t.y22m, y21p = t.y21p, y21m = t.y21m, y20 = t.y20;
    const float y11p = t.y11p, y11m = t.y11m, y10 = t.y10;
    const float c1 = t.c1, c2 = t.c2, c12 = t.c12, c3 = t.c3, c13 = t.c13, c23 = t.c23;
    const float s1 = std::sin(t.p1), s2n = std::sin(t.p2), s12 = std::sin(t.p1 - t.p2);
    const float s3 = std::sin(t.p3), s13 = std::sin(t.p1 - t.p3), s23 = std::sin(t.p2 - t.p3);
    const std::array<float, 4> dS2 = {
        2.0f * G22 * A * y22p + G2x * B * c1 * y22m + G2x * C * c2 * y21p - 2.0f * G20xy * A * y20,
        -2.0f * G22 * B * y22p + G2x * A * c1 * y22m + G2x * C * c12 * y21m - 2.0f * G20xy * B * y20,
        G2x * A * c2 * y21p + G2x * B * c12 * y21m + 2.0f * G20 * C * y20, 0.0f};
    const std::array<float, 4> dS1 = {G1 * D * c3 * y11p, G1 * D * c13 * y11m, G1 * D * c23 * y10,
                                      G1 * (A * c3 * y11p + B * c13 * y11m + C * c23 * y10)};
    std::array<float, 4> dr{}, di{};
    for (int j = 0; j < 3; ++j) dr[std::size_t(j)] = scale * (2.0f * an[std::size_t(j)] * K0 * jp[0] - jp[1] * dS2[std::size_t(j)]);
    dr[3] = scale * 2.0f * D * K0 * js[0];
    for (int j = 0; j < 4; ++j) di[std::size_t(j)] = scale * cross.j1 * dS1[std::size_t(j)];
    const std::array<int, 4> amp_entry = {20, 21, 23, 25};
    const auto carry = [&](const std::array<float, 4>& dn, Atom_Derivatives& out) {
        float proj = 0.0f;
        for (int j = 0; j < 4; ++j) proj += an[std::size_t(j)] * dn[std::size_t(j)];
        for (int i = 0; i < 4; ++i) at(out, amp_entry[std::size_t(i)]) = (dn[std::size_t(i)] - an[std::size_t(i)] * proj) / norm;
    };
    const float dS2_p1 = -G2x * A * B * s1 * y22m - G2x * B * C * s12 * y21m;
    const float dS2_p2 = -G2x * A * C * s2n * y21p + G2x * B * C * s12 * y21m;
    const float dS1_p1 = -G1 * D * B * s13 * y11m;
    const float dS1_p2 = -G1 * D * C * s23 * y10;
    // S1 holds A cos(p3), B cos(p1 - p3) and C cos(p2 - p3): d/dp3 gives -A sin(p3) but
    // +B sin(p1 - p3) and +C sin(p2 - p3).
    const float dS1_p3 = G1 * D * (-A * s3 * y11p + B * s13 * y11m + C * s23 * y10);
    if (dfr) {
        Atom_Derivatives& d = *dfr;
        at(d, 19) = Four_Pi * real_part;
        carry(dr, d);
        at(d, 22) = -scale * jp[1] * dS2_p1 * Degree;
        at(d, 24) = -scale * jp[1] * dS2_p2 * Degree;
        at(d, 26) = 0.0f;
        at(d, 27) = scale * (djp[0] * t.pp * K0 - djp[1] * t.s2sum);
        at(d, 28) = scale * djs[0] * D * D * K0;
    }
    if (dfi) {
        Atom_Derivatives& d = *dfi;
        at(d, 19) = Four_Pi * cross.j1 * t.s1sum;
        carry(di, d);
        at(d, 22) = scale * cross.j1 * dS1_p1 * Degree;
        at(d, 24) = scale * cross.j1 * dS1_p2 * Degree;
        at(d, 26) = scale * cross.j1 * dS1_p3 * Degree;
        at(d, 27) = scale * cross.dzp * t.s1sum;
        at(d, 28) = scale * cross.dzs * t.s1sum;
    }
}

}  // namespace

void Sp_Hybrid_Form_Factor(Refinement_Job& job, int atom, float s2, const Real3& direction, float& fr, float& fi,
                           Atom_Derivatives* dfr, Atom_Derivatives* dfi) {
    fr = 0.0f;
    fi = 0.0f;
    if (atom < 1 || atom > Max_Atoms) return;
    Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const float k = float(4.0 * Pi * std::sqrt(double(std::max(s2, 0.0f))));
    constexpr float Degree = 0.017453292f;
    Sp_Angular_Terms t;
    t.p1 = (param(a, 22) = std::fmod(param(a, 22), 360.0f)) * Degree;
    t.p2 = (param(a, 24) = std::fmod(param(a, 24), 360.0f)) * Degree;
    t.p3 = (param(a, 26) = std::fmod(param(a, 26), 360.0f)) * Degree;
    const std::array<float, 4> amp = {param(a, 20), param(a, 21), param(a, 23), param(a, 25)};
    const float norm = std::sqrt(amp[0] * amp[0] + amp[1] * amp[1] + amp[2] * amp[2] + amp[3] * amp[3]);
    if (norm <= 1e-5f) {
        LTMD_Messages::Show_Error_Box("Zero norm of an orbital, nothing is calculated", 6);
        if (dfr) dfr->fill(0.0f);
        if (dfi) dfi->fill(0.0f);
        return;
    }
    t.norm = norm;
    t.an = {amp[0] / norm, amp[1] / norm, amp[2] / norm, amp[3] / norm};
    t.A = t.an[0];
    t.B = t.an[1];
    t.C = t.an[2];
    t.D = t.an[3];
    const float occ = param(a, 19), zp = param(a, 27), zs = param(a, 28);

    Sp_Radial_Terms r;
    if (!Sp_Radial_Integrals(job, a, zp, zs, k, r)) return;
    Sp_Angular_Sums(direction, t);
    const float scale = Four_Pi * occ;
    const float real_part = r.jp[0] * t.pp * K0 - r.jp[1] * t.s2sum + r.js[0] * t.D * t.D * K0;
    fr = scale * real_part;
    fi = scale * r.cross.j1 * t.s1sum;
    if (!dfr && !dfi) return;
    Sp_Hybrid_Derivatives(t, r, scale, real_part, dfr, dfi);
}

}  // namespace Refinement_Calc
