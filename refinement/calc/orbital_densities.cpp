// Real-space densities of the orbital and multipole form-factor models.
//
// An orbital of degree l is psi = R(r) sum_k c_k exp(i phi_k) y_k(u) over the real harmonics
// (l,l,+), (l,l,-), (l,l-1,+), ..., (l,0,+) with normalised c_k; its density is |psi|^2. The
// multipole model is linear, rho = sum_l R_l(r) sum_m P_lm d_lm(u), with the density-normalised
// harmonics d_lm and the exponents zeta = Zed / a0 of its form factors
// (multipole_form_factors.cpp), so the map is the density whose transform was refined.
#include "refinement/calc/orbital_densities.hpp"

#include <cmath>
#include <cstddef>
#include <string_view>

#include "library/harmonics/harmonics.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/radial_integrals.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
namespace sh = LTMD_Spherical_Harmonics;

constexpr float Y00 = 0.28209478f;  // 1 / sqrt(4 pi)
constexpr float Degree = 0.017453292f;
constexpr float On_Atom = 1e-5f;    // angstroms: no direction closer to the atom

// n! in double precision (the single-precision or 32-bit forms overflow from 13! on).
double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= double(i);
    return f;
}

// The model's messages: on the screen and in the listing, never on another unit.
void report(std::string_view text) {
    Write_Screen_Message(text);
    (void)runtime::Write_Line(Listing_Unit, Screen_Message_Line(text, Screen_Flavour::Console));
}

// Form-factor parameter i (1-based) of an atom: atom parameter 18 + i.
float ff(const Atom_Record& a, int i) { return a.Param[std::size_t(17 + i)]; }

// Radial functions with their per-atom constants computed once.
struct Hydrogen_Radial {
    int l = 0, terms = 0;
    float scale = 0.0f;   // 2 Z / (n a0): rho = scale r
    float factor = 0.0f;  // normalisation over the first term of the Laguerre sum
    bool valid = false;
};

// R = 2 Z / n^2 sqrt(Z / a0^3) sqrt((n+l)! / (n-l-1)!) / (2l+1)! exp(-rho/2) rho^l
//     sum_k t_k, t_0 = 1, t_(k+1) = -rho t_k (n-l-1-k) / ((k+1)(2l+2+k)):
// the normalised associated-Laguerre form (Bransden & Joachain, Physics of Atoms and Molecules,
// ch. 3) with the factorials of the series taken as ratios.
Hydrogen_Radial make_hydrogen(int l, int n, float zeff) {
    Hydrogen_Radial h;
    if (l < 0 || n <= l || !(zeff > 0.0f)) return h;
    const double z = zeff, a0 = Bohr_Radius;
    h.l = l;
    h.terms = n - l;
    h.scale = float(2.0 * z / (double(n) * a0));
    h.factor = float(2.0 * z / (double(n) * n) * std::sqrt(z / (a0 * a0 * a0)) *
                     std::sqrt(factorial(n + l) / factorial(n - l - 1)) / factorial(2 * l + 1));
    h.valid = true;
    return h;
}

float hydrogen_value(const Hydrogen_Radial& h, float r) {
    if (!h.valid) return 0.0f;
    const float rho = h.scale * r;
    const int nr = h.terms - 1;
    float t = 1.0f, sum = 1.0f;
    for (int k = 0; k < nr; ++k) {
        t *= -rho * float(nr - k) / float((k + 1) * (2 * h.l + 2 + k));
        sum += t;
    }
    float power = 1.0f;
    for (int i = 0; i < h.l; ++i) power *= rho;
    return h.factor * std::exp(-0.5f * rho) * power * sum;
}

struct Slater_Radial {
    int N = 0;
    float zeta = 0.0f, norm = 0.0f;
    bool valid = false;
};

Slater_Radial make_slater(int N, float zeta) {
    Slater_Radial s;
    if (N < 0 || !(zeta > 0.0f)) return s;
    s.N = N;
    s.zeta = zeta;
    s.norm = float(std::sqrt(std::pow(2.0 * double(zeta), 2 * N + 3) / factorial(2 * N + 2)));
    s.valid = true;
    return s;
}

float slater_value(const Slater_Radial& s, float r) {
    if (!s.valid) return 0.0f;
    float power = 1.0f;
    for (int i = 0; i < s.N; ++i) power *= r;
    return s.norm * power * std::exp(-s.zeta * r);
}

