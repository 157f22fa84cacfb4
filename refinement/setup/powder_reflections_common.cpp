// What the powder reflection generator and the reflection-list reader share.
#include "refinement/setup/powder_reflections_common.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/lorentz_factor.hpp"

namespace Refinement_Setup::Powder_Lists {

using namespace Refinement_Model;

// Adding 128 turns each index into a byte of 0 to 255, so an index outside -128..127 would carry
// into its neighbour's bits. Phase 1, w 1, reflection 1 0 0 gives 134217728 + 16777216 + 8454144 +
// 32768 + 128 = 159481984.
int Packed_Reflection_Code(int phase, int w, int h, int k, int l) {
    // Phase 16 times 2^27 would be 2^31, one past the largest 32-bit int, so phases from 9 up
    // reuse 1 to 8 under a negative sign.
    const int sign = phase <= 8 ? 1 : -1;
    const int q = phase <= 8 ? phase : phase - 8;
    return sign * (q * (1 << 27) + w * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128));
}

int Wavelength_Components(const Pattern_Record& p) {
    return (std::fabs(p.Lambda2) >= 0.001f && std::fabs(p.Lambda2 - p.Lambda1) >= 1.0e-6f) ? 2 : 1;
}

// The sum is the offset of the phase's block in the pattern's reflection arrays. Phase 1 gives 0.
int Lower_Phase_Reflections(const Refinement_Job& job, int pattern, int phase) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    int total = 0;
    for (int i = 1; i < phase; ++i) total += p.Phase[std::size_t(i - 1)].Reflection_Count;
    return total;
}

int Lower_Phase_Special_Reflections(const Refinement_Job& job, int pattern, int phase) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    int total = 0;
    for (int i = 1; i < phase; ++i) total += p.Phase[std::size_t(i - 1)].Nsp_Ref;
    return total;
}

float Average_Step(const Refinement_Job& job, int pattern) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    // One point or none would make the divisor below zero or negative.
    if (p.NPTS < 2) return p.Step;
    const auto& txv = job.Pattern_Point_Arrays.TXV;
    return (txv(p.NPTS - 1, pattern - 1) - txv(0, pattern - 1)) / float(p.NPTS - 1);
}

float Tof_Minimum_D(float thmin, float dtt1, float dlim) {
    // A zero constant gives d = 0 and so ends at the 0.1 floor.
    float d = dtt1 != 0.0f ? thmin / dtt1 : 0.0f;
    // Only one branch applies, judged on the unlowered d: 5000/10000 gives 0.5, which takes the
    // second branch and becomes 0.42.
    if (d < 0.5f) d -= 0.05f;
    else if (d < 0.6f) d -= 0.08f;
    else if (d < 0.7f) d -= 0.1f;
    else d -= 0.15f;
    float dmin = std::max(0.1f, d);
    if (dlim > 0.001f) dmin = std::max(dmin, dlim);
    return dmin;
}

void Narrow_Window_To_Dlim(const Pattern_Record& p, float dlim, float& xmin, float& xmax,
                           std::string_view value_format) {
    // The min and max only ever tighten the window, so the value listed is the bound in force,
    // which may be the caller's own. dlim must not be zero, since two cases divide by it.
    switch (p.Uni) {
    case 0:
        // Bragg's law with d = dlim: a wavelength of 1.54 and a dlim of 1.54 give arcsin(0.5) = 30
        // degrees, hence 60 in 2theta.
        xmax = std::min(xmax, 2.0f * LTMD_Numerics::Arcsin_Deg_Single(p.Lambda1 / (2.0f * dlim)));
        runtime::Write(Listing, value_format, "2Theta(max) = ", xmax, " degrees ");
        break;
    case 1:
        // Flight time grows with d, so a smallest d cuts the low end here, while energy falls with
        // d and is cut at the high end.
        xmin = std::max(xmin, Conversion_Dtt1(p) * dlim);
        runtime::Write(Listing, value_format, "T.O.F.(min) = ", xmin, " micro-seconds ");
        break;
    case 2:
        xmax = std::min(xmax, Conversion_Dtt1(p) / dlim);
        runtime::Write(Listing, value_format, "Energy(max) = ", xmax, " KeV ");
        break;
    default: break;
    }
}

