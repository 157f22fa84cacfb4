// Form factors of one p, d or f orbital psi = R(r) sum_k c_k y_k, c_k = a_k exp(i phi_k), and
// the choice of the density model by the atom's keyword.
//
// The density |psi|^2 is expanded in real harmonics of the even orders L = 0 .. 2l with the
// Gaunt coefficients G(k, k'; L, M, +-) = int y_k y_k' y_LM dOmega; its Fourier transform is
// F = 4 pi Occ sum_L i^L <j_L>(Q) sum_M P_LM y_LM(Q^) (Rayleigh expansion of exp(i Q.r)).
#include "refinement/calc/orbital_form_factors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "library/harmonics/harmonics.hpp"
#include "library/messages/messages.hpp"
#include "refinement/calc/multipole_form_factors.hpp"
#include "refinement/calc/radial_integrals.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;

constexpr double Pi = 3.141592653589793;
constexpr int Max_Orbital_Harmonics = 7;   // 2l + 1 for l = 3
constexpr int Max_Density_Harmonics = 28;  // orders 0, 2, 4, 6 with 1, 5, 9, 13 harmonics

// One real harmonic of the density expansion.
struct Density_Harmonic {
    int L = 0, M = 0, type = 1;
};

// The Gaunt coefficients of one degree l: G[k][k'][h] for the orbital harmonics k, k' and the
// density harmonics h (orders 0, 2, ..., 2l; per order M = 0 cosine, then M = 1 .. L cosine
// and sine).
struct Gaunt_Table {
    int l = 0;
    int orbitals = 0;
    int harmonics = 0;
    std::array<Density_Harmonic, Max_Density_Harmonics> h{};
    std::array<std::array<std::array<float, Max_Density_Harmonics>, Max_Orbital_Harmonics>, Max_Orbital_Harmonics> g{};
};

// Orbital harmonic k (0-based) of degree l: (l,l,+), (l,l,-), (l,l-1,+), ..., (l,0,+).
int orbital_order(int l, int k) { return l - k / 2; }
int orbital_type(int k) { return k % 2 == 0 ? 1 : -1; }

// The real harmonic of the library's convention (Condon-Shortley phase included, normalised
// to 1 over the sphere) in double precision, at cos(theta) = x and azimuth phi.
double real_harmonic(int l, int m, int type, double x, double phi) {
    const double s = std::sqrt(std::max(0.0, 1.0 - x * x));
    double pmm = 1.0;
    for (int i = 1; i <= m; ++i) pmm *= -double(2 * i - 1) * s;
    double p = pmm;
    if (l > m) {
        double pm1 = x * double(2 * m + 1) * pmm;
        double pm2 = pmm;
        p = pm1;
        for (int ll = m + 2; ll <= l; ++ll) {
            p = (x * double(2 * ll - 1) * pm1 - double(ll + m - 1) * pm2) / double(ll - m);
            pm2 = pm1;
            pm1 = p;
        }
    }
    double ratio = 1.0;  // (l-m)!/(l+m)!
    for (int i = l - m + 1; i <= l + m; ++i) ratio /= double(i);
    if (m == 0) return std::sqrt(double(2 * l + 1) / (4.0 * Pi)) * p;
    const double n = std::sqrt(double(2 * l + 1) / (2.0 * Pi) * ratio);
    return n * p * (type >= 1 ? std::cos(m * phi) : std::sin(m * phi));
}

// Gauss-Legendre nodes and weights on [-1, 1] (Newton on P_n).
template <int N>
void gauss_legendre(std::array<double, N>& x, std::array<double, N>& w) {
    for (int i = 0; i < N; ++i) {
        double z = std::cos(Pi * (i + 0.75) / (N + 0.5));
        for (int it = 0; it < 100; ++it) {
            double p0 = 1.0, p1 = z;
            for (int j = 2; j <= N; ++j) {
                const double p2 = ((2 * j - 1) * z * p1 - (j - 1) * p0) / j;
                p0 = p1;
                p1 = p2;
            }
            const double dp = N * (z * p1 - p0) / (z * z - 1.0);
            const double dz = p1 / dp;
            z -= dz;
            if (std::abs(dz) < 1e-16) {
                x[std::size_t(i)] = z;
                w[std::size_t(i)] = 2.0 / ((1.0 - z * z) * dp * dp);
                break;
            }
        }
    }
}