// One radial function of the orbital models: Slater, hydrogen-like or none.
struct Orbital_Radial {
    Hydrogen_Radial h;
    Slater_Radial s;
    bool slater = false;
    float operator()(float r) const { return slater ? slater_value(s, r) : hydrogen_value(h, r); }
    bool valid() const { return slater ? s.valid : h.valid; }
};

// The Slater density zeta^(n+3) r^n exp(-zeta r) / (n+2)! of one multipole term (n >= 1).
struct Multipole_Radial {
    int n = 0;
    float zeta = 0.0f, norm = 0.0f;
    bool valid = false;
};

Multipole_Radial make_multipole(int n, float zed) {
    Multipole_Radial m;
    if (n < 1 || !(zed > 0.0f)) return m;
    m.n = n;
    m.zeta = zed / Bohr_Radius;
    m.norm = float(std::pow(double(m.zeta), n + 3) / factorial(n + 2));
    m.valid = true;
    return m;
}

float multipole_value(const Multipole_Radial& m, float r) {
    if (!m.valid) return 0.0f;
    float power = 1.0f;
    for (int i = 0; i < m.n; ++i) power *= r;
    return m.norm * power * std::exp(-m.zeta * r);
}

const Orbital_Frame_Record* model_record(Refinement_Job& job, const Atom_Record& a) {
    if (a.Spc < 1 || a.Spc > Max_Orbital_Frames) return nullptr;
    return &job.Job.Orbital_Frame[std::size_t(a.Spc - 1)];
}

// Calls add(r, u) for every point of the grid, u the unit vector from the nearest image of the
// atom to the point in the atom's local frame (undefined when r <= 1e-5), and adds its result
// to the point's value.
template <class Add>
void for_each_point(Refinement_Job& job, int phase, const Atom_Record& a, const Density_Range& xr,
                    const Density_Range& yr, const Density_Range& zr, const Density_Counts& counts,
                    Density_Grid& density, Add add) {
    const int na = counts[0], nb = counts[1], nc = counts[2];
    if (na < 1 || nb < 1 || nc < 1 || density.Extents != counts ||
        density.Values.size() < std::size_t(na) * std::size_t(nb) * std::size_t(nc))
        return;
    const auto& c = job.Phase[std::size_t(phase - 1)].Cell.Cr_Orth_cel;
    const Orbital_Frame_Record* record = model_record(job, a);
    const Real33 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Real33& m = record ? record->Local_Frame_Matrix : identity;
    // Crystal-to-local matrix L = M C: one product per point.
    float L[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            L[i][j] = m[std::size_t(i)][0] * c[0][std::size_t(j)] + m[std::size_t(i)][1] * c[1][std::size_t(j)] +
                      m[std::size_t(i)][2] * c[2][std::size_t(j)];
    const auto nearest = [](float d) { return d >= 0.5f ? d - 1.0f : (d < -0.5f ? d + 1.0f : d); };
    const float x0 = a.Param[0], y0 = a.Param[1], z0 = a.Param[2];
    for (int k = 0; k < nc; ++k) {
        const float dz = nearest(zr[0] + (zr[1] - zr[0]) * float(k) / float(nc) - z0);
        for (int j = 0; j < nb; ++j) {
            const float dy = nearest(yr[0] + (yr[1] - yr[0]) * float(j) / float(nb) - y0);
            for (int i = 0; i < na; ++i) {
                const float dx = nearest(xr[0] + (xr[1] - xr[0]) * float(i) / float(na) - x0);
                LTMD::Vec3<float> u{L[0][0] * dx + L[0][1] * dy + L[0][2] * dz,
                                    L[1][0] * dx + L[1][1] * dy + L[1][2] * dz,
                                    L[2][0] * dx + L[2][1] * dy + L[2][2] * dz};
                const float r = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                if (r > On_Atom)
                    for (float& v : u) v /= r;
                density(i, j, k) += add(r, u);
            }
        }
    }
}

bool valid_atom(int phase, int atom) {
    return phase >= 1 && phase <= Max_Phases && atom >= 1 && atom <= Max_Atoms;
}

// One orbital of degree l = 1, 2, 3.
void orbital_density(Refinement_Job& job, int l, int phase, int atom, const Density_Range& x, const Density_Range& y,
                     const Density_Range& z, const Density_Counts& counts, Density_Grid& density) {
    if (!valid_atom(phase, atom)) return;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    constexpr int Max_Terms = 7;
    const int nk = 2 * l + 1;
    std::array<float, Max_Terms> coeff{}, cosp{}, sinp{};
    std::array<int, Max_Terms> order{}, type{};
    float norm2 = 0.0f;
    for (int k = 0; k < nk; ++k) {
        // Coefficient k is parameter 2 (k = 0) or 2k + 1, its phase the parameter after it.
        coeff[std::size_t(k)] = ff(a, k == 0 ? 2 : 2 * k + 1);
        const float phase_angle = k == 0 ? 0.0f : ff(a, 2 * k + 2) * Degree;
        cosp[std::size_t(k)] = std::cos(phase_angle);
        sinp[std::size_t(k)] = std::sin(phase_angle);
        order[std::size_t(k)] = l - k / 2;
        type[std::size_t(k)] = k % 2 == 0 ? 1 : -1;
        norm2 += coeff[std::size_t(k)] * coeff[std::size_t(k)];
    }
    const float norm = std::sqrt(norm2);
    if (norm < 1e-5f) return;
    for (int k = 0; k < nk; ++k) coeff[std::size_t(k)] /= norm;
    const float occ_ff = ff(a, 1);
    if (l == 1 && std::abs(occ_ff) <= 1e-15f) report("    P-orbital without occupacy");

    // Radial model: negative Slater of power -v, 0..l none, above l hydrogen-like of n = v.
    const Orbital_Frame_Record* record = model_record(job, a);
    const int v = record ? record->Radial_Exponents[1] : 0;
    const float zeff = ff(a, 4 * l + 3);
    Orbital_Radial radial;
    if (v < 0) {
        radial.slater = true;
        radial.s = make_slater(-v, zeff);
    } else if (v > l) {
        radial.h = make_hydrogen(l, v, zeff);
    }
    if (!radial.valid()) return;
    const float scale = occ_ff * a.Param[4];

    for_each_point(job, phase, a, x, y, z, counts, density, [&](float r, const LTMD::Vec3<float>& u) {
        float re = Y00, im = 0.0f;
        if (r > On_Atom) {
            re = 0.0f;
            for (int k = 0; k < nk; ++k) {
                const float t = coeff[std::size_t(k)] *
                                sh::Real_Spherical_Harmonic(l, order[std::size_t(k)], type[std::size_t(k)], u);
                re += t * cosp[std::size_t(k)];
                im += t * sinp[std::size_t(k)];
            }
        }
        const float R = radial(r);
        return (re * re + im * im) * scale * R * R;
    });
}

}  // namespace

