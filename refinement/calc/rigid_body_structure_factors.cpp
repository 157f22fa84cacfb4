// Structure factors of rigid-body phases (Jbt 4). Free atoms (label number 0) scatter as in a
// nuclear phase, with their own position, B, occupancy and betas; atoms of a group take the
// position the group set-up gave them and, in a TLS group (or a satellite of one), the
// anisotropic displacement of the TLS description, otherwise none.
//
// Convention: F = sum_j w_j (f_j + i f''_j) sum_n O T exp(i phi), w_j = Occ exp(-B s^2),
// phi = 2 pi (h'.x + h.t), h' = hR, T = exp(-h'^T beta h'), O the object factor (1 for atoms).
// With C, C', S, S' the operator sums of Re(O) T cos, Im(O) T cos, Re(O) T sin, Im(O) T sin,
// u = w f and v = w f'', the eight phase sums are P1 = u C, P2 = v C', P3 = v C, P4 = u C',
// P5 = u S', P6 = v S, P7 = v S', P8 = u S (summed over atoms); A = P1 - P5 - P6 - P2 and
// B = P3 - P7 + P8 + P4.
#include "refinement/calc/rigid_body_structure_factors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/calc/molecule_groups.hpp"
#include "refinement/calc/rigid_body_derivatives.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/tls_displacements.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;

constexpr double Two_Pi = 6.283185307179586;
constexpr float Two_Pi_Single = 6.28318531f;
constexpr int Slots = Atom_Parameter_Slots;
constexpr std::size_t First_Beta_Slot = 12;    // P13, 0-based
constexpr std::size_t First_Object_Slot = 18;  // P19, 0-based

// h' = hR, h.t and the products of h' the betas multiply (off-diagonal ones doubled).
struct Operator_Terms {
    std::array<float, 3> hr{};
    float ht = 0.0f;
    std::array<float, 6> q{};
};

// One atom of the call: its weights and operator sums and, when derivatives are formed, the
// derivatives of the four operator sums with respect to its slots.
struct Atom_Sums {
    float cr = 0.0f, ci = 0.0f, sr = 0.0f, si = 0.0f;
    float u = 0.0f, v = 0.0f;      // w f, w f''
    float tf = 0.0f, tfpp = 0.0f;  // exp(-B s^2) f, exp(-B s^2) f'': the occupancy derivatives of u, v
    bool free = true;
    std::array<float, Slots> dcr{}, dci{}, dsr{}, dsi{};
};

// The betas of a TLS atom with what they were formed from: the atom's TLS vector, its group's
// tensors and the phase's orthogonalisation matrix. These are fixed from one group set-up to the
// next, so the betas are formed once and read for every reflection; they are formed again when
// any of the inputs differs (a new set-up, or groups placed by another routine).
struct TLS_Betas_Entry {
    bool formed = false;
    Real3 r{};
    std::array<float, 6> t{}, l{};
    std::array<float, 9> s{};
    Real33 n{};
    std::array<float, 6> betas{};
};

// Work storage, the job's (its Work_Slot), grown to the largest phase met and never released:
// a call allocates nothing once the sizes have been seen.
struct Work_Storage {
    std::array<Operator_Terms, Max_Operators> ops{};
    std::vector<Atom_Sums> atoms;
    std::array<float, Slots> object_d_real{}, object_d_imag{};
    std::array<TLS_Betas_Entry, Max_Atoms> tls{};  // by atom slot
};

// The betas of TLS atom `atom` (0-based slot) with TLS vector r in group `group`.
const std::array<float, 6>& tls_betas(Work_Storage& Work, int atom, const Real3& r, const Rigid_Body_Group& group,
                                      const Real33& N) {
    TLS_Betas_Entry& e = Work.tls[std::size_t(atom)];
    if (!e.formed || e.r != r || e.t != group.T_Tensor || e.l != group.L_Tensor || e.s != group.S_Tensor ||
        e.n != N) {
        const Real33 U = TLS_Displacement_Tensor(r, group.T_Tensor, group.L_Tensor, group.S_Tensor);
        e.betas = TLS_Betas(TLS_Reciprocal_Tensor(U, N));
        e.r = r;
        e.t = group.T_Tensor;
        e.l = group.L_Tensor;
        e.s = group.S_Tensor;
        e.n = N;
        e.formed = true;
    }
    return e.betas;
}