// The products of three harmonics have degree at most 12 in cos(theta) and in phi: 16 Gauss
// nodes and 32 equally spaced azimuths integrate them exactly.
Gaunt_Table build_gaunt_table(int l) {
    constexpr int Nodes = 16, Azimuths = 32;
    Gaunt_Table t;
    t.l = l;
    t.orbitals = 2 * l + 1;
    for (int L = 0; L <= 2 * l; L += 2) {
        t.h[std::size_t(t.harmonics++)] = {L, 0, 1};
        for (int M = 1; M <= L; ++M) {
            t.h[std::size_t(t.harmonics++)] = {L, M, 1};
            t.h[std::size_t(t.harmonics++)] = {L, M, -1};
        }
    }
    std::array<double, Nodes> x{}, w{};
    gauss_legendre<Nodes>(x, w);
    std::array<std::array<std::array<double, Max_Density_Harmonics>, Max_Orbital_Harmonics>, Max_Orbital_Harmonics>
        sum{};
    std::array<double, Max_Orbital_Harmonics> yk{};
    std::array<double, Max_Density_Harmonics> yh{};
    for (int i = 0; i < Nodes; ++i) {
        for (int j = 0; j < Azimuths; ++j) {
            const double phi = 2.0 * Pi * j / Azimuths;
            const double weight = w[std::size_t(i)] * 2.0 * Pi / Azimuths;
            for (int k = 0; k < t.orbitals; ++k)
                yk[std::size_t(k)] = real_harmonic(l, orbital_order(l, k), orbital_type(k), x[std::size_t(i)], phi);
            for (int h = 0; h < t.harmonics; ++h) {
                const Density_Harmonic& d = t.h[std::size_t(h)];
                yh[std::size_t(h)] = real_harmonic(d.L, d.M, d.type, x[std::size_t(i)], phi);
            }
            for (int k = 0; k < t.orbitals; ++k)
                for (int kp = 0; kp < t.orbitals; ++kp)
                    for (int h = 0; h < t.harmonics; ++h)
                        sum[std::size_t(k)][std::size_t(kp)][std::size_t(h)] +=
                            weight * yk[std::size_t(k)] * yk[std::size_t(kp)] * yh[std::size_t(h)];
        }
    }
    for (int k = 0; k < t.orbitals; ++k)
        for (int kp = 0; kp < t.orbitals; ++kp)
            for (int h = 0; h < t.harmonics; ++h) {
                const double v = sum[std::size_t(k)][std::size_t(kp)][std::size_t(h)];
                // Coefficients that vanish by symmetry come out at rounding level.
                t.g[std::size_t(k)][std::size_t(kp)][std::size_t(h)] = std::abs(v) < 1e-12 ? 0.0f : float(v);
            }
    return t;
}

const Gaunt_Table& gaunt_table(int l) {
    static const std::array<Gaunt_Table, 3> tables = {build_gaunt_table(1), build_gaunt_table(2),
                                                      build_gaunt_table(3)};
    return tables[std::size_t(std::clamp(l, 1, 3) - 1)];
}

// Atom parameter entries (1-based) of the orbital model of degree l.
constexpr int Occ_Entry = 19;
int amplitude_entry(int k) { return k == 0 ? 20 : 21 + 2 * (k - 1); }
int phase_entry(int k) { return 22 + 2 * (k - 1); }  // k >= 1
int zeff_entry(int l) { return 21 + 4 * l; }

float& param(Atom_Record& a, int entry) { return a.Param[std::size_t(entry - 1)]; }

// Phase reduced to the open interval (-360, 360) with the sign of the phase (truncating
// remainder), stored back.
float reduce_phase(float& phase) {
    phase = std::fmod(phase, 360.0f);
    return phase;
}

void zero_norm(float& F_re, float& F_im, Atom_Derivatives* dF_re, Atom_Derivatives* dF_im) {
    LTMD_Messages::Show_Error_Box("Zero norm of an orbital, nothing is calculated", 6);
    F_re = 0.0f;
    F_im = 0.0f;
    if (dF_re) dF_re->fill(0.0f);
    if (dF_im) dF_im->fill(0.0f);
}

// Radial integrals <j_L>, L = 0, 2, ..., 2l, and their derivatives by the model's radial number.
void orbital_radial_integrals(Refinement_Job& job, int pattern, const Atom_Record& a, int l, float s2, float q,
                              float zeff, std::span<float> fj, std::span<float> dfj) {
    std::fill(fj.begin(), fj.end(), 0.0f);
    std::fill(dfj.begin(), dfj.end(), 0.0f);
    int n = 0;
    if (a.Spc >= 1 && a.Spc <= Max_Orbital_Frames)
        n = job.Job.Orbital_Frame[std::size_t(a.Spc - 1)].Radial_Exponents[1];
    if (n < 0) {
        Slater_Radial_Integrals(-n, 2 * l, zeff, q, fj, dfj);
    } else if (n <= l) {
        // The species is minus the atom's magnetic form-factor entry for the pattern; an entry
        // that is not negative names no row of the table and leaves the integrals at 0.
        int species = 0;
        if (pattern >= 1 && pattern <= Max_Patterns) species = -a.Pattern_Species[std::size_t(pattern - 1)][1];
        Tabulated_Radial_Integrals(job, pattern, species, s2, fj, dfj);
    } else {
        Hydrogen_Like_Radial_Integrals(n, l, 2 * l, zeff, q, fj, dfj);
    }
}

