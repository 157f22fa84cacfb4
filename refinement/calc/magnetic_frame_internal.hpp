// What the basis-function, conical and multi-helical magnetic structure factors share: the
// magnetic form factor of an atom, the signs and switches of a reflection, the atom selection
// by propagation vector, the squared part of a moment vector perpendicular to the scattering
// vector and the update of DERIV. Vectors of moments run along the unit vectors of the cell
// axes; complex vectors are held as three std::complex<float>.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdlib>

#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/magnetic_options.hpp"
#include "refinement/calc/coded_rotation.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/setup/scattering_data.hpp"

namespace Refinement_Calc::Magnetic_Frame {

using Refinement_Model::Int33;
using Refinement_Model::Real3;
using Refinement_Model::Real33;
using Complex = std::complex<float>;
using Complex3 = std::array<Complex, 3>;

inline constexpr float Two_Pi = 6.2831855f;
inline constexpr float Degree = 0.017453292f;
inline constexpr double Magnetic_Constant = 0.26954200863838196;
inline constexpr double Half_Magnetic_Constant = 0.13477100431919098;

// The <j0> form factor of magnetic record `record` of the pattern at s^2: the user table at
// 2000 sqrt(s^2) when the pattern's Nsc is negative and the record is one of its first |Nsc|,
// else A exp(-a s^2) + B exp(-b s^2) + C exp(-c s^2) + D. A record outside the pattern's table
// (an atom without a magnetic form factor) scatters nothing.
inline float Magnetic_Record_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, int record, float s2) {
    using namespace Refinement_Model;
    if (record < 1 || record > Max_Scattering_Entries) return 0.0f;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    if (pat.Nsc < 0 && record <= -pat.Nsc) {
        float v = 0.0f;
        Refinement_Setup::Interpolate_User_Table(job, pattern, 2000.0f * std::sqrt(s2), record, v);
        return v;
    }
    const auto& c = pat.Scattering_Factor[std::size_t(record - 1)].Coefficients;
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

// Propagation vector k (1-based) of the phase equivalent to its opposite; false for k = 0 or a
// number outside the phase's list.
inline bool Minus_K_Equivalent(const Refinement_Model::Phase_Record& ph, int k) {
    if (k < 1 || k > std::min(ph.Nvk, Refinement_Model::Max_Operators)) return false;
    return ph.K_Is_Minus_K_Vector[std::size_t(k - 1)] == 1;
}

// Does the atom contribute to reflections of propagation vector k? Atoms of N_t 0 or 2 are
// nuclear; Vek 0 takes part everywhere, Vek > 0 on its own vector, Vek < 0 on its vector and on
// its partner (the opposite in a list augmented with the opposites, else the next vector).
inline bool Atom_Contributes(const Refinement_Model::Phase_Record& ph, const Refinement_Model::Atom_Record& a, int k) {
    if (a.N_t == 0 || a.N_t == 2) return false;
    if (a.Vek == 0) return true;
    if (a.Vek > 0) return k == a.Vek;
    const int v = -a.Vek;
    const int partner = ph.Minus_K_Distinct == 'Y' ? v + ph.Nvk / 2 : v + 1;
    return k == v || k == partner;
}

// Signs and switches of one reflection as the Fourier-coefficient frame sets them.
struct Reflection_Frame {
    bool twin = false;         // the domain matrix acts on the indices
    const Int33* rotation = nullptr;  // the domain matrix that acts on the moments, or none
    float epsilon = 1.0f;      // -1: the opposite chirality
    int v = 1;                 // 1 acentric, 2 centric
    int k = 0;                 // propagation-vector number (0 fundamental)
    float sigma = -1.0f;
    float f_k = 1.0f;
    float cos_alpha = 0.0f, cos_beta = 0.0f, cos_gamma = 0.0f;
    Real3 lengths{1.0f, 1.0f, 1.0f};
    Real3 h_prime{};           // indices after a twin law
};

inline Reflection_Frame Make_Reflection_Frame(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                              int phase, int nsym, int cen, const Real3& h,
                                              const Magnetic_Options& options) {
    using namespace Refinement_Model;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    Reflection_Frame r;
    r.twin = options.domain != nullptr && options.option == 'T';
    if (options.domain != nullptr && !r.twin) r.rotation = options.domain;
    r.h_prime = h;
    if (r.twin) {
        const Int33& d = *options.domain;
        for (int i = 0; i < 3; ++i)
            r.h_prime[std::size_t(i)] = float(d[0][std::size_t(i)]) * h[0] + float(d[1][std::size_t(i)]) * h[1] +
                                        float(d[2][std::size_t(i)]) * h[2];
    }
    r.epsilon = options.opposite_chirality ? -1.0f : 1.0f;
    r.v = cen == 2 ? 2 : 1;
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (Magnetic_Part(kind) && ph.Time_Reversal[std::size_t(std::clamp(nsym, 0, Max_Operators))] == -1) r.v = 1;
    if (options.kindex) {
        r.k = *options.kindex;
    } else {
        const auto& ihkl = job.Reflection_Arrays.IHKL;
        const std::int64_t row = reflection - 1, col = pattern - 1;
        r.k = row >= 0 && row < ihkl.Rows && col >= 0 && col < ihkl.Columns ? ihkl(row, col) : 0;
    }
    const bool equivalent = Minus_K_Equivalent(ph, r.k);
    r.f_k = ph.Nvk == 0 || (ph.Hel != 1 && equivalent) ? 1.0f : 0.5f;
    if (ph.Nvk / 2 >= r.k) r.sigma = -1.0f;
    else r.sigma = equivalent ? -1.0f : 1.0f;
    r.cos_alpha = std::cos(Degree * pp.Direct_Cell[3]);
    r.cos_beta = std::cos(Degree * pp.Direct_Cell[4]);
    r.cos_gamma = std::cos(Degree * pp.Direct_Cell[5]);
    r.lengths = {pp.Direct_Cell[0], pp.Direct_Cell[1], pp.Direct_Cell[2]};
    return r;
}

// The signed rotation of the reference table that code c stands for.
using Refinement_Calc::Coded_Rotation;

// Rotated indices h_j = h'R_j and tau_j = h'.t_j of operator j (1-based); the first operator is
// taken as the identity.
inline void Rotated_Indices(const Refinement_Model::Phase_Record& ph, int j, const Real3& h, Real3& hj, float& tau) {
    if (j == 1) {
        hj = h;
        tau = 0.0f;
        return;
    }
    const LTMD::Mat3<int> r = Coded_Rotation(ph.Operator_Rotation[std::size_t(j - 1)]);
    for (int c = 0; c < 3; ++c)
        hj[std::size_t(c)] = h[0] * float(r[0][c]) + h[1] * float(r[1][c]) + h[2] * float(r[2][c]);
    const Real3& t = ph.Operator_Translation[std::size_t(j - 1)];
    tau = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
}

// Metric of unit axis vectors and the perpendicular squared modulus of a complex vector F whose
// parts are along the unit cell axes: F g F* - |h~.F|^2/(4 s^2), with h~ = (h1/a, h2/b, h3/c).
struct Perpendicular_Metric {
    Real33 g{};
    Real3 h_tilde{};
    float inverse_q2 = 0.0f;  // 1/(4 s^2)

    Perpendicular_Metric(const Reflection_Frame& r, float s2) {
        g = {{{1.0f, r.cos_gamma, r.cos_beta}, {r.cos_gamma, 1.0f, r.cos_alpha}, {r.cos_beta, r.cos_alpha, 1.0f}}};
        for (int i = 0; i < 3; ++i) {
            const float a = r.lengths[std::size_t(i)];
            h_tilde[std::size_t(i)] = a != 0.0f ? r.h_prime[std::size_t(i)] / a : 0.0f;
        }
        inverse_q2 = s2 > 0.0f ? 0.25f / s2 : 0.0f;
    }
    float Squared(const Real3& f) const {
        float sum = 0.0f, along = 0.0f;
        for (int i = 0; i < 3; ++i) {
            along += h_tilde[std::size_t(i)] * f[std::size_t(i)];
            for (int j = 0; j < 3; ++j) sum += f[std::size_t(i)] * g[std::size_t(i)][std::size_t(j)] * f[std::size_t(j)];
        }
        return sum - along * along * inverse_q2;
    }
    // Its gradient 2(g f - (h~.f) h~/(4 s^2)).
    Real3 Gradient(const Real3& f) const {
        float along = 0.0f;
        for (int i = 0; i < 3; ++i) along += h_tilde[std::size_t(i)] * f[std::size_t(i)];
        Real3 p{};
        for (int i = 0; i < 3; ++i) {
            float gf = 0.0f;
            for (int j = 0; j < 3; ++j) gf += g[std::size_t(i)][std::size_t(j)] * f[std::size_t(j)];
            p[std::size_t(i)] = 2.0f * (gf - along * h_tilde[std::size_t(i)] * inverse_q2);
        }
        return p;
    }
};

inline Real3 Real_Part(const Complex3& f) { return {f[0].real(), f[1].real(), f[2].real()}; }
inline Real3 Imag_Part(const Complex3& f) { return {f[0].imag(), f[1].imag(), f[2].imag()}; }

// Stores AF times F in Mhv(1:3, reflection) when the reflection has a column there.
inline void Store_Moment_Vector(Refinement_Model::Refinement_Job& job, int reflection, float amplitude,
                                const Complex3& f) {
    auto& mhv = job.Reflection_Arrays.Mhv;
    const std::int64_t row = reflection - 1;
    if (mhv.Rows < 3 || row < 0 || row >= mhv.Columns) return;
    for (int c = 0; c < 3; ++c) mhv(c, row) = amplitude * f[std::size_t(c)];
}

// Adds value times the slot's full multiplier to DERIV of the slot's parameter, when it has one.
inline void Add_Derivative(Refinement_Model::Refinement_Job& job, const Refinement_Model::Atom_Record& a, int slot,
                           float value) {
    auto& deriv = job.Parameter_Arrays.DERIV;
    const int n = a.Param_Number[std::size_t(slot - 1)];
    if (n < 1 || std::size_t(n) > deriv.size()) return;
    deriv[std::size_t(n - 1)] += a.Code[std::size_t(slot - 1)] * value;
}

// Derivatives are formed when parameters are refined, the data are not searched and the phase
// has refined atom parameters.
inline bool Derivatives_Wanted(Refinement_Model::Refinement_Job& job, const Refinement_Model::Phase_Record& ph) {
    return job.Job.N_Refined_Parameters > 0 && std::abs(job.Job.Cry) < 2 && !ph.Phase_Without_Atom_Codes;
}

// Fractional part with the sign kept, for a refined magnetic phase at the per-phase set-up.
inline void Reduce_Refined_Phase(Refinement_Model::Atom_Record& a, int slot) {
    if (a.Param_Number[std::size_t(slot - 1)] == 0) return;
    float& x = a.Param[std::size_t(slot - 1)];
    x -= std::trunc(x);
}

// Cartesian vector u carried to components along the unit cell axes: a_i (Orth_Cr u)_i.
inline Real3 To_Cell_Axes(const Real33& orth_cr, const Real3& lengths, const Real3& u) {
    Real3 out{};
    for (int i = 0; i < 3; ++i) {
        const auto& row = orth_cr[std::size_t(i)];
        out[std::size_t(i)] = lengths[std::size_t(i)] * (row[0] * u[0] + row[1] * u[1] + row[2] * u[2]);
    }
    return out;
}

// Position gradient with a domain translation: the coordinates are D r + t, so
// dF/dr = D^T dF/d(Dr + t). Without one the gradient stays as it is.
inline void Domain_Position_Gradient(const Magnetic_Options& options, std::array<float, 3>& dpos) {
    if (options.translation == nullptr || options.domain == nullptr) return;
    const Int33& d = *options.domain;
    std::array<float, 3> t{};
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 3; ++i) t[std::size_t(m)] += float(d[std::size_t(i)][std::size_t(m)]) * dpos[std::size_t(i)];
    dpos = t;
}

}  // namespace Refinement_Calc::Magnetic_Frame