Reciprocal_Metric33 Phase_Reciprocal_Metric(const Refinement_Job& job, int pattern, int phase) {
    const Phase_Pattern_Record& r = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    Reciprocal_Metric33 m{};
    m[0][0] = Profile_Slot(r, 6);
    m[1][1] = Profile_Slot(r, 7);
    m[2][2] = Profile_Slot(r, 8);
    // Each off-diagonal slot already holds the doubled term and is mirrored, so a quadratic form
    // must use one triangle; summing both would count it twice.
    m[1][2] = m[2][1] = Profile_Slot(r, 9);
    m[0][2] = m[2][0] = Profile_Slot(r, 10);
    m[0][1] = m[1][0] = Profile_Slot(r, 11);
    return m;
}

float Conversion_Dtt1(const Pattern_Record& p) { return p.Pattern_Value[1] + p.Dtt1_i; }
float Conversion_Dtt1t(const Pattern_Record& p) { return p.Pattern_Value[4] + p.Dtt1t_i; }

void Mark_Special_Reflection(Refinement_Job& job, int pattern, int phase, int n, const std::array<int, 4>& key, int lower_special) {
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    if (pp.Nsp_Ref <= 0 || !job.Special_Reflections.Allocated()) return;
    const Special_Reflection_Table& t = job.Special_Reflections;
    if (phase > t.Phases || pattern > t.Patterns) return;
    // The phase's count may exceed what the table holds, so the search stops at the smaller of the
    // two.
    const int count = std::min(pp.Nsp_Ref, t.Capacity);
    const int base = job.Phase[std::size_t(phase - 1)].Last_Further_Slot;
    for (int m = 1; m <= count; ++m) {
        const std::array<int, 4>& e = job.Special_Reflections.At(m, phase, pattern);
        float diff = 0.0f;
        for (int i = 0; i < 4; ++i) diff += std::fabs(float(key[std::size_t(i)] - e[std::size_t(i)]));
        // The keys are integers, so a sum below 0.5 means all four agree. The first match wins,
        // and without one both arrays stay untouched.
        if (diff > 0.5f) continue;
        job.Reflection_Arrays.SPEC_REF(n - 1, pattern - 1) = 1;
        // Each special reflection owns five consecutive parameters: m = 2, base 20 and
        // lower_special 3 give 5 + 20 + 1 + 15 = 41.
        job.Reflection_Arrays.ICOD(n - 1, pattern - 1) = 5 * (m - 1) + base + 1 + 5 * lower_special;
        return;
    }
}

int Nearest_Point(const Refinement_Job& job, int pattern, float x) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const int npts = std::min(p.NPTS, job.Refinement_Limits.MaxPOINT);
    if (npts < 1) return 0;
    int i = 1;
    if (p.Constant_Step == 1 && p.Step != 0.0f) {
        // The 1.5 is 1 for the 1-based number plus 0.5 for rounding: Thmin 10, Step 0.02 and x
        // 10.044 give 3.7, hence point 3 at 10.04. The negated test that follows also sends a NaN
        // to point 1 before any conversion to int.
        const float f = (x - p.Thmin) / p.Step + 1.5f;
        // Positions a little outside the pattern (zero and displacement terms) take its end points.
        if (!(f >= 1.0f)) i = 1;
        else if (f >= float(npts)) i = npts;
        else i = int(f);
    } else {
        const auto column = job.Pattern_Point_Arrays.TXV.Column(pattern - 1);
        i = LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(column.data(), std::size_t(npts)), npts, x);
    }
    return std::clamp(i, 1, npts);
}

