// Conical magnetic structure factors. With the cone axis e (along the direct cell vectors), the
// cosine c = e.H/|H*| of its angle with the scattering vector and, per atom, the half-cone angle
// psi and the phase delta (sigma P8 on a satellite, 0 on a fundamental reflection):
//   F = sum_n p Occ f exp(-Biso s^2) Mom w exp(2 pi i (hkl.r + delta)),
//   w = cos psi (fundamental) or sin psi (satellite),
//   F2 = K |F|^2, K = |1 - c^2| (the axial component) or (1 + c^2)/4 (the rotating one).
// The occupancy and moment derivatives are formed from the terms without that factor, so a zero
// occupancy or moment is no divisor.
#include "refinement/calc/conical_magnetic.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/calc/magnetic_frame_internal.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
using namespace Magnetic_Frame;

// Terms of one atom kept for the derivative pass.
struct Atom_Terms {
    float w = 0.0f;       // cos psi or sin psi
    float b = 0.0f;       // p Occ f T
    float b_unit = 0.0f;  // p f T
    float c = 0.0f, s = 0.0f;        // cos(arg) w Mom b, sin(arg) w Mom b
    float cos_arg = 0.0f, sin_arg = 0.0f;
};
// The job's terms of the atoms (its Work_Slot), grown to the largest phase met.
using Work_Storage = std::vector<Atom_Terms>;

Real3 apply(const Real33& m, const Real3& x) {
    Real3 out{};
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = m[std::size_t(i)][0] * x[0] + m[std::size_t(i)][1] * x[1] + m[std::size_t(i)][2] * x[2];
    return out;
}

void set_up_phase(Refinement_Job& job, int phase, int nsym, int nat, int offset, int cen) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (cen != 1) (void)runtime::Write_Line(Listing_Unit, " Warning! ICENT should be equal to 1");
    if (nsym != 0) (void)runtime::Write_Line(Listing_Unit, " Warning! NSYM should be equal to 0");
    Cone_Axis& c = job.Structure_Factor_State.Axes[std::size_t(phase - 1)];
    c = Cone_Axis{};
    if (nat >= 1) {
        const Atom_Record& first = job.Atom[std::size_t(offset)];
        c.phi = Degree * first.Param[8];
        c.theta = Degree * first.Param[9];
        const float sp = std::sin(c.phi), cp = std::cos(c.phi), st = std::sin(c.theta), ct = std::cos(c.theta);
        c.e = apply(ph.Orth_Cr_Matrix, {st * cp, st * sp, ct});
        c.de_phi = apply(ph.Orth_Cr_Matrix, {-Degree * st * sp, Degree * st * cp, 0.0f});
        c.de_theta = apply(ph.Orth_Cr_Matrix, {Degree * ct * cp, Degree * ct * sp, -Degree * st});
    }
    for (int j = 0; j < nat; ++j) Reduce_Refined_Phase(job.Atom[std::size_t(offset + j)], 8);
    job.Job.Phase_Setup_Done[std::size_t(phase - 1)] = true;
}

}  // namespace