float Hydrogen_Like_Radial(int l, int n, float zeff, float r) { return hydrogen_value(make_hydrogen(l, n, zeff), r); }

float Slater_Type_Radial(int N, float zeta, float r) { return slater_value(make_slater(N, zeta), r); }

void P_Orbital_Density(Refinement_Job& job, int phase, int atom, const Density_Range& x, const Density_Range& y,
                       const Density_Range& z, const Density_Counts& counts, Density_Grid& density) {
    orbital_density(job, 1, phase, atom, x, y, z, counts, density);
}

void D_Orbital_Density(Refinement_Job& job, int phase, int atom, const Density_Range& x, const Density_Range& y,
                       const Density_Range& z, const Density_Counts& counts, Density_Grid& density) {
    orbital_density(job, 2, phase, atom, x, y, z, counts, density);
}

void F_Orbital_Density(Refinement_Job& job, int phase, int atom, const Density_Range& x, const Density_Range& y,
                       const Density_Range& z, const Density_Counts& counts, Density_Grid& density) {
    orbital_density(job, 3, phase, atom, x, y, z, counts, density);
}

void SP_Hybrid_Density(Refinement_Job& job, int phase, int atom, const Density_Range& x, const Density_Range& y,
                       const Density_Range& z, const Density_Counts& counts, Density_Grid& density) {
    if (!valid_atom(phase, atom)) return;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const float occ_ff = ff(a, 1);
    const Orbital_Frame_Record* record = model_record(job, a);
    const int np = record ? std::abs(record->Radial_Exponents[0]) : 0;
    const int ns = record ? std::abs(record->Radial_Exponents[1]) : 0;
    const int model = record ? record->Radial_Exponents[2] : 0;
    if (std::abs(occ_ff) <= 1e-15f) report("    S-P hybrid without occupacy");
    if (model == 0 || model == 1) report("    Radial part taken from ITB not accounted in the density");

    std::array<float, 4> c = {ff(a, 2), ff(a, 3), ff(a, 5), ff(a, 7)};  // A(11+), A(11-), A(10+), A(00+)
    const float norm = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    if (norm < 1e-5f) return;
    for (float& v : c) v /= norm;
    const float p11 = ff(a, 4) * Degree, p10 = ff(a, 6) * Degree, p00 = ff(a, 8) * Degree;
    const float c11 = std::cos(p11), s11 = std::sin(p11), c10 = std::cos(p10), s10 = std::sin(p10);
    const float c00 = std::cos(p00), s00 = std::sin(p00);
    const float zp = ff(a, 9), zs = ff(a, 10);

    Orbital_Radial rp, rs;
    if (model < 0) {
        rp.slater = rs.slater = true;
        rp.s = make_slater(np, zp);
        rs.s = make_slater(ns, zs);
    } else if (model >= 2) {
        rp.h = make_hydrogen(1, model, zp);
        rs.h = make_hydrogen(0, model, zs);
    } else {
        return;  // both radial parts are 0
    }
    const float scale = occ_ff * a.Param[4];

    for_each_point(job, phase, a, x, y, z, counts, density, [&](float r, const LTMD::Vec3<float>& u) {
        float re_p = Y00, im_p = 0.0f;
        if (r > On_Atom) {
            const float y11p = sh::Real_Spherical_Harmonic(1, 1, 1, u);
            const float y11m = sh::Real_Spherical_Harmonic(1, 1, -1, u);
            const float y10 = sh::Real_Spherical_Harmonic(1, 0, 1, u);
            re_p = c[0] * y11p + c[1] * y11m * c11 + c[2] * y10 * c10;
            im_p = c[1] * y11m * s11 + c[2] * y10 * s10;
        }
        const float Rp = rp(r);
        const float S = c[3] * rs(r) * Y00;
        const float re = Rp * re_p + S * c00;
        const float im = Rp * im_p + S * s00;
        return (re * re + im * im) * scale;
    });
}

