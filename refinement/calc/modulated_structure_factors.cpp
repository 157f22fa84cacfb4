// Modulated structure factors. For operator J of the phase and cell L of the commensurate cell,
// an atom at r with entries e (propagation vector k_e, displacement-matrix set s_e, cosine and
// sine amplitudes Uc, Us in angstrom, phase phi_e) contributes
//   T_J exp(i Phi),  Phi = 2 pi (h'.r + h.t_J + h.L) + sum_e Delta_e,
//   Delta_e = 2 pi sum_i g_i (Uc_i cos theta_e + Us_i sin theta_e) / a_i,
//   theta_e = 2 pi (k_e.L + phi_e + psi_{J,s}),  g = D_{J,s}^T h,
// divided by Ncells Cen; with Cen = 2 the inverse of every term is added: the term of cell -L
// inverted lies at -(R r + t) + L with the wave negated and taken at theta = 2 pi (-k.L + phi + psi). The
// atom's weights Occ Tiso f and Occ Tiso f'' turn the cosine and sine sums cA, cB into
// P = sum S cA, Q = sum S cB, O = sum N cA, u = sum N cB; A = P - u, B = O + Q.
#include "refinement/calc/modulated_structure_factors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/scattering_data.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;

constexpr double Two_Pi = 6.283185307179586;
constexpr int Slots = Atom_Parameter_Slots;
constexpr int Sets = Max_Magnetic_Matrices;

// Quantities of one operator, formed once per call.
struct Operator_Terms {
    std::array<float, 3> hr{};        // h' = hR
    float tau = 0.0f;                 // h.t
    float q[6] = {0, 0, 0, 0, 0, 0};  // h'1^2, h'2^2, h'3^2, 2h'1h'2, 2h'1h'3, 2h'2h'3
    float g[Sets][3] = {};        // D_{J,s}^T h per displacement-matrix set
    float psi[Sets] = {};         // phase factor of the set, cycles
};

// One entry of the atom being summed.
struct Entry {
    int set = 0;                   // 0-based set, -1: outside the tables (no displacement)
    double k[3] = {0, 0, 0};
    float uc[3] = {0, 0, 0}, us[3] = {0, 0, 0};  // amplitudes divided by the cell lengths
    float phi = 0.0f;
    int slot = 0;                  // first slot (0-based) of the entry
};

// Work storage, sized once for the largest phase met: the job's (its Work_Slot).
struct Work_Storage {
    std::vector<Operator_Terms> ops = std::vector<Operator_Terms>(std::size_t(Max_Operators));
    std::vector<float> dca, dcb;   // per atom and slot: derivatives of the cosine and sine sums
    std::vector<float> ca, cb, weight, weight_pp, tf, tfpp;
    std::array<float, Slots> object_d_real{}, object_d_imag{};
};