float Conical_Magnetic_Structure_Factors(Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                                         int offset, int cen, const std::array<int, 3>& hkl,
                                         const std::array<float, 3>& h, float s2, std::optional<int> kindex) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int n = std::clamp(nat, 0, std::max(Max_Atoms - offset, 0));
    const int col = pattern - 1;

    int u = 0;
    if (kindex) {
        u = *kindex;
    } else {
        const auto& ihkl = job.Reflection_Arrays.IHKL;
        const std::int64_t row = reflection - 1;
        if (row >= 0 && row < ihkl.Rows && col >= 0 && col < ihkl.Columns) u = ihkl(row, col);
    }
    float sigma = -1.0f;
    if (u > ph.Nvk / 2) sigma = Minus_K_Equivalent(ph, u) ? -1.0f : 1.0f;
    const bool satellite = u != 0;

    if (!job.Job.Phase_Setup_Done[std::size_t(phase - 1)]) set_up_phase(job, phase, nsym, n, offset, cen);
    const Cone_Axis& axis = job.Structure_Factor_State.Axes[std::size_t(phase - 1)];

    // Orientation factor of the cone axis and the scattering vector.
    const float q = s2 > 0.0f ? 2.0f * std::sqrt(s2) : 0.0f;
    const float inv_q = q > 0.0f ? 1.0f / q : 0.0f;
    const float cos_a = (axis.e[0] * h[0] + axis.e[1] * h[1] + axis.e[2] * h[2]) * inv_q;
    const float cos2 = cos_a * cos_a;
    const float k_factor = satellite ? 0.25f * (1.0f + cos2) : std::fabs(1.0f - cos2);

    Work_Storage& Work = job.Structure_Factor_Work.Conical_Magnetic.Get<Work_Storage>();
    if (Work.size() < std::size_t(n)) Work.resize(std::size_t(n));
    float fr = 0.0f, fi = 0.0f;
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
        const auto& p = a.Param;
        Atom_Terms& t = Work[std::size_t(j)];
        const float psi = Degree * p[6];
        t.w = satellite ? std::sin(psi) : std::cos(psi);
        const float delta = satellite ? sigma * p[7] : 0.0f;
        const float arg = Two_Pi * (float(hkl[0]) * p[0] + float(hkl[1]) * p[1] + float(hkl[2]) * p[2] + delta);
        const float dw = std::exp(-s2 * p[3]);
        const float ff = Magnetic_Record_Form_Factor(job, pattern, a.Pattern_Species[std::size_t(col)][1], s2);
        t.b_unit = float(Magnetic_Constant * double(ff) * double(dw));
        t.b = float(Magnetic_Constant * double(p[4]) * double(ff) * double(dw));
        t.cos_arg = std::cos(arg);
        t.sin_arg = std::sin(arg);
        t.c = t.cos_arg * t.w * p[5] * t.b;
        t.s = t.sin_arg * t.w * p[5] * t.b;
        fr += t.c;
        fi += t.s;
    }
    const float f_abs2 = fr * fr + fi * fi;
    const float f2 = k_factor * f_abs2;

    const bool derivatives = Derivatives_Wanted(job, ph) && n >= 1;
    if (!derivatives) return f2;
    const float k2 = 2.0f * k_factor;
    // dK/d(cos alpha); the fundamental factor keeps its sign through the absolute value.
    const float dk = satellite ? 0.5f * cos_a : (1.0f - cos2 >= 0.0f ? -2.0f : 2.0f) * cos_a;
    for (int j = 0; j < n; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(offset + j)];
        const auto& p = a.Param;
        const Atom_Terms& t = Work[std::size_t(j)];
        const float cross = fi * t.c - fr * t.s;
        const float along = fr * t.cos_arg + fi * t.sin_arg;  // (Fr c + Fi s) / (w Mom b)
        for (int m = 0; m < 3; ++m) Add_Derivative(job, a, m + 1, Two_Pi * k2 * cross * float(hkl[std::size_t(m)]));
        Add_Derivative(job, a, 4, -s2 * k2 * (fr * t.c + fi * t.s));
        Add_Derivative(job, a, 5, k2 * along * t.w * p[5] * t.b_unit);
        Add_Derivative(job, a, 6, k2 * along * t.w * t.b);
        const float dw = satellite ? std::cos(Degree * p[6]) : -std::sin(Degree * p[6]);
        Add_Derivative(job, a, 7, k2 * t.b * p[5] * along * Degree * dw);
        if (satellite) Add_Derivative(job, a, 8, Two_Pi * sigma * k2 * cross);
        if (j == 0) {
            const float d_phi = (axis.de_phi[0] * h[0] + axis.de_phi[1] * h[1] + axis.de_phi[2] * h[2]) * inv_q;
            const float d_theta = (axis.de_theta[0] * h[0] + axis.de_theta[1] * h[1] + axis.de_theta[2] * h[2]) * inv_q;
            Add_Derivative(job, a, 9, d_phi * dk * f_abs2);
            Add_Derivative(job, a, 10, d_theta * dk * f_abs2);
        }
    }
    return f2;
}

}  // namespace Refinement_Calc