void Multipole_Density(Refinement_Job& job, int phase, int atom, const Density_Range& x, const Density_Range& y,
                       const Density_Range& z, const Density_Counts& counts, Density_Grid& density) {
    if (!valid_atom(phase, atom)) return;
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const Orbital_Frame_Record* record = model_record(job, a);
    if (!record) return;
    const auto& n = record->Radial_Exponents;  // ns1, ns2, n1, n2, n3, n4
    // Terms: s1, s2, then orders 1 to 4; populations of order l start at form-factor parameter
    // 5, 9, 15, 23 (m = -l .. l), its Zed follows them.
    std::array<Multipole_Radial, 6> radial = {make_multipole(n[0], ff(a, 2)), make_multipole(n[1], ff(a, 4))};
    constexpr std::array<int, 5> First = {0, 5, 9, 15, 23};
    bool any = radial[0].valid || radial[1].valid;
    for (int l = 1; l <= 4; ++l) {
        radial[std::size_t(l + 1)] = make_multipole(n[std::size_t(l + 1)], ff(a, First[std::size_t(l)] + 2 * l + 1));
        any = any || radial[std::size_t(l + 1)].valid;
    }
    if (!any) return;
    // Populations times the density normalisation of their harmonics, so the points need only
    // the orthonormal harmonics.
    const auto& table = sh::Density_Normalisation_Table();
    std::array<std::array<float, 9>, 5> pop{};
    for (int l = 1; l <= 4; ++l)
        for (int m = -l; m <= l; ++m)
            pop[std::size_t(l)][std::size_t(m + l)] =
                ff(a, First[std::size_t(l)] + m + l) * float(table[m < 0 ? 1 : 0][std::size_t(std::abs(m))][std::size_t(l)]);
    const float d00 = float(table[0][0][0]) * Y00;
    const float mono1 = ff(a, 1) * d00, mono2 = ff(a, 3) * d00;
    const float occ = a.Param[4];

    for_each_point(job, phase, a, x, y, z, counts, density, [&](float r, const LTMD::Vec3<float>& u) {
        float sum = mono1 * multipole_value(radial[0], r) + mono2 * multipole_value(radial[1], r);
        for (int l = 1; l <= 4; ++l) {
            const Multipole_Radial& R = radial[std::size_t(l + 1)];
            if (!R.valid) continue;
            float angular = Y00;
            if (r > On_Atom) {
                angular = 0.0f;
                for (int m = -l; m <= l; ++m)
                    angular += pop[std::size_t(l)][std::size_t(m + l)] *
                               sh::Real_Spherical_Harmonic(l, std::abs(m), m < 0 ? -1 : 1, u);
            }
            sum += angular * multipole_value(R, r);
        }
        return occ * sum;
    });
}

}  // namespace Refinement_Calc
