// Modulated structure factors. For operator J of the phase and cell L of the commensurate cell,
// an atom at r with entries e (propagation vector k_e, displacement-matrix set s_e, cosine and
// sine amplitudes Uc, Us in angstrom, phase phi_e) contributes
//   T_J exp(i Phi),  Phi = 2 pi (h'.r + h.t_J + h.L) + sum_e Delta_e,
//   Delta_e = 2 pi sum_i g_i (Uc_i cos theta_e + Us_i sin theta_e) / a_i,
//   theta_e = 2 pi (k_e.L + phi_e + psi_{J,s}),  g = D_{J,s}^T h,
// divided by Ncells Cen; with Cen = 2 the partner at -r with the negated wave is added. The
// atom's weights Occ Tiso f and Occ Tiso f'' turn the cosine and sine sums cA, cB into
// P = sum S cA, Q = sum S cB, O = sum N cA, u = sum N cB; A = P - u, B = O + Q.
#include "refinement/calc/modulated_structure_factors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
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
constexpr float Mott_Bethe_Constant = 0.023934f;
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
    double k_sum = 0.0;            // kx + ky + kz
    float uc[3] = {0, 0, 0}, us[3] = {0, 0, 0};  // amplitudes divided by the cell lengths
    float phi = 0.0f;
    int slot = 0;                  // first slot (0-based) of the entry
};

// Work storage, sized once for the largest phase met.
struct Work_Storage {
    std::vector<Operator_Terms> ops = std::vector<Operator_Terms>(std::size_t(Max_Operators));
    std::vector<float> dca, dcb;   // per atom and slot: derivatives of the cosine and sine sums
    std::vector<float> ca, cb, weight, weight_pp, tf, tfpp;
    std::array<float, Slots> object_d_real{}, object_d_imag{};
};
Work_Storage Work;