template <class T>
void grow(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

[[noreturn]] void stop_objects() {
    Stop_With_Warning(" Form factors of extended objects: not available in this build");
}

void fill_operator_terms(Work_Storage& Work, const Phase_Record& ph, int nsym, const std::array<float, 3>& h) {
    for (int j = 1; j <= nsym; ++j) {
        Operator_Terms& o = Work.ops[std::size_t(j - 1)];
        const Rotated_Indices rotated = Operator_Indices(ph, j, h);
        o.hr = rotated.hr;
        o.tau = rotated.ht;
        o.q[0] = o.hr[0] * o.hr[0];
        o.q[1] = o.hr[1] * o.hr[1];
        o.q[2] = o.hr[2] * o.hr[2];
        o.q[3] = 2.0f * o.hr[0] * o.hr[1];
        o.q[4] = 2.0f * o.hr[0] * o.hr[2];
        o.q[5] = 2.0f * o.hr[1] * o.hr[2];
        for (int s = 0; s < Sets; ++s) {
            const auto d = Signed_Reference_Rotation(ph.Shift_Matrix[std::size_t(s)][std::size_t(j - 1)]);
            for (std::size_t c = 0; c < 3; ++c) o.g[s][c] = d[0][c] * h[0] + d[1][c] * h[1] + d[2][c] * h[2];
            o.psi[s] = ph.Shift_Phase[std::size_t(s)][std::size_t(j - 1)];
        }
    }
}

// The cell lengths of the phase for the pattern: the refined ones when set, else the cell's.
std::array<float, 3> cell_lengths(const Phase_Record& ph, const Phase_Pattern_Record& pp) {
    const auto& dc = pp.Direct_Cell;
    if (dc[0] > 0.0f && dc[1] > 0.0f && dc[2] > 0.0f) return {dc[0], dc[1], dc[2]};
    return {ph.Cell.Lengths[0], ph.Cell.Lengths[1], ph.Cell.Lengths[2]};
}

// Adds value times the slot's multiplier to DERIV of the slot's parameter, when it has one.
inline void add_derivative(const Atom_Record& a, int slot, float value, float* deriv, int size) {
    const int n = a.Param_Number[std::size_t(slot)];
    if (n < 1 || n > size) return;
    deriv[n - 1] += a.Code[std::size_t(slot)] * value;
}

// Step 1: the commensurate cell of the phase's vectors (the given ones when doubled), kept for
// the listing; returns 1 / (Ncells Cen).
float commensurate_norm(Refinement_Job& job, const Phase_Record& ph, int phase, bool centric,
                        std::array<int, 3>& cells) {
    int vectors = ph.Minus_K_Distinct == 'Y' ? ph.Nvk / 2 : ph.Nvk;
    bool too_large = false;
    cells = Commensurate_Cell_Factors(job, phase, vectors, &too_large);
    if (too_large)
        Stop_With_Warning(" The commensurate cell of the propagation vectors of phase " + std::to_string(phase) +
                          " has more than 2147483647 cells along an axis: it cannot be summed");
    job.Modulated_Cell_Multiplicities = cells;
    return 1.0f / (float(cells[0]) * float(cells[1]) * float(cells[2]) * (centric ? 2.0f : 1.0f));
}

// Step 2: per-phase set-up: a refined wave phase of slot 12 is brought into one cycle.
void set_up_phase_once(Refinement_Job& job, int phase, int n, int offset) {
    if (job.Job.Phase_Setup_Done[std::size_t(phase - 1)]) return;
    for (int j = 0; j < n; ++j) {
        Atom_Record& a = job.Atom[std::size_t(offset + j)];
        if (a.Param_Number[11] != 0) a.Param[11] -= std::trunc(a.Param[11]);
    }
    job.Job.Phase_Setup_Done[std::size_t(phase - 1)] = true;
}

// Work storage for n atoms, grown only when a larger phase is met.
void reserve_atom_storage(Work_Storage& Work, int n, bool derivatives) {
    const std::size_t room = std::size_t(std::max(n, 1));
    for (auto* v : {&Work.ca, &Work.cb, &Work.weight, &Work.weight_pp, &Work.tf, &Work.tfpp}) grow(*v, room);
    if (derivatives) {
        grow(Work.dca, room * Slots);
        grow(Work.dcb, room * Slots);
    }
}

// The atom's displacement entries with their amplitudes over the cell lengths; returns their number.
int atom_entries(const Phase_Record& ph, const Atom_Record& a, const std::array<float, 3>& length,
                 std::array<Entry, Max_Displacement_Waves>& entry) {
    const auto& v = a.Param;
    const int entries = std::clamp(a.Nki, 0, Max_Displacement_Waves);
    for (int e = 0; e < entries; ++e) {
        Entry& en = entry[std::size_t(e)];
        const int set = a.Dep[std::size_t(e)];
        en.set = set >= 1 && set <= std::min(ph.DepMat, Sets) ? set - 1 : -1;
        const Real3& k = ph.Propagation_Vectors[std::size_t(Entry_Vector_Number(ph, a.Dvek[std::size_t(e)]) - 1)];
        for (std::size_t c = 0; c < 3; ++c) en.k[c] = k[c];
        en.slot = 18 + 7 * e;
        for (std::size_t c = 0; c < 3; ++c) {
            const bool ok = length[c] > 0.0f;
            en.uc[c] = ok ? v[std::size_t(en.slot) + c] / length[c] : 0.0f;
            en.us[c] = ok ? v[std::size_t(en.slot) + 3 + c] / length[c] : 0.0f;
        }
        en.phi = v[std::size_t(en.slot + 6)];
    }
    return entries;
}

// Working values of one atom's sums over operators, cells and (when centric) partners.
struct Atom_Sums {
    const Atom_Record& a;
    int atom;            // global number, 1-based
    int species;
    const std::array<Entry, Max_Displacement_Waves>& entry;
    int entries;
    const std::array<float, 3>& length;
    float* dca;          // derivatives of the cosine and sine sums per slot, or null
    float* dcb;
    double ca = 0.0, cb = 0.0;
    float object_imag = 0.0f;
    bool object_seen = false;
};

// The inputs of the call that every atom's sums read.
struct Call_Values {
    int pattern, phase, nsym;
    float s2, norm;
    bool centric, derivatives;
    const std::array<float, 3>& h;
    const std::array<int, 3>& cells;
};

// Scales T by the extended object's form factor and keeps its imaginary part.
void apply_object_factor(Work_Storage& Work, Refinement_Job& job, const Call_Values& cv, const Operator_Terms& o,
                         Atom_Sums& as, float& t) {
    const Object_Factor_Routine routine =
        as.a.Typ == "SASH" ? Object_Routines.Object_Harmonic_Form_Factor : Object_Routines.Object_Form_Factor;
    if (!routine) stop_objects();
    float o_r = 1.0f, o_i = 0.0f;
    routine(job, cv.pattern, cv.phase, as.species, as.atom, cv.s2, {o.hr[0], o.hr[1], o.hr[2]}, o_r, o_i,
            Work.object_d_real, Work.object_d_imag);
    t *= o_r;
    as.object_imag = o_i;
    as.object_seen = true;
}

// Derivatives of w cos Phi and w sin Phi of one cell term:
// d(w cos Phi) = -w sin Phi dPhi, d(w sin Phi) = w cos Phi dPhi.
void add_cell_derivatives(const Operator_Terms& o, Atom_Sums& as, double w, double cs, double sn, double sign,
                          const double* cth, const double* sth) {
    float* dca = as.dca;
    float* dcb = as.dcb;
    const float wc = float(w * cs), ws = float(w * sn);
    const float two_pi_s = float(Two_Pi * sign);
    for (std::size_t c = 0; c < 3; ++c) {
        const float dphi = two_pi_s * o.hr[c];
        dca[c] -= ws * dphi;
        dcb[c] += wc * dphi;
    }
    for (std::size_t m = 0; m < 6; ++m) {
        dca[12 + m] -= o.q[m] * wc;
        dcb[12 + m] -= o.q[m] * ws;
    }
    for (int e = 0; e < as.entries; ++e) {
        const Entry& en = as.entry[std::size_t(e)];
        if (en.set < 0) continue;
        const float* g = o.g[en.set];
        float dphase = 0.0f;
        for (std::size_t c = 0; c < 3; ++c) {
            const float ok = as.length[c] > 0.0f ? 1.0f / as.length[c] : 0.0f;
            const float dc = two_pi_s * g[c] * float(cth[e]) * ok;
            const float ds = two_pi_s * g[c] * float(sth[e]) * ok;
            const std::size_t s = std::size_t(en.slot) + c;
            dca[s] -= ws * dc;
            dcb[s] += wc * dc;
            dca[s + 3] -= ws * ds;
            dcb[s + 3] += wc * ds;
            dphase += float(Two_Pi) * two_pi_s * g[c] * (en.us[c] * float(cth[e]) - en.uc[c] * float(sth[e]));
        }
        const std::size_t s = std::size_t(en.slot + 6);
        dca[s] -= ws * dphase;
        dcb[s] += wc * dphase;
    }
}

// The term of cell L = (l1, l2, l3): pass 0 the term itself, pass 1 its centric partner.
void add_cell_term(const Call_Values& cv, const Operator_Terms& o, Atom_Sums& as, double w, double phi0, int pass,
                   int l1, int l2, int l3) {
    const std::array<float, 3>& h = cv.h;
    const double sign = pass == 0 ? 1.0 : -1.0;
    const double hl = double(h[0]) * l1 + double(h[1]) * l2 + double(h[2]) * l3;
    double turns = sign * phi0 + hl;
    double delta = 0.0;
    double cth[Max_Displacement_Waves] = {}, sth[Max_Displacement_Waves] = {};
    for (int e = 0; e < as.entries; ++e) {
        const Entry& en = as.entry[std::size_t(e)];
        if (en.set < 0) continue;
        // The partner in cell L is the inverse of the term of cell -L: its wave is taken at -k.L.
        const double kl = en.k[0] * l1 + en.k[1] * l2 + en.k[2] * l3;
        double th = (pass == 1 ? -kl : kl) + en.phi + o.psi[en.set];
        th *= Two_Pi;
        cth[e] = std::cos(th);
        sth[e] = std::sin(th);
        const float* g = o.g[en.set];
        for (std::size_t c = 0; c < 3; ++c) delta += double(g[c]) * (en.uc[c] * cth[e] + en.us[c] * sth[e]);
    }
    const double phase_rad = Two_Pi * (turns + sign * delta);
    const double cs = std::cos(phase_rad), sn = std::sin(phase_rad);
    as.ca += w * cs;
    as.cb += w * sn;
    if (!cv.derivatives) return;
    add_cell_derivatives(o, as, w, cs, sn, sign, cth, sth);
}

// The atom's cosine and sine sums over operators, cells and partners.
void sum_over_operators(Work_Storage& Work, Refinement_Job& job, const Call_Values& cv, Atom_Sums& as) {
    const auto& v = as.a.Param;
    for (int J = 1; J <= cv.nsym; ++J) {
        const Operator_Terms& o = Work.ops[std::size_t(J - 1)];
        const float arg =
            v[12] * o.q[0] + v[13] * o.q[1] + v[14] * o.q[2] + v[15] * o.q[3] + v[16] * o.q[4] + v[17] * o.q[5];
        float t = std::exp(-arg);
        if (as.species < 0) apply_object_factor(Work, job, cv, o, as, t);
        const double w = double(t) * double(cv.norm);
        const double phi0 = double(o.hr[0]) * v[0] + double(o.hr[1]) * v[1] + double(o.hr[2]) * v[2] + double(o.tau);
        // The term (sign +1) and, for a centric phase, its partner (sign -1).
        for (int pass = 0; pass < (cv.centric ? 2 : 1); ++pass)
            for (int l1 = 0; l1 < cv.cells[0]; ++l1)
                for (int l2 = 0; l2 < cv.cells[1]; ++l2)
                    for (int l3 = 0; l3 < cv.cells[2]; ++l3) add_cell_term(cv, o, as, w, phi0, pass, l1, l2, l3);
    }
}

// The four sums of the reflection and, once they are complete, A = P - u and B = O + Q.
struct Four_Sums {
    float P = 0.0f, Q = 0.0f, O = 0.0f, U = 0.0f;
    float A = 0.0f, B = 0.0f;
    bool plain = false;  // single-crystal data: |F|^2 in the plain form
};

// The atom's weights kept for the derivatives, and its part of the four sums.
void add_atom_weights(Work_Storage& Work, int j, const Atom_Sums& as, float occupancy, float tiso, float f, float fpp,
                      Four_Sums& fs) {
    const std::size_t u = std::size_t(j);
    Work.ca[u] = float(as.ca);
    Work.cb[u] = float(as.cb);
    Work.tf[u] = tiso * f;
    Work.tfpp[u] = tiso * fpp;
    Work.weight[u] = occupancy * Work.tf[u];
    Work.weight_pp[u] = occupancy * Work.tfpp[u];
    fs.P += Work.weight[u] * Work.ca[u];
    fs.Q += Work.weight[u] * Work.cb[u];
    fs.O += Work.weight_pp[u] * Work.ca[u];
    fs.U += Work.weight_pp[u] * Work.cb[u];
}

// Step 4: every atom's part of the four sums.
void atom_parts(Work_Storage& Work, Refinement_Job& job, const Call_Values& cv, const Pattern_Record& pat,
                const Phase_Pattern_Record& pp, int n, int offset, Four_Sums& fs) {
    const Phase_Record& ph = job.Phase[std::size_t(cv.phase - 1)];
    const std::size_t col = std::size_t(cv.pattern - 1);
    const std::array<float, 3> length = cell_lengths(ph, pp);
    std::array<Entry, Max_Displacement_Waves> entry{};
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
        const auto& v = a.Param;
        const int species = a.Pattern_Species[col][0];
        float f = 1.0f, fpp = 0.0f;
        const Record_Form_Factor_Value record = Record_Form_Factor(job, cv.pattern, pat, pp.Jtyp, species, cv.s2);
        f = record.f;
        fpp = record.fpp;
        const float tiso = std::exp(-v[3] * cv.s2);
        const int entries = atom_entries(ph, a, length, entry);
        float* dca = cv.derivatives ? Work.dca.data() + std::size_t(j) * Slots : nullptr;
        float* dcb = cv.derivatives ? Work.dcb.data() + std::size_t(j) * Slots : nullptr;
        if (cv.derivatives) {
            std::fill(dca, dca + Slots, 0.0f);
            std::fill(dcb, dcb + Slots, 0.0f);
        }
        Atom_Sums as{a, offset + j + 1, species, entry, entries, length, dca, dcb};
        sum_over_operators(Work, job, cv, as);
        // An object's imaginary part stands for f''.
        if (as.object_seen) fpp = as.object_imag;
        add_atom_weights(Work, j, as, v[4], tiso, f, fpp, fs);
    }
}

