#include "refinement/setup/intensity_corrections.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/extinction_factor.hpp"

namespace Refinement_Setup {

namespace {

using namespace Refinement_Model;

// Profile slots (1-based) of a phase in a pattern and pattern places that the corrections read.
constexpr int Slot_Bov = 2;
constexpr int Slot_Pref1 = 12;
constexpr int Slot_Pref2 = 13;
constexpr int Slot_Extinc = 17;   // time of flight
constexpr int Slot_Abscor1 = 41;  // time of flight
constexpr int Slot_Abscor2 = 42;
constexpr int Slot_Axis_Base = 83;  // axis i: MD-r in 83 + 2i, its fraction in 84 + 2i
constexpr int Place_Bank_Factor = 9;
constexpr int Place_P0 = 10;
constexpr int Place_Cp = 11;
constexpr int Place_Tau = 12;
constexpr int Place_Lambda_Ratio = 13;

// Rotation parts of an explicit list or a built group: at most the inversion copies of the
// largest reduced set.
constexpr int Max_Equivalents = 2 * LTMD_Space_Group_Operations::Max_Operators;

enum class Abscissa { Angle, Time_Of_Flight, Energy };

struct Slot_Parameter {
    float value = 0.0f;
    int number = 0;            // refined parameter number, 0 when not refined
    float multiplier = 0.0f;   // the decoded code: factor of the parameter's shift on the value
};

Slot_Parameter Profile_Parameter(const Phase_Pattern_Record& r, int slot) {
    const auto s = std::size_t(slot - 1);
    return {r.Profile_Value[s], r.Profile_Param_Number[s], r.Profile_Code[s]};
}

Slot_Parameter Pattern_Parameter(const Pattern_Record& p, int place) {
    const auto s = std::size_t(place - 1);
    return {p.Pattern_Value[s], p.Pattern_Param_Number[s], p.Pattern_Code[s]};
}

// The orientation factor with its derivatives with respect to its own parameters.
struct Orientation_Factor {
    float P = 1.0f;
    float dG1 = 0.0f;  // models 0 and 1
    float dG2 = 0.0f;
    int axes = 0;      // models 2 and 3
    float dr[Preferred_Orientation_Axes] = {};
    float dFraction[Preferred_Orientation_Axes] = {};
};

// The equivalent reflections h R_j (h'_a = sum_b R_j(b,a) h_b) over which the
// orientation models average, built once per call.
struct Equivalent_Set {
    int count = 0;
    Reflection_Indices h[Max_Equivalents];
};

void Fill_Equivalents(const Phase_Record& phase, const Reflection_Indices& h, Abscissa kind, Equivalent_Set& set) {
    set.count = 0;
    if (kind == Abscissa::Energy) {
        set.h[0] = h;
        set.count = 1;
        return;
    }
    const auto& g = phase.Phase_Space_Group;
    const int m = g.Num_Ops;
    int n = g.Centric_Code == 0 ? 2 * m : m * g.Centric_Code;
    if (kind == Abscissa::Angle && phase.Operators_Fixed) n = m;
    n = std::clamp(n, 0, std::min(int(g.SYMOP.size()), Max_Equivalents));
    for (int j = 0; j < n; ++j) {
        const auto& r = g.SYMOP[std::size_t(j)].Rotation;
        Reflection_Indices& e = set.h[std::size_t(j)];
        for (int a = 0; a < 3; ++a) e[a] = float(r[0][a]) * h[0] + float(r[1][a]) * h[1] + float(r[2][a]) * h[2];
    }
    set.count = n;
}

// S(h, P) = h . G* . P from the upper triangle of the metric (off-diagonal terms doubled).
float Reciprocal_Product(const Reciprocal_Metric33& m, const Reflection_Indices& h, const Real3& p) {
    return m[0][0] * h[0] * p[0] + m[1][1] * h[1] * p[1] + m[2][2] * h[2] * p[2] +
           0.5f * (m[0][1] * (h[0] * p[1] + h[1] * p[0]) + m[0][2] * (h[0] * p[2] + h[2] * p[0]) +
                   m[1][2] * (h[1] * p[2] + h[2] * p[1]));
}

// cos^2 of the angle between the scattering vector of h and the direction p. A direction of
// zero length has no angle; it counts as perpendicular rather than giving 0/0.
float Cos2_Alpha(const Reciprocal_Metric33& m, const Reflection_Indices& h, float qh, const Real3& p, float qp) {
    const float denominator = qh * qp;
    if (denominator == 0.0f) return 0.0f;
    const float s = Reciprocal_Product(m, h, p);
    return s * s / denominator;
}

// w^(-3/2)
float Inverse_Power_1_5(float w) { return 1.0f / (w * std::sqrt(w)); }

// sin^2(2 pi l / N) for the azimuth steps l = 1..N of the March-Dollase-Wright model, kept in
// the job between calls and rebuilt when N changes.
const std::vector<float>& Azimuth_Sine2(Setup_Work_Record& w, int steps) {
    std::vector<float>& table = w.Azimuth_Sine2;
    if (w.Azimuth_Steps != steps) {
        table.resize(std::size_t(steps));
        constexpr float two_pi = 6.28318531f;
        for (int l = 1; l <= steps; ++l) {
            const float sa = std::sin(two_pi * float(l) / float(steps));
            table[std::size_t(l - 1)] = sa * sa;
        }
        w.Azimuth_Steps = steps;
    }
    return table;
}

// March-Dollase average over the equivalents for parameter r and direction (p, qp), with its
// derivative with respect to r: (r^2 cos^2 alpha + sin^2 alpha / r)^(-3/2), Dollase (1986),
// J. Appl. Cryst. 19, 267. With azimuth_steps > 0 (the March-Dollase-Wright form) each
// term is averaged over that many azimuth steps at sin(theta) = t.
void March_Dollase_Average(Setup_Work_Record& w, const Equivalent_Set& eq, const Reciprocal_Metric33& m, float qh,
                           const Real3& p, float qp, float r, int azimuth_steps, float t, float& average,
                           float& derivative) {
    float sum = 0.0f, dsum = 0.0f;
    const float t2 = t * t, c2 = std::abs(1.0f - t2);
    const std::vector<float>* sine2 = azimuth_steps > 0 ? &Azimuth_Sine2(w, azimuth_steps) : nullptr;
    for (int j = 0; j < eq.count; ++j) {
        const float cos2 = Cos2_Alpha(m, eq.h[std::size_t(j)], qh, p, qp);
        const float sin2 = std::abs(1.0f - cos2);
        if (sine2 == nullptr) {
            const float w = r * r * cos2 + sin2 / r;
            const float w32 = Inverse_Power_1_5(w);
            sum += w32;
            dsum += (2.0f * r * cos2 - sin2 / (r * r)) * w32 / w;
            continue;
        }
        float step_sum = 0.0f, step_dsum = 0.0f;
        for (float sa2 : *sine2) {
            const float x = cos2 * t2 + sin2 * c2 * sa2;
            const float ax = std::abs(1.0f - x);
            const float w = r * r * x + ax / r;
            const float w32 = Inverse_Power_1_5(w);
            step_sum += w32;
            step_dsum += (2.0f * r * x - ax / (r * r)) * w32 / w;
        }
        sum += step_sum / float(azimuth_steps);
        dsum += step_dsum / float(azimuth_steps);
    }
    const float n = float(eq.count);
    average = eq.count > 0 ? sum / n : 0.0f;
    derivative = eq.count > 0 ? -1.5f * dsum / n : 0.0f;
}

[[noreturn]] void Stop_With(const char* text) {
    Stop_With_Warning(text);
}

// Orientation factor by the pattern's model NORI.
Orientation_Factor Orientation(Setup_Work_Record& w, const Pattern_Record& pattern, const Phase_Pattern_Record& slots,
                               const Phase_Record& phase, Abscissa kind, const Reflection_Indices& h,
                               const Reciprocal_Metric33& m, float qh, float t) {
    Orientation_Factor f;
    const Slot_Parameter g1 = Profile_Parameter(slots, Slot_Pref1), g2 = Profile_Parameter(slots, Slot_Pref2);
    const int nori = pattern.Nor;
    const bool small = std::abs(g1.value) < 1.0e-7f && std::abs(g2.value) < 1.0e-7f && g1.number == 0 &&
                       g2.number == 0;
    if (small && (kind == Abscissa::Energy || nori < 2)) return f;

    const int top = kind == Abscissa::Energy ? 2 : 3;
    if (nori < 0 || nori > top) Stop_With(" Illegal value of NORI  ");
    if (kind == Abscissa::Time_Of_Flight && nori == 3) Stop_With(" Illegal value of NORI for TOF ");
    if (kind == Abscissa::Energy && nori == 2) Stop_With(" P.Orient. Model not available ");

    Equivalent_Set eq;  // filled below before it is read
    if (nori == 0) {
        const float cos2 = Cos2_Alpha(m, h, qh, slots.PO_Axis_Direction[0], slots.PO_Axis_Length2[0]);
        const float threshold = kind == Abscissa::Energy ? 1.0e-7f : 1.0e-8f;
        float a2 = 2.4674013f;  // (pi/2)^2: the scattering vector perpendicular to P
        if (std::abs(cos2) >= threshold) {
            const float a = std::atan(std::sqrt(std::abs((1.0f - cos2) / cos2)));
            a2 = a * a;
        }
        const float e0 = std::exp(g1.value * a2);
        f.P = g2.value + (1.0f - g2.value) * e0;
        f.dG1 = (1.0f - g2.value) * a2 * e0;
        f.dG2 = 1.0f - e0;
        return f;
    }
    Fill_Equivalents(phase, h, kind, eq);
    if (nori == 1) {
        float average = 0.0f, derivative = 0.0f;
        March_Dollase_Average(w, eq, m, qh, slots.PO_Axis_Direction[0], slots.PO_Axis_Length2[0], g1.value, 0, t,
                              average, derivative);
        f.P = g2.value + (1.0f - g2.value) * average;
        f.dG1 = (1.0f - g2.value) * derivative;
        f.dG2 = 1.0f - average;
        return f;
    }
    // Multi-axial models: the last fraction is one less the others, whatever is stored.
    f.axes = std::clamp(slots.naxes, 0, Preferred_Orientation_Axes);
    f.P = 0.0f;
    if (f.axes < 1) return f;
    const int steps = nori == 3 ? slots.N_Int_steps : 0;
    float average[Preferred_Orientation_Axes] = {}, derivative[Preferred_Orientation_Axes] = {};
    float fraction[Preferred_Orientation_Axes] = {};
    float others = 0.0f;
    for (int i = 1; i <= f.axes; ++i) {
        const auto a = std::size_t(i - 1);
        const float r = Profile_Parameter(slots, Slot_Axis_Base + 2 * i).value;
        March_Dollase_Average(w, eq, m, qh, slots.PO_Axis_Direction[a], slots.PO_Axis_Length2[a], r, steps, t,
                              average[a], derivative[a]);
        if (i < f.axes) {
            fraction[a] = Profile_Parameter(slots, Slot_Axis_Base + 1 + 2 * i).value;
            others += fraction[a];
        }
    }
    fraction[std::size_t(f.axes - 1)] = 1.0f - others;
    const float last = average[std::size_t(f.axes - 1)];
    for (int a = 0; a < f.axes; ++a) {
        f.P += fraction[a] * average[a];
        f.dr[a] = fraction[a] * derivative[a];
        f.dFraction[a] = a + 1 < f.axes ? average[a] - last : 0.0f;
    }
    return f;
}

// DERIV entry of a refined quantity: the derivative with respect to the quantity times its
// multiplier, as the shift moves the quantity by multiplier x shift; parameters outside the
// vector are not touched.
void Add_Derivative(Refinement_Job& job, const Slot_Parameter& q, float value) {
    auto& d = job.Parameter_Arrays.DERIV;
    if (q.number < 1 || std::size_t(q.number) > d.size()) return;
    d[std::size_t(q.number - 1)] += q.multiplier * value;
}

bool Derivatives_Wanted(const Refinement_Job& job, int flag) { return flag != 0 && job.Job.N_Refined_Parameters > 0; }

void Scale_Derivatives(Refinement_Job& job, float c) {
    auto& d = job.Parameter_Arrays.DERIV;
    const std::size_t n = std::min(std::size_t(std::max(job.Job.N_Refined_Parameters, 0)), d.size());
    for (std::size_t i = 0; i < n; ++i) d[i] *= c;
}

// Orientation derivatives: dP_O/dp times the intensity without P_O (`rest`), so that a zero
// orientation factor gives no 0/0.
void Add_Orientation_Derivatives(Refinement_Job& job, const Orientation_Factor& f, const Pattern_Record& pattern,
                                 const Phase_Pattern_Record& slots, float rest) {
    if (pattern.Nor <= 1) {
        Add_Derivative(job, Profile_Parameter(slots, Slot_Pref1), f.dG1 * rest);
        Add_Derivative(job, Profile_Parameter(slots, Slot_Pref2), f.dG2 * rest);
        return;
    }
    for (int i = 1; i <= f.axes; ++i) {
        const auto a = std::size_t(i - 1);
        Add_Derivative(job, Profile_Parameter(slots, Slot_Axis_Base + 2 * i), f.dr[a] * rest);
        Add_Derivative(job, Profile_Parameter(slots, Slot_Axis_Base + 1 + 2 * i), f.dFraction[a] * rest);
    }
}

// Element (reflection, inner, pattern) of a reflection array, 1-based reflection and pattern;
// false outside the array.
bool Reflection_Element(const Model_Array<float>& a, int reflection, int inner, int pattern, std::size_t& index) {
    if (reflection < 1 || reflection > a.Rows || pattern < 1 || pattern > a.Columns || inner >= a.Inner) return false;
    index = std::size_t(reflection - 1) + std::size_t(a.Rows) * (std::size_t(inner) + std::size_t(a.Inner) * std::size_t(pattern - 1));
    return index < a.size();
}

float Reflection_Value(const Model_Array<float>& a, int reflection, int inner, int pattern) {
    std::size_t i = 0;
    return Reflection_Element(a, reflection, inner, pattern, i) ? a[i] : 0.0f;
}

void Store_Correction(Refinement_Job& job, int reflection, int pattern, float c) {
    std::size_t i = 0;
    if (Reflection_Element(job.Reflection_Arrays.CORR, reflection, 0, pattern, i)) job.Reflection_Arrays.CORR[i] = c;
}

// Stores the correction C of the reflection and multiplies the intensity by it. True when
// derivatives are wanted: those taken so far are then scaled by C, and the caller adds its own.
bool Apply_Correction(Refinement_Job& job, int reflection, int pattern, float C, float& intensity, int derivatives) {
    Store_Correction(job, reflection, pattern, C);
    intensity *= C;
    if (!Derivatives_Wanted(job, derivatives)) return false;
    Scale_Derivatives(job, C);
    return true;
}

// Absorption of a time-of-flight reflection of wavelength lambda: transmission A with the
// derivatives e and beta of ln A with respect to ABSCOR1 and ABSCOR2.
struct Absorption_Factor {
    float A = 1.0f;
    float e = 0.0f;
    float beta = 0.0f;
};

Absorption_Factor Tof_Absorption(const Refinement_Job& job, int iabscor, float abscor1, float abscor2, float lambda) {
    Absorption_Factor r;
    switch (iabscor) {
    case 1: {
        const float F = abscor1 * lambda + abscor2;
        if (F <= 0.001f) {
            r.A = 1.0f - F * (1.0f - 2.0f * F / 3.0f);
            r.beta = (4.0f * F / 3.0f - 1.0f) / r.A;
        } else {
            const float e2 = std::exp(-2.0f * F);
            r.A = (1.0f - e2) / (2.0f * F);
            r.beta = (e2 / r.A - 1.0f) / F;
        }
        r.e = lambda * r.beta;
        break;
    }
    case 2:
    case 4: {
        // e is d(ln A)/d(ABSCOR1): lambda times the slope of ln A in F.
        const float F = abscor1 * lambda;
        float slope = 0.0f;
        r.A = Cylinder_Transmission(job.Cylinder_Absorption, iabscor, F, &slope);
        r.e = lambda * slope;
        break;
    }
    case 3:
        r.A = std::exp(-abscor1 * lambda);
        r.e = -lambda;
        break;
    default: break;
    }
    return r;
}

// Secondary extinction of a time-of-flight reflection (Sabine's Bragg and Laue components
// mixed by the bank angle): factor Y and q = d(ln Y)/d(Extinc). Sabine, Von Dreele &
// Jorgensen (1988), Acta Cryst. A44, 374.
struct Extinction_Term {
    float Y = 1.0f;
    float q = 0.0f;
};

Extinction_Term Tof_Extinction(float extinc, float ff, float lambda, float volume, float bank_factor) {
    Extinction_Term r;
    if (extinc <= 0.0f) return r;
    const float ratio = lambda / volume;
    const float g = ff * ratio * ratio;
    const float x = extinc * g;
    const float eb = 1.0f / std::sqrt(1.0f + x);
    float el = 0.0f, dl = 0.0f;  // Laue component and its derivative with respect to x
    if (x < 1.0f) {
        el = 1.0f - (0.5f - (0.25f - 0.104166664f * x) * x) * x;
        dl = x * (0.5f - 0.3125f * x) - 0.5f;
    } else {
        const float z = 1.0f / x;
        const float s = 1.0f - ((0.0146484375f * z + 0.0234375f) * z + 0.125f) * z;
        const float ds = -((0.0439453125f * z + 0.046875f) * z + 0.125f);  // dS/dz
        el = 0.7978846f * s * std::sqrt(z);
        dl = -z * z * 0.7978846f * (ds * std::sqrt(z) + 0.5f * s / std::sqrt(z));
    }
    const float sigma2 = bank_factor * bank_factor / 4.0f;  // sin^2(theta_bank)
    r.Y = el + (eb - el) * sigma2;
    const float deb = -0.5f * eb * eb * eb;
    r.q = r.Y != 0.0f ? g * (sigma2 * (deb - dl) + dl) / r.Y : 0.0f;
    return r;
}

struct Call_Context {
    const Pattern_Record& pattern;
    const Phase_Pattern_Record& slots;
    const Phase_Record& phase;
};

Call_Context Context(const Refinement_Job& job, int pattern, int phase) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    return {p, p.Phase[std::size_t(phase - 1)], job.Phase[std::size_t(phase - 1)]};
}

}  // namespace