float Lattice_Points_Per_Step(int uni, float density, const Reflection_Position& at) {
    switch (uni) {
    case 0: return density * at.Sin2_Theta * at.Cos_Theta;
    // A zero d yields 0 rather than a division by zero; Observed_Height_Intensity then divides by
    // 1.
    case 1: return at.d != 0.0f ? density / (at.d * at.d * at.d * at.d) : 0.0f;
    case 2: return at.d != 0.0f ? density / (at.d * at.d) : 0.0f;
    default: return 0.0f;
    }
}

float Apply_First_Corrections(Refinement_Job& job, int pattern, int w, int n, int phase, const std::array<float, 3>& v, float s,
                              const Reflection_Position& at) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Reciprocal_Metric33 m = Phase_Reciprocal_Metric(job, pattern, phase);
    const float s2 = s * s;
    // This is 1/d^2, as s is sin(theta)/lambda: d = 2 gives s = 0.25, s2 = 0.0625 and qh = 0.25.
    const float qh = 4.0f * s2;
    // A scratch argument that the correction routines require; its final value is dropped, and the
    // result is read back from CORR.
    float intensity = 1.0f;
    if (p.Uni == 1)
        Preferred_Orientation_Correction_Tof(job, pattern, n, phase, qh, s2, v, m, intensity, 0);
    else if (p.Uni == 2)
        Preferred_Orientation_Correction_Energy(job, pattern, n, phase, qh, s2, v, m, intensity, 0);
    else
        Preferred_Orientation_Correction(job, pattern, w, n, phase, qh, s2, v, m, at.Sin_Theta, intensity, 0);
    return job.Reflection_Arrays.CORR(n - 1, pattern - 1);
}

float Reflection_LP(const Refinement_Job& job, int pattern, int phase, int w, const Reflection_Position& at) {
    // The callee takes phase before pattern, the reverse of the helpers here. Both are ints, so
    // the compiler would not catch a swap.
    return Lorentz_Polarization_Absorption_Factor(job, phase, pattern, at.d, at.Sin_Theta, at.Cos_Theta, at.p, w);
}

float Observed_Height_Intensity(Refinement_Job& job, int pattern, int n, float x, float lattice_points, float divisor) {
    const int i = Nearest_Point(job, pattern, x);
    float height = 0.0f;
    if (i > 0)
        height = std::fabs(job.Pattern_Point_Arrays.Y(i - 1, pattern - 1) - job.Pattern_Point_Arrays.BK(i - 1, pattern - 1));
    // The 0.001 floor comes before the division by divisor, so the result itself can be smaller. A
    // height of 100, REFS of 8 and 4 lattice points give 200, and a divisor of 50 then gives 4.
    float value = std::max(height * Refs(job, n, 1, pattern) / std::max(1.0f, lattice_points), 0.001f);
    // std::max returns its first argument when that is NaN, so the floor alone would let a NaN
    // through.
    if (!std::isfinite(value)) value = 0.001f;
    const float divided = value / divisor;
    return std::isfinite(divided) ? divided : value;
}

// The reference is to the stored element, so callers can assign through it.
float& Refs(Refinement_Job& job, int n, int k, int pattern) { return job.Reflection_Arrays.REFS(n - 1, k - 1, pattern - 1); }

void Stop_Too_Many_Reflections(int max_reflections, int pattern, bool listing) {
    if (listing) runtime::Write(Listing, "(1x,i4,a)", max_reflections, "  Too many reflections");
    Write_Screen_Message(runtime::Format("(a,i6)", " Too many reflections", max_reflections));
    if (pattern > 0) Write_Screen_Message(runtime::Format("(a,i6)", " For pattern number: ", pattern));
    // This call does not return, so the listing and screen messages must be written first.
    Stop(" Too many reflections ");
}

void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

}  // namespace Refinement_Setup::Powder_Lists
