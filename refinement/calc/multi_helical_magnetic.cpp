// Multi-helical magnetic structure factors. With R = Mr u and I = Mi v along the unit cell axes,
// Z = sum_j T_j exp(i psi_j) M_j over the operators (M_j the magnetic matrix of the atom's set,
// psi_j = 2 pi (h_j.r + tau_j + sigma (phi_j + MagPh))) and w = eps sigma / 2, an atom adds
//   acentric: pre Z (R/2 - i w I);   centric: pre 2 Re(Z) R/2 (real; the sine sums drop out),
// pre = q Occ f exp(-Biso s^2). Every derivative is the derivative of that same expression, so
// that in the centric case the imaginary moment and the sine sums stay out of the position and
// phase derivatives as they stay out of F, and the phase enters with sigma alone (as in psi),
// whatever the chirality sign. Amplitudes and occupancy are differentiated through the unit
// vectors and the prefactor without the occupancy, so a zero Mr, Mi or Occ is no divisor.
#include "refinement/calc/multi_helical_magnetic.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "refinement/calc/magnetic_frame_internal.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
using namespace Magnetic_Frame;

using Complex33 = std::array<std::array<Complex, 3>, 3>;
using Matrix = std::array<std::array<float, 3>, 3>;

// Per-call operator work: rotated indices, translations and magnetic matrices of every set.
struct Operator_Work {
    std::array<Real3, Max_Operators> h{};
    std::array<float, Max_Operators> tau{};
    std::array<std::array<Matrix, Max_Operators>, Max_Magnetic_Matrices> m{};
};

// Sums of one contributing atom kept for the derivatives.
struct Atom_Sums {
    int atom = 0;
    float pre = 0.0f, pre_unit_occ = 0.0f;
    Complex33 z{};
    std::array<Complex33, 3> zm{};  // weighted by (h_j)_m
};
// The job's work (its Work_Slot): the operator work of the call and the sums of the atoms,
// grown to the largest phase met.
struct Work_Storage {
    Operator_Work operators;
    std::vector<Atom_Sums> atoms;
};

// The frame E = Rz(phi) Ry(theta) Rz(chi): its first two columns u and v and their derivatives
// with respect to the three angles (radians).
void helix_frame(float chi, float phi, float theta, Real3& u, Real3& v, std::array<Real3, 3>& du,
                 std::array<Real3, 3>& dv) {
    const float cx = std::cos(chi), sx = std::sin(chi), cp = std::cos(phi), sp = std::sin(phi);
    const float ct = std::cos(theta), st = std::sin(theta);
    u = {cx * cp * ct - sp * sx, cx * sp * ct + cp * sx, -st * cx};
    v = {-cp * ct * sx - sp * cx, cp * cx - sp * ct * sx, st * sx};
    du[0] = v;                                                    // d/dchi
    du[1] = {-cx * sp * ct - cp * sx, cx * cp * ct - sp * sx, 0.0f};  // d/dphi
    du[2] = {-cx * cp * st, -cx * sp * st, -ct * cx};             // d/dtheta
    dv[0] = {-u[0], -u[1], -u[2]};
    dv[1] = {sp * ct * sx - cp * cx, -sp * cx - cp * ct * sx, 0.0f};
    dv[2] = {cp * st * sx, sp * st * sx, ct * sx};
}

Real3 scale(float s, const Real3& a) { return {s * a[0], s * a[1], s * a[2]}; }

void set_up_phase(Refinement_Job& job, int phase, int n, int offset, const Real3& lengths) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    for (int j = 0; j < n; ++j) {
        Atom_Record& a = job.Atom[std::size_t(offset + j)];
        Reduce_Refined_Phase(a, 12);
        const auto& p = a.Param;
        Real3 u{}, v{};
        std::array<Real3, 3> du{}, dv{};
        helix_frame(Degree * p[7], Degree * p[8], Degree * p[9], u, v, du, dv);
        Helix& x = job.Structure_Factor_State.Helices[std::size_t(offset + j)];
        x.u = To_Cell_Axes(ph.Orth_Cr_Matrix, lengths, u);
        x.v = To_Cell_Axes(ph.Orth_Cr_Matrix, lengths, v);
        x.r = scale(p[5], x.u);
        x.i = scale(p[6], x.v);
        for (std::size_t m = 0; m < 3; ++m) {
            x.dr[m] = To_Cell_Axes(ph.Orth_Cr_Matrix, lengths, scale(Degree * p[5], du[m]));
            x.di[m] = To_Cell_Axes(ph.Orth_Cr_Matrix, lengths, scale(Degree * p[6], dv[m]));
        }
    }
    job.Job.Phase_Setup_Done[std::size_t(phase - 1)] = true;
}