void Preferred_Orientation_Correction(Refinement_Job& job, int pattern, int component, int reflection, int phase, float qh, float s2,
                                      const Reflection_Indices& h, const Reciprocal_Metric33& m, float sin_theta,
                                      float& intensity, int derivatives) {
    const Call_Context c = Context(job, pattern, phase);
    const Orientation_Factor po = Orientation(job.Setup_Work, c.pattern, c.slots, c.phase, Abscissa::Angle, h, m, qh, sin_theta);
    const Slot_Parameter bov = Profile_Parameter(c.slots, Slot_Bov);
    const float T = std::exp(-2.0f * bov.value * s2);

    // Surface roughness (microabsorption) of a flat sample in reflection.
    const int ilo = c.pattern.Ilo, kind = c.pattern.Job, more = c.pattern.MORE;
    const bool roughness = (more == 1 || more == 3) && (ilo == 0 || ilo == 3 || ilo == -1 || ilo == -2) &&
                           (kind == 0 || kind == 2);
    const Slot_Parameter p0 = Pattern_Parameter(c.pattern, Place_P0), cp = Pattern_Parameter(c.pattern, Place_Cp),
                         tau = Pattern_Parameter(c.pattern, Place_Tau);
    float v = 0.0f, u = 0.0f, fsr = 1.0f;
    if (roughness) {
        v = 1.0f / sin_theta;
        u = tau.value * v;
        fsr = 1.0f - p0.value - cp.value * u * (1.0f - u);
    }
    const float w = component == 2 ? c.pattern.Ratio : 1.0f;

    const float C = T * po.P * fsr * w;
    const float input = intensity;
    if (!Apply_Correction(job, reflection, pattern, C, intensity, derivatives)) return;

    const float I = intensity;
    // The first component's weight is the constant 1: only the second depends on the ratio.
    if (component == 2) Add_Derivative(job, Pattern_Parameter(c.pattern, Place_Lambda_Ratio), input * T * po.P * fsr);
    Add_Derivative(job, bov, -2.0f * s2 * I);
    Add_Orientation_Derivatives(job, po, c.pattern, c.slots, input * T * fsr * w);
    if (roughness) {
        const float without = input * T * po.P * w;  // I / F_SR
        Add_Derivative(job, p0, -without);
        Add_Derivative(job, cp, -u * (1.0f - u) * without);
        Add_Derivative(job, tau, -cp.value * v * (1.0f - 2.0f * u) * without);
    }
}