template <class T>
void grow(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

[[noreturn]] void stop_objects() {
    Stop_With_Warning(" Form factors of extended objects: not available in this build");
}

void fill_operator_terms(const Phase_Record& ph, int nsym, const std::array<float, 3>& h) {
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

}  // namespace

float Modulated_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat, int offset, int cen,
                                  const std::array<float, 3>& h, float s2) {
    Phase_Record& ph = Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool centric = cen == 2;
    const bool derivatives = Job.N_Refined_Parameters > 0 && std::abs(Job.Cry) < 2 && !ph.Phase_Without_Atom_Codes;
    const std::size_t row = std::size_t(reflection - 1), col = std::size_t(pattern - 1);

    // 1. The commensurate cell of the phase's vectors (the given ones when doubled).
    int vectors = ph.Minus_K_Distinct == 'Y' ? ph.Nvk / 2 : ph.Nvk;
    const std::array<int, 3> cells = Commensurate_Cell_Factors(phase, vectors);
    Modulated_Cell_Multiplicities = cells;
    const float norm = 1.0f / (float(cells[0]) * float(cells[1]) * float(cells[2]) * (centric ? 2.0f : 1.0f));

    // 2. Per-phase set-up: a refined wave phase of slot 12 is brought into one cycle.
    if (!Job.Phase_Setup_Done[std::size_t(phase - 1)]) {
        for (int j = 0; j < n; ++j) {
            Atom_Record& a = Atom[std::size_t(offset + j)];
            if (a.Param_Number[11] != 0) a.Param[11] -= std::trunc(a.Param[11]);
        }
        Job.Phase_Setup_Done[std::size_t(phase - 1)] = true;
    }

    // 3. Operator quantities.
    fill_operator_terms(ph, nsym, h);
    const std::array<float, 3> length = cell_lengths(ph, pp);

    const std::size_t room = std::size_t(std::max(n, 1));
    for (auto* v : {&Work.ca, &Work.cb, &Work.weight, &Work.weight_pp, &Work.tf, &Work.tfpp}) grow(*v, room);
    if (derivatives) {
        grow(Work.dca, room * Slots);
        grow(Work.dcb, room * Slots);
    }

    // 4. Atoms.
    float P = 0.0f, Q = 0.0f, O = 0.0f, U = 0.0f;
    std::array<Entry, Max_Displacement_Waves> entry{};
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = Atom[std::size_t(offset + j)];
        const auto& v = a.Param;
        const int species = a.Pattern_Species[col][0];
        float f = 1.0f, fpp = 0.0f;
        const Record_Form_Factor_Value record = Record_Form_Factor(pattern, pat, pp.Jtyp, species, s2);
        f = record.f;
        fpp = record.fpp;
        const float tiso = std::exp(-v[3] * s2);
        const int entries = std::clamp(a.Nki, 0, Max_Displacement_Waves);
        for (int e = 0; e < entries; ++e) {
            Entry& en = entry[std::size_t(e)];
            const int set = a.Dep[std::size_t(e)];
            en.set = set >= 1 && set <= Sets ? set - 1 : -1;
            const Real3& k = ph.Propagation_Vectors[std::size_t(Entry_Vector_Number(ph, a.Dvek[std::size_t(e)]) - 1)];
            for (std::size_t c = 0; c < 3; ++c) en.k[c] = k[c];
            en.k_sum = double(k[0]) + double(k[1]) + double(k[2]);
            en.slot = 18 + 7 * e;
            for (std::size_t c = 0; c < 3; ++c) {
                const bool ok = length[c] > 0.0f;
                en.uc[c] = ok ? v[std::size_t(en.slot) + c] / length[c] : 0.0f;
                en.us[c] = ok ? v[std::size_t(en.slot) + 3 + c] / length[c] : 0.0f;
            }
            en.phi = v[std::size_t(en.slot + 6)];
        }
        float* dca = derivatives ? Work.dca.data() + std::size_t(j) * Slots : nullptr;
        float* dcb = derivatives ? Work.dcb.data() + std::size_t(j) * Slots : nullptr;
        if (derivatives) {
            std::fill(dca, dca + Slots, 0.0f);
            std::fill(dcb, dcb + Slots, 0.0f);
        }
        double ca = 0.0, cb = 0.0;
        float object_imag = 0.0f;
        bool object_seen = false;
        for (int J = 1; J <= nsym; ++J) {
            const Operator_Terms& o = Work.ops[std::size_t(J - 1)];
            const float arg = v[12] * o.q[0] + v[13] * o.q[1] + v[14] * o.q[2] + v[15] * o.q[3] + v[16] * o.q[4] +
                              v[17] * o.q[5];
            float t = std::exp(-arg);
            if (species < 0) {
                const Object_Factor_Routine routine = a.Typ == "SASH" ? Object_Routines.Object_Harmonic_Form_Factor
                                                                      : Object_Routines.Object_Form_Factor;
                if (!routine) stop_objects();
                float o_r = 1.0f, o_i = 0.0f;
                routine(pattern, phase, species, offset + j + 1, s2, {o.hr[0], o.hr[1], o.hr[2]}, o_r, o_i,
                        Work.object_d_real, Work.object_d_imag);
                t *= o_r;
                object_imag = o_i;
                object_seen = true;
            }
            const double w = double(t) * double(norm);
            const double phi0 = double(o.hr[0]) * v[0] + double(o.hr[1]) * v[1] + double(o.hr[2]) * v[2] + double(o.tau);
            // The term (sign +1) and, for a centric phase, its partner (sign -1).
            for (int pass = 0; pass < (centric ? 2 : 1); ++pass) {
                const double sign = pass == 0 ? 1.0 : -1.0;
                for (int l1 = 0; l1 < cells[0]; ++l1)
                    for (int l2 = 0; l2 < cells[1]; ++l2)
                        for (int l3 = 0; l3 < cells[2]; ++l3) {
                            const double hl = double(h[0]) * l1 + double(h[1]) * l2 + double(h[2]) * l3;
                            double turns = sign * phi0 + hl;
                            double delta = 0.0;
                            double cth[Max_Displacement_Waves] = {}, sth[Max_Displacement_Waves] = {};
                            for (int e = 0; e < entries; ++e) {
                                const Entry& en = entry[std::size_t(e)];
                                if (en.set < 0) continue;
                                double th = en.k[0] * l1 + en.k[1] * l2 + en.k[2] * l3 + en.phi + o.psi[en.set];
                                if (pass == 1) th -= en.k_sum;
                                th *= Two_Pi;
                                cth[e] = std::cos(th);
                                sth[e] = std::sin(th);
                                const float* g = o.g[en.set];
                                for (std::size_t c = 0; c < 3; ++c)
                                    delta += double(g[c]) * (en.uc[c] * cth[e] + en.us[c] * sth[e]);
                            }
                            const double phase_rad = Two_Pi * (turns + sign * delta);
                            const double cs = std::cos(phase_rad), sn = std::sin(phase_rad);
                            ca += w * cs;
                            cb += w * sn;
                            if (!derivatives) continue;
                            // d(w cos Phi) = -w sin Phi dPhi, d(w sin Phi) = w cos Phi dPhi.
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
                            for (int e = 0; e < entries; ++e) {
                                const Entry& en = entry[std::size_t(e)];
                                if (en.set < 0) continue;
                                const float* g = o.g[en.set];
                                float dphase = 0.0f;
                                for (std::size_t c = 0; c < 3; ++c) {
                                    const float ok = length[c] > 0.0f ? 1.0f / length[c] : 0.0f;
                                    const float dc = two_pi_s * g[c] * float(cth[e]) * ok;
                                    const float ds = two_pi_s * g[c] * float(sth[e]) * ok;
                                    const std::size_t s = std::size_t(en.slot) + c;
                                    dca[s] -= ws * dc;
                                    dcb[s] += wc * dc;
                                    dca[s + 3] -= ws * ds;
                                    dcb[s + 3] += wc * ds;
                                    dphase += float(Two_Pi) * two_pi_s * g[c] *
                                              (en.us[c] * float(cth[e]) - en.uc[c] * float(sth[e]));
                                }
                                const std::size_t s = std::size_t(en.slot + 6);
                                dca[s] -= ws * dphase;
                                dcb[s] += wc * dphase;
                            }
                        }
            }
        }
        // An object's imaginary part stands for f''.
        if (object_seen) fpp = object_imag;
        const std::size_t u = std::size_t(j);
        Work.ca[u] = float(ca);
        Work.cb[u] = float(cb);
        Work.tf[u] = tiso * f;
        Work.tfpp[u] = tiso * fpp;
        Work.weight[u] = v[4] * Work.tf[u];
        Work.weight_pp[u] = v[4] * Work.tfpp[u];
        P += Work.weight[u] * Work.ca[u];
        Q += Work.weight[u] * Work.cb[u];
        O += Work.weight_pp[u] * Work.ca[u];
        U += Work.weight_pp[u] * Work.cb[u];
    }

    // 5. Stored part and storage.
    auto& arrays = Reflection_Arrays;
    if (pp.Irf == 3 || pp.Irf == -4) {
        P += arrays.ASFA(row, col);
        Q += arrays.BSFA(row, col);
    } else {
        arrays.ASFA(row, col) = P - U;
        arrays.BSFA(row, col) = O + Q;
    }
    const float A = P - U, B = O + Q;

    // 6. Squared modulus: the Friedel average, or the plain form for single-crystal data.
    const bool plain = std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2;
    const float f2 = plain ? A * A + B * B : O * O + U * U + P * P + Q * Q;

    // 7. Phase angle.
    if (pat.Fou != 0 || Job.Rpa == -1) arrays.FHASEN(row, col) = Phase_Angle(A, B);

    // 8. Derivatives.
    if (!derivatives) return f2;
    float* deriv = Parameter_Arrays.DERIV.data();
    const int size = int(Parameter_Arrays.DERIV.size());
    // dF2 from the changes of the four sums (dP, dQ, dO, du).
    const auto df2 = [&](float dp, float dq, float dO, float du) {
        if (plain) return 2.0f * (A * (dp - du) + B * (dO + dq));
        return 2.0f * (O * dO + U * du + P * dp + Q * dq);
    };
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = Atom[std::size_t(offset + j)];
        const std::size_t u = std::size_t(j);
        const float S = Work.weight[u], N = Work.weight_pp[u], ca = Work.ca[u], cb = Work.cb[u];
        const float* dca = Work.dca.data() + u * Slots;
        const float* dcb = Work.dcb.data() + u * Slots;
        for (int m = 0; m < Slots; ++m) {
            if (a.Param_Number[std::size_t(m)] == 0) continue;
            float d = 0.0f;
            if (m == 3) {
                d = -s2 * df2(S * ca, S * cb, N * ca, N * cb);
            } else if (m == 4) {
                // The weights without the occupancy: finite for an occupancy of zero.
                d = df2(Work.tf[u] * ca, Work.tf[u] * cb, Work.tfpp[u] * ca, Work.tfpp[u] * cb);
            } else {
                const float x = dca[m], y = dcb[m];
                if (x == 0.0f && y == 0.0f) continue;
                d = df2(S * x, S * y, N * x, N * y);
            }
            add_derivative(a, m, d, deriv, size);
        }
    }
    return f2;
}

}  // namespace Refinement_Calc
