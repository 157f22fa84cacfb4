// Nuclear structure factors of one reflection with the derivatives of F^2 with respect to the
// refined atom parameters. Atoms that use every operator and have no object form factor run
// through the library's vector kernel of the structure-factor sums (fcalc_vector.hpp); atoms with
// their own operator range or an object form factor are summed on a plain path, which forms the
// same phase sums and derivative sums for them alone.
//
// Convention: F = sum_atoms sum_operators Occ exp(-Biso s^2) (f + i f'') T (Or + i Oi)
// exp(2 pi i (h'.r + h.t)), h' = hR, T = exp(-h'^T beta h'). A1..B4 are the eight phase sums of
// the real and imaginary parts of g = Occ Tiso f and g'' = Occ Tiso f'' with the cosine and sine
// sums of each atom: A = A1 - A2 - A3 - A4, B = B1 - B2 + B3 + B4.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/crystal/fcalc_vector.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/coded_rotation.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/scattering_data.hpp"

namespace Refinement_Calc {

namespace {

namespace fk = LTMD_Fcalc::detail;
using namespace Refinement_Model;

constexpr double Two_Pi = 6.283185307179586;
constexpr float Four_Pi = 12.566370614359172f;
constexpr float Mott_Bethe_Constant = 0.023934f;
constexpr int Slots = Atom_Parameter_Slots;

// Atom slots (0-based) of the kernel's eleven derivative values: x, y, z, Biso, Occ, beta11..beta23.
constexpr std::array<int, 11> Kernel_Slot = {0, 1, 2, 3, 4, 12, 13, 14, 15, 16, 17};

// Sums of one atom of the plain path: the operator sums and, per slot, the derivative sums.
struct Plain_Atom {
    int atom = 0;  // global number, 0-based
    float cr = 0.0f, ci = 0.0f, sr = 0.0f, si = 0.0f;
    float g = 0.0f, gpp = 0.0f;      // Occ Tiso f, Occ Tiso f''
    float tf = 0.0f, tfpp = 0.0f;    // Tiso f, Tiso f'' (the occupancy derivative)
    std::array<float, Slots> pr{}, pi{}, qr{}, qi{};
};

// Work storage of the routine, the job's (its Work_Slot), or a thread's own for the structure
// factors formed beside the job's calling thread: grown to the largest phase met and never
// released, so that a call allocates nothing once the sizes have been seen.
struct Work_Storage {
    fk::Atom_Arrays atoms;          // atoms of the kernel path
    std::vector<int> kernel_atom;   // their global numbers, 0-based
    std::vector<float> occ, biso, af, fpp, w;
    fk::Derivative_Sums sums;
    std::array<std::vector<float>, 11> value;
    std::vector<float> terms;       // Operator_Stride per operator
    std::vector<Plain_Atom> plain;
    int plain_count = 0;
};

template <class T>
void grow(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

// Rotation of operator k (1-based) of the phase: the signed reference rotation it is coded by
// (minus the entry for a negative code). A code outside the table, which the reader never
// stores for an operator it keeps, gives the zero matrix rather than a read past the table.
LTMD::Mat3<int> operator_rotation(const Phase_Record& ph, int k) {
    return Coded_Rotation(ph.Operator_Rotation[std::size_t(k - 1)]);
}

// h' = hR (h'_j = sum_i h_i R(i, j)) and h.t of every operator, with the products of h'.
void fill_operator_terms(Work_Storage& Work, const Phase_Record& ph, int nsym, const std::array<float, 3>& h) {
    grow(Work.terms, std::size_t(std::max(nsym, 1)) * fk::Operator_Stride);
    for (int k = 1; k <= nsym; ++k) {
        const Rotated_Indices o = Operator_Indices(ph, k, h);
        fk::Set_Operator_Terms(o.hr[0], o.hr[1], o.hr[2], o.ht,
                               Work.terms.data() + std::size_t(k - 1) * fk::Operator_Stride);
    }
}


// Operators 1..nsym for all atoms, or an own range In..Fin: the identity, then In+1..Fin.
bool full_operator_range(const Atom_Record& a, int nsym) {
    if (a.In == 0 || a.Fin == 0) return true;
    return a.In == 1 && a.Fin >= nsym;
}

[[noreturn]] void stop_objects() {
    Stop_With_Warning(" Form factors of extended objects: not available in this build");
}

// The eight phase sums.
struct Phase_Sums {
    float a1 = 0, a2 = 0, a3 = 0, a4 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0;
};

// Operator sums and derivative sums of one atom on the plain path.
void plain_atom_sums(Work_Storage& Work, Refinement_Job& job, Plain_Atom& p, const Atom_Record& a, int pattern,
                     int phase, int species, int nsym, bool acentric, bool derivatives, float s2) {
    const auto& v = a.Param;
    const float x = v[0], y = v[1], z = v[2];
    const float b11 = v[12], b22 = v[13], b33 = v[14], b12 = v[15], b13 = v[16], b23 = v[17];
    const bool object = species < 0;
    const bool harmonic = a.Typ == "SASH";
    std::array<float, Slots> dor{}, doi{};
    int first = a.In, last = a.Fin;
    if (first == 0 || last == 0) {
        first = 1;
        last = nsym;
    }
    for (int pass = 1; pass <= last - first + 1; ++pass) {
        const int k = pass == 1 ? 1 : first + pass - 1;
        if (k < 1 || k > nsym) continue;
        const float* term = Work.terms.data() + std::size_t(k - 1) * fk::Operator_Stride;
        const float phase_turns = term[0] * x + term[1] * y + term[2] * z + term[3];
        const float phi = float(Two_Pi * double(phase_turns));
        const float cs = std::cos(phi), sn = std::sin(phi);
        const float arg = b11 * term[4] + b22 * term[5] + b33 * term[6] + 2.0f * b12 * term[7] + 2.0f * b13 * term[8] +
                          2.0f * b23 * term[9];
        const float t = std::exp(-arg);
        float o_r = 1.0f, o_i = 0.0f;
        if (object) {
            const Object_Factor_Routine routine =
                harmonic ? Object_Routines.Object_Harmonic_Form_Factor : Object_Routines.Object_Form_Factor;
            if (!routine) stop_objects();
            dor.fill(0.0f);
            doi.fill(0.0f);
            routine(job, pattern, phase, species, p.atom + 1, s2, {term[0], term[1], term[2]}, o_r, o_i, dor, doi);
        }
        const float urc = t * o_r * cs, uic = t * o_i * cs, urs = t * o_r * sn, uis = t * o_i * sn;
        p.cr += urc;
        p.ci += uic;
        if (acentric) {
            p.sr += urs;
            p.si += uis;
        }
        if (!derivatives) continue;
        for (int m = 0; m < 3; ++m) {
            p.pr[std::size_t(m)] += urs * term[m];
            p.pi[std::size_t(m)] += uis * term[m];
            if (acentric) {
                p.qr[std::size_t(m)] += urc * term[m];
                p.qi[std::size_t(m)] += uic * term[m];
            }
        }
        for (int m = 0; m < 6; ++m) {
            const float q = term[4 + m];
            const std::size_t s = std::size_t(12 + m);
            p.pr[s] += urc * q;
            p.pi[s] += uic * q;
            if (acentric) {
                p.qr[s] += urs * q;
                p.qi[s] += uis * q;
            }
        }
        if (!object) continue;
        const bool real_part = std::fabs(o_r) > 1.0e-6f, imag_part = std::fabs(o_i) > 1.0e-6f;
        for (std::size_t s = 18; s < std::size_t(Slots); ++s) {
            if (real_part) {
                p.pr[s] -= dor[s] * t * cs;
                if (acentric) p.qr[s] -= dor[s] * t * sn;
            }
            if (imag_part) {
                p.pi[s] -= doi[s] * t * cs;
                if (acentric) p.qi[s] -= doi[s] * t * sn;
            }
        }
    }
}

// Adds value times the slot's multiplier to DERIV of the slot's parameter, when it has one.
inline void add_derivative(const Atom_Record& a, int slot, float value, float* deriv, int size) {
    const int n = a.Param_Number[std::size_t(slot)];
    if (n < 1 || n > size) return;
    deriv[n - 1] += a.Code[std::size_t(slot)] * value;
}

// Derivatives of the plain-path atoms (Friedel-averaged or plain squared modulus).
void plain_atom_derivatives(Work_Storage& Work, const Refinement_Job& job, const Phase_Sums& s, float a, float b,
                            bool powder, float intensity, float s2, float* deriv, int size) {
    for (int k = 0; k < Work.plain_count; ++k) {
        const Plain_Atom& p = Work.plain[std::size_t(k)];
        const Atom_Record& at = job.Atom[std::size_t(p.atom)];
        const int slots = at.N_t > 1 ? Slots : 5;
        const auto bracket = [&](float g, float gpp) {
            if (powder)
                return g * (s.a1 * p.cr + s.a2 * p.si + s.b3 * p.sr + s.b4 * p.ci) +
                       gpp * (s.b1 * p.cr + s.b2 * p.si + s.a3 * p.sr + s.a4 * p.ci);
            return a * (g * (p.cr - p.si) - gpp * (p.sr + p.ci)) + b * (gpp * (p.cr - p.si) + g * (p.sr + p.ci));
        };
        for (int m = 0; m < slots; ++m) {
            if (m >= 5 && m < 12) continue;
            if (at.Param_Number[std::size_t(m)] == 0) continue;
            const std::size_t u = std::size_t(m);
            const float pr = p.pr[u], pi = p.pi[u], qr = p.qr[u], qi = p.qi[u];
            float d = 0.0f;
            if (m < 3) {
                d = powder ? p.g * (-s.a1 * pr + s.a2 * qi + s.b3 * qr - s.b4 * pi) +
                                 p.gpp * (-s.b1 * pr + s.b2 * qi + s.a3 * qr - s.a4 * pi)
                           : -a * (p.g * (pr + qi) + p.gpp * (qr - pi)) - b * (p.gpp * (pr + qi) - p.g * (qr - pi));
                d *= Four_Pi * intensity;
            } else if (m == 3) {
                d = -2.0f * s2 * intensity * bracket(p.g, p.gpp);
            } else if (m == 4) {
                d = 2.0f * intensity * bracket(p.tf, p.tfpp);
            } else {
                d = powder ? p.g * (s.a1 * pr + s.a2 * qi + s.b3 * qr + s.b4 * pi) +
                                 p.gpp * (s.b1 * pr + s.b2 * qi + s.a3 * qr + s.a4 * pi)
                           : a * (p.g * (pr - qi) - p.gpp * (pi + qr)) + b * (p.g * (pi + qr) + p.gpp * (pr - qi));
                d *= -2.0f * intensity;
                if (m >= 15 && m <= 17) d *= 2.0f;
            }
            add_derivative(at, m, d, deriv, size);
        }
    }
}

}  // namespace

Rotated_Indices Operator_Indices(const Phase_Record& ph, int k, const std::array<float, 3>& h) {
    const LTMD::Mat3<int> r = operator_rotation(ph, k);
    const Real3& t = ph.Operator_Translation[std::size_t(k - 1)];
    Rotated_Indices o;
    for (int j = 0; j < 3; ++j)
        o.hr[std::size_t(j)] = h[0] * float(r[0][j]) + h[1] * float(r[1][j]) + h[2] * float(r[2][j]);
    o.ht = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
    return o;
}

float Phase_Angle(float a, float b) {
    const float m2 = a * a + b * b;
    float t = 0.0f;
    if (m2 >= 1.0e-5f) t = std::clamp(b / std::sqrt(m2), -1.0f, 1.0f);
    const float theta = std::asin(t);
    float psi = a < 0.0f ? 3.14159265f - theta : theta;
    if (psi < 0.0f) psi += 6.28318531f;
    return psi;
}

Record_Form_Factor_Value Record_Form_Factor(Refinement_Job& job, int pattern, const Refinement_Model::Pattern_Record& pat, int jtyp, int j,
                                            float s2) {
    Record_Form_Factor_Value out;
    if (j <= 0 || j > Max_Scattering_Entries) return out;
    const Scattering_Factor_Entry& e = pat.Scattering_Factor[std::size_t(j - 1)];
    out.fpp = e.Dfpp;
    if (pat.Nsc < 0 && j <= -pat.Nsc && e.N_Points >= 1) {
        // User table on sin(theta)/lambda in steps of 1/2000 per angstrom.
        float v = 0.0f;
        Refinement_Setup::Interpolate_User_Table(job, pattern, 2000.0f * std::sqrt(s2), j, v);
        out.f = v + e.Dfp;
        return out;
    }
    const auto& c = e.Coefficients;  // a1, b1, a2, b2, a3, b3, a4, b4, c
    float f = c[8] + e.Dfp;
    for (int i = 0; i < 4; ++i) f += c[std::size_t(2 * i)] * std::exp(-c[std::size_t(2 * i + 1)] * s2);
    if (std::abs(jtyp) == 4) {
        // Electrons: Mott-Bethe. s^2 is positive for every reflection passed; the forward limit
        // of the neutral-atom part keeps the value finite otherwise.
        if (s2 > 0.0f) {
            f = Mott_Bethe_Constant * (e.Atomic_Number - f) / s2;
        } else {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) sum += c[std::size_t(2 * i)] * c[std::size_t(2 * i + 1)];
            f = Mott_Bethe_Constant * sum;
        }
    }
    out.f = f;
    return out;
}

namespace {

// The reflection as the atom steps read it.
struct Nuclear_Reflection {
    Refinement_Job& job;
    int pattern = 0, phase = 0, nsym = 0, offset = 0, n = 0;
    bool acentric = false, derivatives = false;
    float s2 = 0.0f;
    std::size_t col = 0;
};

// Room for every atom on either path in the work storage; the atoms are split in one pass.
void Grow_Work_For_Atoms(Work_Storage& Work, int n, bool derivatives) {
    const std::size_t room = std::size_t(fk::padded_count(n) + fk::Atom_Padding);
    fk::Atom_Arrays& at = Work.atoms;
    for (auto* v : {&at.x, &at.y, &at.z, &at.aniso, &Work.occ, &Work.biso, &Work.af, &Work.fpp, &Work.w,
                    &Work.sums.sc, &Work.sums.ss})
        grow(*v, room);
    for (auto& v : at.beta) grow(v, room);
    grow(at.block_aniso, room / fk::Atom_Padding);
    grow(Work.kernel_atom, room);
    if (derivatives) {
        for (std::size_t m = 0; m < 9; ++m) {
            grow(Work.sums.da[m], room);
            grow(Work.sums.db[m], room);
        }
        for (auto& v : Work.value) grow(v, room);
    }
    grow(Work.plain, std::size_t(n));
    Work.plain_count = 0;
    std::fill(at.block_aniso.begin(), at.block_aniso.begin() + std::ptrdiff_t(room / fk::Atom_Padding), 0);
    at.any_aniso = false;
}

// Atoms with an object form factor or their own operator range go to the plain path and get
// their sums there; the others fill the kernel's arrays. Returns the number of kernel atoms;
// tensor tells whether one of them refines its anisotropic tensor.
int Split_Atoms_Between_Paths(Work_Storage& Work, const Nuclear_Reflection& r, Record_Form_Factor_Cache& form_factor,
                              bool& tensor) {
    fk::Atom_Arrays& at = Work.atoms;
    float *x = at.x.data(), *y = at.y.data(), *z = at.z.data(), *aniso_out = at.aniso.data();
    std::array<float*, 6> beta_out{};
    for (std::size_t m = 0; m < 6; ++m) beta_out[m] = at.beta[m].data();
    float *occ = Work.occ.data(), *biso = Work.biso.data(), *af = Work.af.data(), *fpp = Work.fpp.data();
    int* kernel_atom = Work.kernel_atom.data();
    const float s2 = r.s2;
    int k = 0;
    for (int j = 0; j < r.n; ++j) {
        const int global = r.offset + j;
        const Atom_Record& a = r.job.Atom[std::size_t(global)];
        const int species = a.Pattern_Species[r.col][0];
        const Record_Form_Factor_Value f = form_factor(species);
        if (species < 0 || !full_operator_range(a, r.nsym)) {
            Plain_Atom& p = Work.plain[std::size_t(Work.plain_count++)];
            p = Plain_Atom{};
            p.atom = global;
            const float tiso = std::exp(-a.Param[3] * s2);
            p.tf = tiso * f.f;
            p.tfpp = tiso * f.fpp;
            p.g = a.Param[4] * p.tf;
            p.gpp = a.Param[4] * p.tfpp;
            plain_atom_sums(Work, r.job, p, a, r.pattern, r.phase, species, r.nsym, r.acentric, r.derivatives, s2);
            continue;
        }
        const std::size_t u = std::size_t(k);
        kernel_atom[u] = global;
        x[u] = a.Param[0];
        y[u] = a.Param[1];
        z[u] = a.Param[2];
        bool aniso = false;
        for (std::size_t m = 0; m < 6; ++m) {
            const float beta = a.Param[12 + m];
            beta_out[m][u] = (m < 3 ? 1.0f : 2.0f) * beta;
            aniso = aniso || beta != 0.0f;
        }
        if (r.derivatives && a.N_t > 1)
            for (std::size_t m = 12; m < 18; ++m) tensor = tensor || a.Param_Number[m] != 0;
        aniso_out[u] = aniso ? 1.0f : 0.0f;
        if (aniso) {
            at.any_aniso = true;
            at.block_aniso[u / fk::Atom_Padding] = 1;
        }
        occ[u] = a.Param[4];
        biso[u] = a.Param[3];
        af[u] = f.f;
        fpp[u] = f.fpp;
        ++k;
    }
    return k;
}

// Padding atoms past the kernel's atoms: at the origin with no weight. Returns the padded count.
int Pad_Kernel_Atoms(Work_Storage& Work, int kernel_count) {
    fk::Atom_Arrays& at = Work.atoms;
    const int padded = fk::padded_count(kernel_count);
    at.n = kernel_count;
    at.padded = padded;
    for (int j = kernel_count; j < padded + fk::Atom_Padding; ++j) {
        const std::size_t u = std::size_t(j);
        at.x[u] = at.y[u] = at.z[u] = at.aniso[u] = 0.0f;
        for (auto& b : at.beta) b[u] = 0.0f;
        Work.occ[u] = Work.biso[u] = Work.af[u] = Work.fpp[u] = 0.0f;
    }
    return padded;
}

fk::Atom_Amplitudes Kernel_Amplitudes(const Work_Storage& Work) {
    return {Work.af.data(), Work.fpp.data(), Work.w.data()};
}

// The eight phase sums of both paths.
Phase_Sums Sum_Phase_Parts(Work_Storage& Work, const Nuclear_Reflection& r, int kernel_count, int padded, bool tensor) {
    // Kernel path: A1 = sum g C, B3 = sum g S, B1 = sum g'' C, A3 = sum g'' S.
    Phase_Sums s;
    const fk::Atom_View view = fk::View_Of(Work.atoms);
    if (kernel_count > 0) {
        fk::Temperature_Row(Work.occ.data(), Work.biso.data(), padded, r.s2, Work.w.data());
        const fk::Amplitude_Sums parts = fk::Derivative_Sums_Row(view, Work.terms.data(), r.nsym, !r.acentric,
                                                                 r.derivatives, tensor, Kernel_Amplitudes(Work), Work.sums);
        s.a1 = parts.a1;
        s.b3 = parts.b1;
        s.b1 = parts.a2;
        s.a3 = parts.b2;
    }
    // Plain path: g Cr + ... as the sums of the kernel, with the imaginary object parts.
    for (int j = 0; j < Work.plain_count; ++j) {
        const Plain_Atom& p = Work.plain[std::size_t(j)];
        s.a1 += p.g * p.cr;
        s.a4 += p.gpp * p.ci;
        s.b1 += p.gpp * p.cr;
        s.b4 += p.g * p.ci;
        if (r.acentric) {
            s.a2 += p.g * p.si;
            s.a3 += p.gpp * p.sr;
            s.b2 += p.gpp * p.si;
            s.b3 += p.g * p.sr;
        }
    }
    return s;
}

// Derivatives of the kernel's atoms from its derivative sums.
void Kernel_Atom_Derivatives(Work_Storage& Work, const Refinement_Job& job, const Phase_Sums& s, float a, float b,
                             bool powder, bool tensor, int kernel_count, float intensity, float s2, float* deriv,
                             int size) {
    fk::Derivative_Inputs in;
    in.sums = &Work.sums;
    in.amplitudes = Kernel_Amplitudes(Work);
    in.occ = Work.occ.data();
    in.biso = Work.biso.data();
    in.s2 = s2;
    in.powder = powder;
    in.tensor = tensor;
    // The kernel's atoms have real amplitudes: only A1, B3, B1, A3 enter their derivatives
    // (the averaged form), or A and B (the plain form).
    if (powder) in.parts = {s.a1, s.b3, s.b1, s.a3};
    else in.parts = {a, 0.0f, b, 0.0f};
    std::array<float*, 11> value{};
    for (std::size_t v = 0; v < 11; ++v) value[v] = Work.value[v].data();
    fk::Derivative_Values_Row(kernel_count, in, value);
    for (int j = 0; j < kernel_count; ++j) {
        const Atom_Record& at = job.Atom[std::size_t(Work.kernel_atom[std::size_t(j)])];
        const int values = tensor && at.N_t > 1 ? 11 : 5;
        for (int v = 0; v < values; ++v)
            add_derivative(at, Kernel_Slot[std::size_t(v)], intensity * value[std::size_t(v)][std::size_t(j)], deriv,
                           size);
    }
}

// The structure factor with its derivatives added to deriv[0 .. size - 1], in `Work`.
float Nuclear_Structure_Factors_In(Work_Storage& Work, Refinement_Job& job, float* deriv, int size, int pattern,
                                   int reflection, int phase, int nsym, int nat, int offset, int cen,
                                   const std::array<float, 3>& h, float s2) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    const int n = std::clamp(nat, 0, std::max(Max_Atoms - offset, 0));
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool acentric = cen == 1;
    const bool derivatives =
        job.Job.N_Refined_Parameters > 0 && std::abs(job.Job.Cry) < 2 && !ph.Phase_Without_Atom_Codes;
    const float intensity = float(ph.Intensity_Multiplier);
    const float amplitude = ph.Structure_Factor_Multiplier;
    const std::size_t row = std::size_t(reflection - 1), col = std::size_t(pattern - 1);