void Preferred_Orientation_Correction_Tof(Refinement_Job& job, int pattern, int reflection, int phase, float qh, float s2,
                                          const Reflection_Indices& h, const Reciprocal_Metric33& m,
                                          float& intensity, int derivatives) {
    const Call_Context c = Context(job, pattern, phase);
    const Orientation_Factor po = Orientation(job.Setup_Work, c.pattern, c.slots, c.phase, Abscissa::Time_Of_Flight, h, m, qh, 0.0f);
    const Slot_Parameter bov = Profile_Parameter(c.slots, Slot_Bov);
    const float T = std::exp(-2.0f * bov.value * s2);

    const float d = Reflection_Value(job.Reflection_Arrays.REFS, reflection, 3, pattern);  // d-spacing
    const float b = Pattern_Parameter(c.pattern, Place_Bank_Factor).value;
    const float lambda = d * b;
    const Slot_Parameter abscor1 = Profile_Parameter(c.slots, Slot_Abscor1),
                         abscor2 = Profile_Parameter(c.slots, Slot_Abscor2);
    const Absorption_Factor a = Tof_Absorption(job, c.pattern.Iabscor, abscor1.value, abscor2.value, lambda);
    const Slot_Parameter extinc = Profile_Parameter(c.slots, Slot_Extinc);
    const float ff = Reflection_Value(job.Reflection_Arrays.FF, reflection, 0, pattern);
    const Extinction_Term y = Tof_Extinction(extinc.value, ff, lambda, c.slots.Cell_Volume, b);

    const float C = a.A * po.P * T * y.Y;
    const float input = intensity;
    if (!Apply_Correction(job, reflection, pattern, C, intensity, derivatives)) return;

    const float I = intensity;
    Add_Derivative(job, bov, -2.0f * s2 * I);
    Add_Orientation_Derivatives(job, po, c.pattern, c.slots, input * a.A * T * y.Y);
    Add_Derivative(job, abscor1, a.e * I);
    Add_Derivative(job, abscor2, a.beta * I);
    Add_Derivative(job, extinc, y.q * I);
}

void Preferred_Orientation_Correction_Energy(Refinement_Job& job, int pattern, int reflection, int phase, float qh, float s2,
                                             const Reflection_Indices& h, const Reciprocal_Metric33& m,
                                             float& intensity, int derivatives) {
    const Call_Context c = Context(job, pattern, phase);
    const Orientation_Factor po = Orientation(job.Setup_Work, c.pattern, c.slots, c.phase, Abscissa::Energy, h, m, qh, 0.0f);
    const Slot_Parameter bov = Profile_Parameter(c.slots, Slot_Bov);
    const float T = std::exp(-2.0f * bov.value * s2);

    const float C = T * po.P;
    const float input = intensity;
    if (!Apply_Correction(job, reflection, pattern, C, intensity, derivatives)) return;

    Add_Derivative(job, bov, -2.0f * s2 * intensity);
    Add_Orientation_Derivatives(job, po, c.pattern, c.slots, input * T);
}

}  // namespace Refinement_Setup