// The atom's contribution for the operator sum K: K (R/2 - i w I), or v Re(K) R/2 when centric.
Complex3 contribution(const Complex33& k, const Real3& r, const Real3& i, float w, int centric_v) {
    Complex3 out{};
    for (int c = 0; c < 3; ++c) {
        Complex sum = 0.0f;
        for (int d = 0; d < 3; ++d) {
            const Complex kk = centric_v == 2 ? Complex(float(centric_v) * k[std::size_t(c)][std::size_t(d)].real(), 0.0f)
                                              : k[std::size_t(c)][std::size_t(d)];
            const Complex m = centric_v == 2 ? Complex(0.5f * r[std::size_t(d)], 0.0f)
                                             : Complex(0.5f * r[std::size_t(d)], -w * i[std::size_t(d)]);
            sum += kk * m;
        }
        out[std::size_t(c)] = sum;
    }
    return out;
}

Complex33 times(Complex s, const Complex33& k) {
    Complex33 out{};
    for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 3; ++d) out[std::size_t(c)][std::size_t(d)] = s * k[std::size_t(c)][std::size_t(d)];
    return out;
}

// Operators and the magnetic matrices of every set, times D when D rotates the structure.
void Fill_Operator_Matrices(Operator_Work& Operators, const Phase_Record& ph, const Reflection_Frame& r, int nsym,
                            int sets) {
    for (int j = 1; j <= nsym; ++j) {
        Rotated_Indices(ph, j, r.h_prime, Operators.h[std::size_t(j - 1)], Operators.tau[std::size_t(j - 1)]);
        for (int s = 0; s < sets; ++s) {
            const LTMD::Mat3<int> c = Coded_Rotation(ph.Moment_Matrix[std::size_t(s)][std::size_t(j - 1)]);
            Matrix& m = Operators.m[std::size_t(s)][std::size_t(j - 1)];
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    float x = 0.0f;
                    if (r.rotation != nullptr)
                        for (int q = 0; q < 3; ++q) x += float(c[a][q]) * float((*r.rotation)[std::size_t(q)][std::size_t(b)]);
                    else
                        x = float(c[a][b]);
                    m[std::size_t(a)][std::size_t(b)] = x;
                }
        }
    }
}

// The atom's position, carried by the domain matrix and translation when there are both.
Real3 Atom_Position(const Atom_Record& a, const Magnetic_Options& options) {
    const auto& p = a.Param;
    Real3 x = {p[0], p[1], p[2]};
    if (options.translation != nullptr && options.domain != nullptr) {
        const Int33& d = *options.domain;
        Real3 y{};
        for (int c = 0; c < 3; ++c)
            y[std::size_t(c)] = float(d[std::size_t(c)][0]) * x[0] + float(d[std::size_t(c)][1]) * x[1] +
                                float(d[std::size_t(c)][2]) * x[2] + (*options.translation)[std::size_t(c)];
        x = y;
    }
    return x;
}