[[noreturn]] void stop_objects() {
    Stop_With_Warning(" Form factors of extended objects: not available in this build");
}

void fill_operator_terms(Work_Storage& Work, const Phase_Record& ph, int nsym, const std::array<float, 3>& h) {
    for (int k = 1; k <= nsym; ++k) {
        Operator_Terms& o = Work.ops[std::size_t(k - 1)];
        const Rotated_Indices rotated = Operator_Indices(ph, k, h);
        o.hr = rotated.hr;
        o.ht = rotated.ht;
        o.q = {o.hr[0] * o.hr[0],        o.hr[1] * o.hr[1],        o.hr[2] * o.hr[2],
               2.0f * o.hr[0] * o.hr[1], 2.0f * o.hr[0] * o.hr[2], 2.0f * o.hr[1] * o.hr[2]};
    }
}

// Group g (1-based) of the model, or null outside the table.
const Rigid_Body_Group* group_of(Refinement_Job& job, int g) {
    if (g < 1 || g > Max_Rigid_Body_Groups) return nullptr;
    return &job.Rigid_Body_Model.Group[std::size_t(g - 1)];
}

// The TLS group of an atom of group g and the atom's TLS vector r, its Cartesian position from
// the TLS centre: r = p - c in a TLS group (p its offset from the group origin, c the group's
// centre offset), r = p + p_ref - c in a satellite of a TLS group (p_ref the offset of the
// satellite's first reference atom in the main group, c the main group's). Null for an atom of
// any other group.
const Rigid_Body_Group* tls_group(Refinement_Job& job, int g, int atom, Real3& r) {
    const Rigid_Body_Group* group = group_of(job, g);
    if (!group) return nullptr;
    const auto& offset = job.Rigid_Body_Model.Cartesian_Offset;
    const auto& p = offset[std::size_t(atom)];
    if (std::abs(group->Group_Option) == TLS_Group) {
        for (std::size_t c = 0; c < 3; ++c) r[c] = p[c] - group->Mass_Centre_Offset[c];
        return group;
    }
    if (std::abs(group->Group_Option) != Satellite_Group) return nullptr;
    const Rigid_Body_Group* main = group_of(job, group->Reference_Group);
    const int reference = group->Reference_Atom[0];
    if (!main || std::abs(main->Group_Option) != TLS_Group || reference < 1 || reference > Max_Atoms) return nullptr;
    const auto& p_ref = offset[std::size_t(reference - 1)];
    for (std::size_t c = 0; c < 3; ++c) r[c] = p[c] + p_ref[c] - main->Mass_Centre_Offset[c];
    return main;
}

// Step 1: the groups of the phase are set up once per cycle. A new cycle number clears the
// set-up flags of every phase.
void set_up_once_per_cycle(Refinement_Job& job, int pattern, int phase, int nat, int offset) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    Clear_Rigid_Body_Setups_On_New_Cycle(job);
    if (m.Rigid_Body_Setup_Done[std::size_t(phase - 1)] == 1) return;
    Set_Up_Rigid_Body_Groups(job, pattern, phase, nat, offset);
    if (m.Molecule_Groups_In_Phase[std::size_t(phase - 1)] != 0) Set_Molecule_Group_Positions(job, phase);
}