void orbital_form_factor(Refinement_Job& job, int l, int pattern, int atom, float s2, const Real3& u, float& F_re,
                         float& F_im, Atom_Derivatives* dF_re, Atom_Derivatives* dF_im) {
    F_re = 0.0f;
    F_im = 0.0f;
    if (atom < 1 || atom > Max_Atoms) return;
    Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const Gaunt_Table& t = gaunt_table(l);
    const int nk = t.orbitals;
    const float q = float(4.0 * Pi * std::sqrt(double(std::max(s2, 0.0f))));

    std::array<float, Max_Orbital_Harmonics> amp{}, phi{};
    for (int k = 0; k < nk; ++k) {
        amp[std::size_t(k)] = param(a, amplitude_entry(k));
        if (k > 0) phi[std::size_t(k)] = reduce_phase(param(a, phase_entry(k))) * 0.017453292f;
    }
    float norm2 = 0.0f;
    for (int k = 0; k < nk; ++k) norm2 += amp[std::size_t(k)] * amp[std::size_t(k)];
    const float norm = std::sqrt(norm2);
    if (norm <= 1e-5f) {
        zero_norm(F_re, F_im, dF_re, dF_im);
        return;
    }
    std::array<float, Max_Orbital_Harmonics> an{};
    for (int k = 0; k < nk; ++k) an[std::size_t(k)] = amp[std::size_t(k)] / norm;
    std::array<std::array<float, Max_Orbital_Harmonics>, Max_Orbital_Harmonics> cosd{}, sind{};
    for (int k = 0; k < nk; ++k)
        for (int kp = 0; kp < nk; ++kp) {
            const float d = phi[std::size_t(k)] - phi[std::size_t(kp)];
            cosd[std::size_t(k)][std::size_t(kp)] = std::cos(d);
            sind[std::size_t(k)][std::size_t(kp)] = std::sin(d);
        }

    const float occ = param(a, Occ_Entry);
    const float zeff = param(a, zeff_entry(l));
    std::array<float, 4> fj{}, dfj{};
    orbital_radial_integrals(job, pattern, a, l, s2, q, zeff, std::span<float>(fj.data(), std::size_t(l + 1)),
                             std::span<float>(dfj.data(), std::size_t(l + 1)));

    // Per density harmonic: its value at u times (-1)^(L/2) <j_L> (w) and times the derivative
    // of <j_L> (dw); with them the sums over the harmonics of P, dP/da_k and dP/dPhi_k.
    const bool derivatives = dF_re && dF_im;
    float value = 0.0f, dvalue_dzeff = 0.0f;
    std::array<float, Max_Orbital_Harmonics> d_an{}, d_phase{};
    for (int h = 0; h < t.harmonics; ++h) {
        const Density_Harmonic& dh = t.h[std::size_t(h)];
        const float y = LTMD_Spherical_Harmonics::Real_Spherical_Harmonic(dh.L, dh.M, dh.type, u);
        if (y == 0.0f) continue;
        const float sign = (dh.L / 2) % 2 == 0 ? 1.0f : -1.0f;
        const float w = sign * fj[std::size_t(dh.L / 2)] * y;
        const float dw = sign * dfj[std::size_t(dh.L / 2)] * y;
        float p = 0.0f;
        for (int k = 0; k < nk; ++k) {
            float da = 0.0f, dp = 0.0f;
            for (int kp = 0; kp < nk; ++kp) {
                const float g = t.g[std::size_t(k)][std::size_t(kp)][std::size_t(h)];
                if (g == 0.0f) continue;
                const float c = an[std::size_t(kp)] * cosd[std::size_t(k)][std::size_t(kp)] * g;
                p += an[std::size_t(k)] * c;
                da += 2.0f * c;
                if (kp != k) dp += an[std::size_t(k)] * an[std::size_t(kp)] * sind[std::size_t(k)][std::size_t(kp)] * g;
            }
            d_an[std::size_t(k)] += da * w;
            d_phase[std::size_t(k)] += -float(Pi / 180.0) * 2.0f * dp * w;
        }
        value += p * w;
        dvalue_dzeff += p * dw;
    }
    const float scale = float(double(occ) * Pi);  // F = 4 pi Occ T, formed as (4 T) (Occ pi)
    F_re = 4.0f * value * scale;
    if (!derivatives) return;
    Atom_Derivatives& d = *dF_re;
    const float four_pi = float(4.0 * Pi);
    d[Occ_Entry - 1] = four_pi * value;
    d[std::size_t(zeff_entry(l) - 1)] = 4.0f * scale * dvalue_dzeff;
    for (int k = 1; k < nk; ++k) d[std::size_t(phase_entry(k) - 1)] = 4.0f * scale * d_phase[std::size_t(k)];
    // Through the normalisation: da_k/dA_j = (delta_kj - a_k a_j) / N.
    float projection = 0.0f;
    for (int k = 0; k < nk; ++k) projection += d_an[std::size_t(k)] * an[std::size_t(k)];
    for (int j = 0; j < nk; ++j)
        d[std::size_t(amplitude_entry(j) - 1)] =
            4.0f * scale * (d_an[std::size_t(j)] - an[std::size_t(j)] * projection) / norm;
}

}  // namespace