// Z = sum_j T_j exp(i psi_j) M_j of one atom over the operators and, with derivatives, the
// same sums weighted by (h_j)_m.
void Sum_Atom_Over_Operators(const Operator_Work& Operators, const Phase_Record& ph, const Reflection_Frame& r,
                             const Atom_Record& a, const Real3& x, int nsym, bool derivatives, Atom_Sums& at) {
    const auto& p = a.Param;
    const std::size_t set = std::size_t(a.Mag - 1);
    for (int op = 0; op < nsym; ++op) {
        const Real3& hj = Operators.h[std::size_t(op)];
        const float arg = p[12] * hj[0] * hj[0] + p[13] * hj[1] * hj[1] + p[14] * hj[2] * hj[2] +
                          2.0f * (p[15] * hj[0] * hj[1] + p[16] * hj[0] * hj[2] + p[17] * hj[1] * hj[2]);
        const float t = std::exp(-arg);
        const float psi = Two_Pi * (hj[0] * x[0] + hj[1] * x[1] + hj[2] * x[2] + Operators.tau[std::size_t(op)] +
                                    r.sigma * (ph.Moment_Phase[set][std::size_t(op)] + p[11]));
        const Complex e(t * std::cos(psi), t * std::sin(psi));
        const Matrix& m = Operators.m[set][std::size_t(op)];
        for (int c = 0; c < 3; ++c)
            for (int d = 0; d < 3; ++d) {
                const Complex em = e * m[std::size_t(c)][std::size_t(d)];
                at.z[std::size_t(c)][std::size_t(d)] += em;
                if (derivatives)
                    for (int k = 0; k < 3; ++k) at.zm[std::size_t(k)][std::size_t(c)][std::size_t(d)] += hj[std::size_t(k)] * em;
            }
    }
}

// P = AF (a, b, c) o (m - e'(e.m)), m = F along the cell vectors, e = h'/(2 sqrt(s^2)),
// e' = GR e its components along the direct cell vectors.
void Interaction_Vector(const Phase_Record& ph, const Reflection_Frame& r, const Complex3& f, float s2, float amplitude,
                        std::array<std::complex<float>, 3>& out) {
    out = {};
    const float inv_q = s2 > 0.0f ? 0.5f / std::sqrt(s2) : 0.0f;
    const Real3 e = scale(inv_q, r.h_prime);
    Real3 e_direct{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e_direct[std::size_t(i)] += ph.Cell.GR[i][j] * e[std::size_t(j)];
    Complex3 m{};
    Complex along = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float len = r.lengths[std::size_t(i)];
        m[std::size_t(i)] = len != 0.0f ? f[std::size_t(i)] / len : Complex(0.0f);
        along += e[std::size_t(i)] * m[std::size_t(i)];
    }
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = amplitude * r.lengths[std::size_t(i)] * (m[std::size_t(i)] - e_direct[std::size_t(i)] * along);
}

// dF2 of a change s G of F, from the gradients of the squared perpendicular parts.
struct Intensity_Change {
    Real3 pre_grad{}, pim_grad{};
    float intensity = 0.0f;
    float operator()(float s, const Complex3& g) const {
        float d = 0.0f;
        for (int c = 0; c < 3; ++c)
            d += pre_grad[std::size_t(c)] * g[std::size_t(c)].real() + pim_grad[std::size_t(c)] * g[std::size_t(c)].imag();
        return intensity * s * d;
    }
};

// Derivatives of one contributing atom: positions, Biso, Occ, the two amplitudes, the three
// angles and the phase.
void Add_Helix_Atom_Derivatives(Refinement_Job& job, const Atom_Sums& at, const Intensity_Change& change,
                                const Reflection_Frame& r, float w, float s2, const Magnetic_Options& options) {
    const Real3 zero{};
    const Atom_Record& a = job.Atom[std::size_t(at.atom)];
    const Helix& hx = job.Structure_Factor_State.Helices[std::size_t(at.atom)];
    std::array<float, 3> dpos{};
    for (int m = 0; m < 3; ++m)
        dpos[std::size_t(m)] = change(at.pre, contribution(times(Complex(0.0f, Two_Pi), at.zm[std::size_t(m)]), hx.r, hx.i, w, r.v));
    Domain_Position_Gradient(options, dpos);
    for (int m = 0; m < 3; ++m) Add_Derivative(job, a, m + 1, dpos[std::size_t(m)]);
    const Complex3 g = contribution(at.z, hx.r, hx.i, w, r.v);
    Add_Derivative(job, a, 4, -s2 * change(at.pre, g));
    Add_Derivative(job, a, 5, change(at.pre_unit_occ, g));
    Add_Derivative(job, a, 6, change(at.pre, contribution(at.z, hx.u, zero, w, r.v)));
    Add_Derivative(job, a, 7, change(at.pre, contribution(at.z, zero, hx.v, w, r.v)));
    for (int m = 0; m < 3; ++m)
        Add_Derivative(job, a, 8 + m,
                       change(at.pre, contribution(at.z, hx.dr[std::size_t(m)], hx.di[std::size_t(m)], w, r.v)));
    Add_Derivative(job, a, 12,
                   change(at.pre, contribution(times(Complex(0.0f, Two_Pi * r.sigma), at.z), hx.r, hx.i, w, r.v)));
}

}  // namespace