// Sums of one atom over the operators; fills the atom's rows of Rigid_Body_Gradients when
// derivatives are formed. `betas` are those of the exponent (zero for a grouped atom outside a
// TLS group); `tls_r` is the TLS vector of a TLS atom and `tls` its TLS group, null for the
// others.
void atom_operator_sums(Work_Storage& Work, Refinement_Job& job, Atom_Sums& s, int pattern, int phase, int atom,
                        const Atom_Record& a, int species, int nsym, bool acentric, bool derivatives, float s2,
                        const std::array<float, 6>& betas, const Real3* tls_r, const Rigid_Body_Group* tls,
                        const Real33& N) {
    const float x = a.Param[0], y = a.Param[1], z = a.Param[2];
    const bool object = species < 0;
    const bool beta_sums = derivatives && s.free && a.N_t >= 2;
    const std::size_t row = std::size_t(atom + 1);
    auto& grad = job.Rigid_Body_Gradients;
    if (derivatives) {
        grad.Xs[row] = {};
        grad.Xc[row] = {};
        grad.DTc[row] = {};
        grad.DTs[row] = {};
        grad.DRc[row] = {};
        grad.DRs[row] = {};
    }
    Object_Factor_Routine routine = nullptr;
    if (object) {
        routine = a.Typ == "SASH" ? Object_Routines.Object_Harmonic_Form_Factor : Object_Routines.Object_Form_Factor;
        if (!routine) stop_objects();
    }
    std::array<float, TLS_Parameter_Count> dtls{};
    // With all betas zero the displacement factor is 1 for every operator.
    const bool isotropic = std::all_of(betas.begin(), betas.end(), [](float b) { return b == 0.0f; });
    for (int k = 0; k < nsym; ++k) {
        const Operator_Terms& op = Work.ops[std::size_t(k)];
        const float turns = op.hr[0] * x + op.hr[1] * y + op.hr[2] * z + op.ht;
        const float phi = float(Two_Pi * double(turns));
        const float cs = std::cos(phi), sn = std::sin(phi);
        float t = 1.0f;
        if (!isotropic) {
            const float arg = betas[0] * op.q[0] + betas[1] * op.q[1] + betas[2] * op.q[2] + betas[3] * op.q[3] +
                              betas[4] * op.q[4] + betas[5] * op.q[5];
            t = std::exp(-arg);
        }
        float o_r = 1.0f, o_i = 0.0f;
        if (object) {
            Work.object_d_real.fill(0.0f);
            Work.object_d_imag.fill(0.0f);
            routine(job, pattern, phase, species, atom + 1, s2, op.hr, o_r, o_i, Work.object_d_real,
                    Work.object_d_imag);
        }
        const float rc = o_r * t * cs, ic = o_i * t * cs, rs = o_r * t * sn, is = o_i * t * sn;
        s.cr += rc;
        s.ci += ic;
        if (acentric) {
            s.sr += rs;
            s.si += is;
        }
        if (!derivatives) continue;
        for (std::size_t m = 0; m < 3; ++m) {
            // d/dx_m of cos(phi) and sin(phi) is -+ 2 pi h'_m sin, cos: the 2 pi enters below.
            s.dcr[m] -= rs * op.hr[m];
            s.dci[m] -= is * op.hr[m];
            grad.Xs[row][m] += rs * op.hr[m];
            if (acentric) {
                s.dsr[m] += rc * op.hr[m];
                s.dsi[m] += ic * op.hr[m];
                grad.Xc[row][m] += rc * op.hr[m];
            }
        }
        if (beta_sums) {
            for (std::size_t m = 0; m < 6; ++m) {
                const std::size_t slot = First_Beta_Slot + m;
                s.dcr[slot] -= rc * op.q[m];
                s.dci[slot] -= ic * op.q[m];
                if (acentric) {
                    s.dsr[slot] -= rs * op.q[m];
                    s.dsi[slot] -= is * op.q[m];
                }
            }
        }
        if (object && beta_sums) {
            // Terms of a part of magnitude 1e-6 or less are left out.
            const bool real_part = std::fabs(o_r) > 1.0e-6f, imag_part = std::fabs(o_i) > 1.0e-6f;
            for (std::size_t slot = First_Object_Slot; slot < std::size_t(Slots); ++slot) {
                if (real_part) {
                    s.dcr[slot] += Work.object_d_real[slot] * t * cs;
                    if (acentric) s.dsr[slot] += Work.object_d_real[slot] * t * sn;
                }
                if (imag_part) {
                    s.dci[slot] += Work.object_d_imag[slot] * t * cs;
                    if (acentric) s.dsi[slot] += Work.object_d_imag[slot] * t * sn;
                }
            }
        }
        if (tls_r && tls) {
            TLS_Exponent_Derivatives(op.hr, N, (*tls_r)[0], (*tls_r)[1], (*tls_r)[2], dtls);
            for (std::size_t m = 0; m < std::size_t(TLS_Parameter_Count); ++m) {
                grad.DTc[row][m] += dtls[m] * t * cs;
                if (acentric) grad.DTs[row][m] += dtls[m] * t * sn;
            }
            // The exponent also moves with the atom's place in its group, its TLS vector.
            Real3 de{};
            TLS_Exponent_Position_Gradient(op.hr, N, *tls_r, tls->L_Tensor, tls->S_Tensor, de);
            for (std::size_t c = 0; c < 3; ++c) {
                grad.DRc[row][c] += de[c] * t * cs;
                if (acentric) grad.DRs[row][c] += de[c] * t * sn;
            }
        }
    }
    if (!derivatives) return;
    for (std::size_t m = 0; m < 3; ++m) {
        s.dcr[m] *= Two_Pi_Single;
        s.dci[m] *= Two_Pi_Single;
        s.dsr[m] *= Two_Pi_Single;
        s.dsi[m] *= Two_Pi_Single;
    }
}