float Orbital_Gaunt_Coefficient(int l, int k, int kp, int L, int M, int type) {
    if (l < 1 || l > 3) return 0.0f;
    const Gaunt_Table& t = gaunt_table(l);
    if (k < 0 || kp < 0 || k >= t.orbitals || kp >= t.orbitals) return 0.0f;
    for (int h = 0; h < t.harmonics; ++h) {
        const Density_Harmonic& d = t.h[std::size_t(h)];
        if (d.L == L && d.M == M && (d.type >= 1) == (type >= 1)) return t.g[std::size_t(k)][std::size_t(kp)][std::size_t(h)];
    }
    return 0.0f;
}

void P_Orbital_Form_Factor(Refinement_Job& job, int pattern, int atom, float s2, const Real3& u, float& F_re,
                           float& F_im, Atom_Derivatives* dF_re, Atom_Derivatives* dF_im) {
    orbital_form_factor(job, 1, pattern, atom, s2, u, F_re, F_im, dF_re, dF_im);
}

void D_Orbital_Form_Factor(Refinement_Job& job, int pattern, int atom, float s2, const Real3& u, float& F_re,
                           float& F_im, Atom_Derivatives* dF_re, Atom_Derivatives* dF_im) {
    orbital_form_factor(job, 2, pattern, atom, s2, u, F_re, F_im, dF_re, dF_im);
}

void F_Orbital_Form_Factor(Refinement_Job& job, int pattern, int atom, float s2, const Real3& u, float& F_re,
                           float& F_im, Atom_Derivatives* dF_re, Atom_Derivatives* dF_im) {
    orbital_form_factor(job, 3, pattern, atom, s2, u, F_re, F_im, dF_re, dF_im);
}

void Orbital_Form_Factor_Options(Refinement_Job& job, int pattern, int atom, float s2, const Real3& direction,
                                 float& fr, float& fi, Atom_Derivatives* dfr, Atom_Derivatives* dfi) {
    if (dfr) dfr->fill(0.0f);
    if (dfi) dfi->fill(0.0f);
    Atom_Derivatives* pr = dfr && dfi ? dfr : nullptr;
    Atom_Derivatives* pi = dfr && dfi ? dfi : nullptr;
    bool ran = false;
    if (atom >= 1 && atom <= Max_Atoms) {
        const std::string& key = job.Atom[std::size_t(atom - 1)].Typ;
        ran = true;
        if (key == "DIPO")
            P_Orbital_Form_Factor(job, pattern, atom, s2, direction, fr, fi, pr, pi);
        else if (key == "QUAD")
            D_Orbital_Form_Factor(job, pattern, atom, s2, direction, fr, fi, pr, pi);
        else if (key == "HXAP")
            F_Orbital_Form_Factor(job, pattern, atom, s2, direction, fr, fi, pr, pi);
        else if (key == "DISP")
            Sp_Hybrid_Form_Factor(job, atom, s2, direction, fr, fi, pr, pi);
        else if (key == "MULT")
            Multipole_Form_Factor(job, atom, s2, direction, fr, fi, pr, pi);
        else ran = false;
    }
    if (ran && pr) {
        // Unrefined model parameters among 19 .. 32 report no derivative.
        const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
        for (int e = 19; e <= 32; ++e)
            if (a.Code[std::size_t(e - 1)] == 0.0f) {
                (*pr)[std::size_t(e - 1)] = 0.0f;
                (*pi)[std::size_t(e - 1)] = 0.0f;
            }
    }
    fr *= Magneton_Scattering_Length;
    fi *= Magneton_Scattering_Length;
    if (dfr)
        for (float& v : *dfr) v *= Magneton_Scattering_Length;
    if (dfi)
        for (float& v : *dfi) v *= Magneton_Scattering_Length;
}

}  // namespace Refinement_Calc