float Multi_Helical_Magnetic_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym,
                                               int nat, int offset, int cen, const std::array<float, 3>& h, float s2,
                                               const Magnetic_Options& options) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int n = std::clamp(nat, 0, std::max(Max_Atoms - offset, 0));
    nsym = std::clamp(nsym, 0, Max_Operators);
    const Reflection_Frame r = Make_Reflection_Frame(job, pattern, reflection, phase, nsym, cen, h, options);
    const bool derivatives = Derivatives_Wanted(job, ph);
    const int col = pattern - 1;
    if (!job.Job.Phase_Setup_Done[std::size_t(phase - 1)]) set_up_phase(job, phase, n, offset, r.lengths);

    const int sets = std::clamp(ph.MagMat, 0, Max_Magnetic_Matrices);
    Work_Storage& storage = job.Structure_Factor_Work.Multi_Helical_Magnetic.Get<Work_Storage>();
    std::vector<Atom_Sums>& Work = storage.atoms;
    Fill_Operator_Matrices(storage.operators, ph, r, nsym, sets);

    const Phase_Kind kind = Phase_Kind_Of(ph);
    const double q = Magnetic_Part(kind) && r.v == 2 ? Half_Magnetic_Constant : Magnetic_Constant;
    const float w = 0.5f * r.epsilon * r.sigma;
    if (Work.size() < std::size_t(n)) Work.resize(std::size_t(n));
    int used = 0;
    Complex3 f{};
    for (int j = 0; j < n; ++j) {
        const int global = offset + j;
        const Atom_Record& a = job.Atom[std::size_t(global)];
        if (!Atom_Contributes(ph, a, r.k)) continue;
        if (a.Mag < 1 || a.Mag > sets) continue;
        const auto& p = a.Param;
        const float ff = Magnetic_Record_Form_Factor(job, pattern, a.Pattern_Species[std::size_t(col)][1], s2);
        const float e_b = std::exp(-p[3] * s2);
        Atom_Sums& at = Work[std::size_t(used++)];
        at = Atom_Sums{};
        at.atom = global;
        at.pre_unit_occ = float(q * double(ff) * double(e_b));
        at.pre = float(q * double(p[4]) * double(ff) * double(e_b));
        Sum_Atom_Over_Operators(storage.operators, ph, r, a, Atom_Position(a, options), nsym, derivatives, at);
        const Helix& hx = job.Structure_Factor_State.Helices[std::size_t(global)];
        const Complex3 g = contribution(at.z, hx.r, hx.i, w, r.v);
        for (int c = 0; c < 3; ++c) f[std::size_t(c)] += at.pre * g[std::size_t(c)];
    }

    const Perpendicular_Metric metric(r, s2);
    const Real3 fre = Real_Part(f), fim = Imag_Part(f);
    const float intensity = float(ph.Intensity_Multiplier);
    const float f2 = intensity * (metric.Squared(fre) + metric.Squared(fim));
    const float amplitude = ph.Structure_Factor_Multiplier;
    Store_Moment_Vector(job, reflection, amplitude, f);
    if (options.interaction != nullptr) Interaction_Vector(ph, r, f, s2, amplitude, *options.interaction);
    if (!derivatives) return f2;

    const Intensity_Change change{metric.Gradient(fre), metric.Gradient(fim), intensity};
    for (int u = 0; u < used; ++u) Add_Helix_Atom_Derivatives(job, Work[std::size_t(u)], change, r, w, s2, options);
    return f2;
}

}  // namespace Refinement_Calc