// Clears the derivative sums of an atom that its derivatives read: those of x, y, z, and of
// P13 to P64 for a free atom with N_t 2 or more. The other slots are never read.
void clear_derivative_sums(Atom_Sums& s, const Atom_Record& a) {
    const std::size_t used = s.free && a.N_t >= 2 ? std::size_t(Slots) : 3;
    for (auto* d : {&s.dcr, &s.dci, &s.dsr, &s.dsi}) {
        std::fill_n(d->begin(), 3, 0.0f);
        if (used > First_Beta_Slot) std::fill(d->begin() + First_Beta_Slot, d->begin() + used, 0.0f);
    }
}

// The eight phase sums P1 .. P8.
using Phase_Sums = std::array<float, 8>;

// Adds the derivatives of the atoms' own parameters: P1 to P5 of every atom, P13 to P64 of a
// free atom whose N_t is 2 or more; each as dI/dvalue times the slot's multiplier. The powder
// form differentiates P1^2 + ... + P8^2 (the cross terms of I0 vanish, with their derivatives,
// unless an object has an imaginary part); the single-crystal form 2 (A dA + B dB).
void atom_parameter_derivatives(Work_Storage& Work, Refinement_Job& job, int n, int offset, const Phase_Sums& p,
                                float a, float b, bool powder, float s2, float intensity) {
    float* deriv = job.Parameter_Arrays.DERIV.data();
    const int size = int(job.Parameter_Arrays.DERIV.size());
    for (int j = 0; j < n; ++j) {
        const Atom_Sums& s = Work.atoms[std::size_t(j)];
        const Atom_Record& at = job.Atom[std::size_t(offset + j)];
        const int slots = s.free && at.N_t >= 2 ? Slots : 5;
        for (int m = 0; m < slots; ++m) {
            if (m >= 5 && m < int(First_Beta_Slot)) continue;
            const int number = at.Param_Number[std::size_t(m)];
            if (number < 1 || number > size) continue;
            const std::size_t k = std::size_t(m);
            float du = 0.0f, dv = 0.0f, dcr = 0.0f, dci = 0.0f, dsr = 0.0f, dsi = 0.0f;
            if (m == 3) {
                du = -s2 * s.u;
                dv = -s2 * s.v;
            } else if (m == 4) {
                // From the occupancy factor itself, so an occupancy of 0 has its derivative.
                du = s.tf;
                dv = s.tfpp;
            } else {
                dcr = s.dcr[k];
                dci = s.dci[k];
                dsr = s.dsr[k];
                dsi = s.dsi[k];
            }
            float d = 0.0f;
            if (powder) {
                d = 2.0f * (p[0] * (du * s.cr + s.u * dcr) + p[1] * (dv * s.ci + s.v * dci) +
                            p[2] * (dv * s.cr + s.v * dcr) + p[3] * (du * s.ci + s.u * dci) +
                            p[4] * (du * s.si + s.u * dsi) + p[5] * (dv * s.sr + s.v * dsr) +
                            p[6] * (dv * s.si + s.v * dsi) + p[7] * (du * s.sr + s.u * dsr));
            } else {
                const float da = du * (s.cr - s.si) + s.u * (dcr - dsi) - dv * (s.sr + s.ci) - s.v * (dsr + dci);
                const float db = du * (s.sr + s.ci) + s.u * (dsr + dci) + dv * (s.cr - s.si) + s.v * (dcr - dsi);
                d = 2.0f * (a * da + b * db);
            }
            deriv[number - 1] += at.Code[k] * intensity * d;
        }
    }
}