    fill_operator_terms(Work, ph, nsym, h);

    Record_Form_Factor_Cache form_factor(job, pattern, pat, pp.Jtyp, s2);
    const Nuclear_Reflection r{job, pattern, phase, nsym, offset, n, acentric, derivatives, s2, col};
    Grow_Work_For_Atoms(Work, n, derivatives);
    bool tensor = false;
    const int kernel_count = Split_Atoms_Between_Paths(Work, r, form_factor, tensor);
    const int padded = Pad_Kernel_Atoms(Work, kernel_count);
    Phase_Sums s = Sum_Phase_Parts(Work, r, kernel_count, padded, tensor);

    float a = s.a1 - s.a2 - s.a3 - s.a4;
    float b = s.b1 - s.b2 + s.b3 + s.b4;
    auto& arrays = job.Reflection_Arrays;
    if (pp.Irf == 3 || pp.Irf == -4) {
        // The stored part of the structure factor is added; ASFA and BSFA keep it.
        const float sa = amplitude != 0.0f ? arrays.ASFA(row, col) / amplitude : 0.0f;
        const float sb = amplitude != 0.0f ? arrays.BSFA(row, col) / amplitude : 0.0f;
        a += sa;
        s.a1 += sa;
        b += sb;
        s.b1 += sb;
    } else {
        arrays.ASFA(row, col) = a * amplitude;
        arrays.BSFA(row, col) = b * amplitude;
    }