// Step 5: the stored part is added when the phase keeps one, else the sums are stored.
void stored_part(Refinement_Job& job, const Phase_Pattern_Record& pp, std::size_t row, std::size_t col, Four_Sums& fs) {
    auto& arrays = job.Reflection_Arrays;
    if (pp.Irf == 3 || pp.Irf == -4) {
        fs.P += arrays.ASFA(row, col);
        fs.Q += arrays.BSFA(row, col);
    } else {
        arrays.ASFA(row, col) = fs.P - fs.U;
        arrays.BSFA(row, col) = fs.O + fs.Q;
    }
    fs.A = fs.P - fs.U;
    fs.B = fs.O + fs.Q;
}

// dF2 from the changes of the four sums (dP, dQ, dO, du).
float df2(const Four_Sums& fs, float dp, float dq, float dO, float du) {
    if (fs.plain) return 2.0f * (fs.A * (dp - du) + fs.B * (dO + dq));
    return 2.0f * (fs.O * dO + fs.U * du + fs.P * dp + fs.Q * dq);
}

// Step 8: derivatives of F2 for every refined slot of every atom.
void derivatives_of_f2(Work_Storage& Work, Refinement_Job& job, const Four_Sums& fs, int n, int offset, float s2) {
    float* deriv = job.Parameter_Arrays.DERIV.data();
    const int size = int(job.Parameter_Arrays.DERIV.size());
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
        const std::size_t u = std::size_t(j);
        const float S = Work.weight[u], N = Work.weight_pp[u], ca = Work.ca[u], cb = Work.cb[u];
        const float* dca = Work.dca.data() + u * Slots;
        const float* dcb = Work.dcb.data() + u * Slots;
        for (int m = 0; m < Slots; ++m) {
            if (a.Param_Number[std::size_t(m)] == 0) continue;
            float d = 0.0f;
            if (m == 3) {
                d = -s2 * df2(fs, S * ca, S * cb, N * ca, N * cb);
            } else if (m == 4) {
                // The weights without the occupancy: finite for an occupancy of zero.
                d = df2(fs, Work.tf[u] * ca, Work.tf[u] * cb, Work.tfpp[u] * ca, Work.tfpp[u] * cb);
            } else {
                const float x = dca[m], y = dcb[m];
                if (x == 0.0f && y == 0.0f) continue;
                d = df2(fs, S * x, S * y, N * x, N * y);
            }
            add_derivative(a, m, d, deriv, size);
        }
    }
}

}  // namespace