// The reflection as the atom sums read it.
struct Rigid_Reflection {
    int pattern = 0, phase = 0, nsym = 0, n = 0, offset = 0;
    bool acentric = false, derivatives = false;
    float s2 = 0.0f;
    std::size_t col = 0;
    int base = 0;  // groups before the phase
    const Real33& N;
};

// The eight phase sums over the phase's atoms, free and grouped; g ends as the phase's last
// group met (base when it has none).
Phase_Sums Sum_Phase_Atoms(Work_Storage& Work, Refinement_Job& job, const Rigid_Reflection& x,
                           Record_Form_Factor_Cache& form_factor, int& g) {
    const Rigid_Body_Model_Record& model = job.Rigid_Body_Model;
    auto& grad = job.Rigid_Body_Gradients;
    const int base = x.base;
    const float s2 = x.s2;
    Phase_Sums p{};
    g = base;
    for (int j = 0; j < x.n; ++j) {
        const int atom = x.offset + j;
        const Atom_Record& a = job.Atom[std::size_t(atom)];
        const int label = model.Label_Number[std::size_t(atom)];
        if (label == 1) ++g;
        Atom_Sums& s = Work.atoms[std::size_t(j)];
        s.cr = s.ci = s.sr = s.si = 0.0f;
        s.free = label == 0;
        if (x.derivatives) clear_derivative_sums(s, a);

        const int species = a.Pattern_Species[x.col][0];
        const Record_Form_Factor_Value f = form_factor(species);
        const float tiso = std::exp(-s2 * a.Param[3]);
        s.tf = tiso * f.f;
        s.tfpp = tiso * f.fpp;
        s.u = a.Param[4] * s.tf;
        s.v = a.Param[4] * s.tfpp;

        // Betas of the exponent: a free atom's own, a TLS atom's from its group's tensors.
        std::array<float, 6> betas{};
        Real3 r{};
        const Real3* tls_r = nullptr;
        const Rigid_Body_Group* tls = nullptr;
        if (s.free) {
            for (std::size_t m = 0; m < 6; ++m) betas[m] = a.Param[First_Beta_Slot + m];
        } else if ((tls = g > base ? tls_group(job, g, atom, r) : nullptr)) {
            betas = tls_betas(Work, atom, r, *tls, x.N);
            tls_r = &r;
        }
        if (!Refinement_Model::Process_Settings.Ort_File_Written && (s.free || tls_r))
            Write_Ort_Atom_Lines(x.phase, a.Typ, j + 1, {a.Param[0], a.Param[1], a.Param[2]}, betas);

        atom_operator_sums(Work, job, s, x.pattern, x.phase, atom, a, species, x.nsym, x.acentric, x.derivatives, s2, betas,
                           tls_r, tls, x.N);
        if (x.derivatives) grad.u[std::size_t(atom + 1)] = s.u;

        p[0] += s.u * s.cr;
        p[1] += s.v * s.ci;
        p[2] += s.v * s.cr;
        p[3] += s.u * s.ci;
        if (x.acentric) {
            p[4] += s.u * s.si;
            p[5] += s.v * s.sr;
            p[6] += s.v * s.si;
            p[7] += s.u * s.sr;
        }
    }
    return p;
}

}  // namespace