    const bool powder = !(std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2);
    float f2 = 0.0f;
    if (powder) {
        const float c1 = s.a1 - s.a4, c2 = s.a2 + s.a3, c3 = s.b1 + s.b4, c4 = s.b2 - s.b3;
        f2 = c1 * c1 + c2 * c2 + c3 * c3 + c4 * c4;
    } else {
        f2 = a * a + b * b;
    }
    f2 *= intensity;

    if (pat.Fou != 0 || job.Job.Rpa == -1) arrays.FHASEN(row, col) = Phase_Angle(a, b);

    if (!derivatives) return f2;
    if (kernel_count > 0)
        Kernel_Atom_Derivatives(Work, job, s, a, b, powder, tensor, kernel_count, intensity, s2, deriv, size);
    plain_atom_derivatives(Work, job, s, a, b, powder, intensity, s2, deriv, size);
    return f2;
}

}  // namespace

float Nuclear_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                int offset, int cen, const std::array<float, 3>& h, float s2) {
    auto& deriv = job.Parameter_Arrays.DERIV;
    return Nuclear_Structure_Factors_In(job.Structure_Factor_Work.Nuclear.Get<Work_Storage>(), job, deriv.data(),
                                        int(deriv.size()), pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
}

float Nuclear_Structure_Factors_Into(Refinement_Job& job, float* deriv, int size, int pattern, int reflection,
                                     int phase, int nsym, int nat, int offset, int cen, const std::array<float, 3>& h,
                                     float s2) {
    static thread_local Work_Storage Work;
    return Nuclear_Structure_Factors_In(Work, job, deriv, size, pattern, reflection, phase, nsym, nat, offset, cen, h,
                                        s2);
}

bool Nuclear_Atoms_Of_Plain_Form_Factors(const Refinement_Job& job, int pattern, int nat, int offset) {
    const int n = std::clamp(nat, 0, std::max(Max_Atoms - offset, 0));
    for (int j = 0; j < n; ++j)
        if (job.Atom[std::size_t(offset + j)].Pattern_Species[std::size_t(pattern - 1)][0] < 0) return false;
    return true;
}

}  // namespace Refinement_Calc