float Modulated_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                  int offset, int cen, const std::array<float, 3>& h, float s2) {
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool centric = cen == 2;
    const bool derivatives =
        job.Job.N_Refined_Parameters > 0 && std::abs(job.Job.Cry) < 2 && !ph.Phase_Without_Atom_Codes;
    const std::size_t row = std::size_t(reflection - 1), col = std::size_t(pattern - 1);

    std::array<int, 3> cells{};
    const float norm = commensurate_norm(job, ph, phase, centric, cells);
    set_up_phase_once(job, phase, n, offset);
    // Step 3: operator quantities.
    Work_Storage& Work = job.Structure_Factor_Work.Modulated.Get<Work_Storage>();
    fill_operator_terms(Work, ph, nsym, h);
    reserve_atom_storage(Work, n, derivatives);

    const Call_Values cv{pattern, phase, nsym, s2, norm, centric, derivatives, h, cells};
    Four_Sums fs;
    atom_parts(Work, job, cv, pat, pp, n, offset, fs);
    stored_part(job, pp, row, col, fs);

    // Step 6: squared modulus: the Friedel average, or the plain form for single-crystal data.
    fs.plain = std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2;
    const float f2 = fs.plain ? fs.A * fs.A + fs.B * fs.B : fs.O * fs.O + fs.U * fs.U + fs.P * fs.P + fs.Q * fs.Q;

    // Step 7: phase angle.
    if (pat.Fou != 0 || job.Job.Rpa == -1) job.Reflection_Arrays.FHASEN(row, col) = Phase_Angle(fs.A, fs.B);

    if (!derivatives) return f2;
    derivatives_of_f2(Work, job, fs, n, offset, s2);
    return f2;
}

}  // namespace Refinement_Calc