float Rigid_Body_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                   int offset, int cen, const std::array<float, 3>& h, float s2) {
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return 0.0f;
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    nsym = std::clamp(nsym, 0, Max_Operators);
    set_up_once_per_cycle(job, pattern, phase, n, offset);

    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    const bool acentric = cen == 1;
    const bool derivatives =
        job.Job.N_Refined_Parameters != 0 && std::abs(job.Job.Cry) < 2 && !ph.Phase_Without_Atom_Codes;
    const float intensity = float(ph.Intensity_Multiplier);
    const float amplitude = ph.Structure_Factor_Multiplier;
    const Real33& N = ph.Orth_Cr_Matrix;
    const std::size_t row = std::size_t(reflection - 1), col = std::size_t(pattern - 1);

    // The phase's groups are Groups_Before_Phase(phase) + 1 to Groups_Before_Phase(phase + 1);
    // the derivative step reads the range from Phase_Group_Base and Group_Counter, which the
    // set-up of another rigid-body phase may have left at that phase's groups.
    Rigid_Body_Model_Record& model = job.Rigid_Body_Model;
    const int base = model.Groups_Before_Phase[std::size_t(phase - 1)];
    model.Phase_Group_Base = base;
    model.Group_Counter = model.Groups_Before_Phase[std::size_t(phase)];

    Work_Storage& Work = job.Structure_Factor_Work.Rigid_Body.Get<Work_Storage>();
    fill_operator_terms(Work, ph, nsym, h);
    if (Work.atoms.size() < std::size_t(n)) Work.atoms.resize(std::size_t(n));

    Record_Form_Factor_Cache form_factor(job, pattern, pat, pp.Jtyp, s2);

    auto& grad = job.Rigid_Body_Gradients;
    int g = base;
    const Rigid_Reflection x{pattern, phase, nsym, n, offset, acentric, derivatives, s2, col, base, N};
    Phase_Sums p = Sum_Phase_Atoms(Work, job, x, form_factor, g);
    if (!Refinement_Model::Process_Settings.Ort_File_Written) Close_Ort_File(phase);

    float a = p[0] - p[4] - p[5] - p[1];
    float b = p[2] - p[6] + p[7] + p[3];
    auto& arrays = job.Reflection_Arrays;
    if (pp.Irf == 3 || pp.Irf == -4) {
        // The stored part of the structure factor is added; ASFA and BSFA keep it.
        const float sa = amplitude != 0.0f ? arrays.ASFA(row, col) / amplitude : 0.0f;
        const float sb = amplitude != 0.0f ? arrays.BSFA(row, col) / amplitude : 0.0f;
        a += sa;
        p[0] += sa;
        b += sb;
        p[2] += sb;
    } else {
        arrays.ASFA(row, col) = amplitude * a;
        arrays.BSFA(row, col) = amplitude * b;
    }

    // (|F(h)|^2 + |F(-h)|^2) / 2, or |F|^2 for single-crystal intensities.
    const bool powder = !(std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2);
    float i0 = 0.0f;
    if (powder) {
        for (const float v : p) i0 += v * v;
        i0 += -2.0f * p[0] * p[1] + 2.0f * p[4] * p[5] + 2.0f * p[2] * p[3] - 2.0f * p[6] * p[7];
    } else {
        i0 = a * a + b * b;
    }
    if (pat.Fou != 0 || job.Job.Rpa == -1) arrays.FHASEN(row, col) = Phase_Angle(a, b);
    const float f2 = intensity * i0;
    if (!derivatives) return f2;

    atom_parameter_derivatives(Work, job, n, offset, p, a, b, powder, s2, intensity);
    if (g > base) {
        grad.A = a;
        grad.B = b;
        grad.Intensity_Factor = intensity;
        Rigid_Body_Group_Derivatives(job, pattern, phase, n, offset);
    }
    return f2;
}

}  // namespace Refinement_Calc
