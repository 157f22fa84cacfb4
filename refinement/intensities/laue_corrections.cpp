// Laue correction factors: base factor, extinction, incident spectrum and detector efficiency.
#include "refinement/intensities/laue_corrections.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/intensities/laue_lists.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/setup/laue_conditions.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;

// Forms the correction of one observed Laue reflection as a product of a base factor, extinction,
// incident flux and detector efficiency. Laue_Correction_Factor drives the rest: it stores the
// product in CORR, copies the separate factors into the correction list and writes logarithmic
// derivatives into DERIV. The helpers return value and derivatives together, with parameter number
// 0 for a term that is not refined. DERIV entries are assigned, not added to, so a caller has to
// place the derivatives of F2 there before the correction is formed.
constexpr int Slot_Ext1 = 13;  // Ext1..Ext6 in the phase's slots 13 to 18
constexpr int Warning_Line_Length = 120;
constexpr float Tiny_Factor = 1.0e-10f;

Pattern_Record& pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

// Numbers are 1-based. A number outside DERIV is ignored, and an infinite or NaN derivative
// becomes 0, so that one bad reflection cannot spoil the whole normal matrix.
void Set_Derivative(Refinement_Job& job, int number, float value) {
    auto& d = job.Parameter_Arrays.DERIV;
    if (number < 1 || std::size_t(number) > d.size()) return;
    d[std::size_t(number - 1)] = std::isfinite(value) ? value : 0.0f;
}

void Set_Derivatives(Refinement_Job& job, const Laue_Factor& f) {
    for (int j = 0; j < f.terms; ++j)
        if (f.number[std::size_t(j)] != 0) Set_Derivative(job, f.number[std::size_t(j)], f.derivative[std::size_t(j)]);
}

// Only leaves the text pending in the job; a later reflection replaces it, and the intensity
// routine shows the line once after its loops.
void Warn_Fixed_Extinction(Refinement_Job& job, const std::array<float, 3>& H) {
    std::string line = " ----> WARNING!: Extinction correction fixed to 1.0 for reflection: " +
                       runtime::Format("(3f8.2)", H[0], H[1], H[2]) + "  Check cell parameters !!!";
    if (line.size() > std::size_t(Warning_Line_Length)) line.resize(std::size_t(Warning_Line_Length));
    job.Job.Warning_Line = std::move(line);
    job.Job.Warning_Flag = true;
}

// Step 1: the base factor, times Nvk for a satellite of a phase given with its -k vectors.
float Base_Factor(Refinement_Job& job, int n, int i, int ph, const Pattern_Record& p) {
    float c0 = 1.0f;
    // The stored base factor is read only when a spectrum, absorption or efficiency model is
    // switched on; otherwise the base stays 1.
    if (p.Inc_Spect != 0 || p.Abs_Model != 0 || p.Det_Eff != 0)
        c0 = job.Reflection_Arrays.REFS(i - 1, 2, n - 1);
    const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
    if (f.Minus_K_Distinct == 'Y' && f.Eff_Moment && job.Reflection_Arrays.IHKL(i - 1, n - 1) != 0)
        c0 *= float(f.Nvk);
    return c0;
}

Laue_Factor Chebyshev_Flux(const Pattern_Record& p, float lambda) {
    // The returned value is exp(-sum of c_k (T_k(x) - T_k(xn))), so the flux is exactly 1 at
    // Lambda_norm, whatever the coefficients are.
    Laue_Factor f;
    int m = 0;
    // The series ends at the first coefficient not above 1e-10 in size. With 0.3, 0.1, 0, 0.2 only
    // the first two terms count, and the 0.2 after the gap is ignored.
    while (m < Laue_Chebyshev_Terms &&
           std::fabs(p.Pattern_Value[std::size_t(Laue_Flux_First_Place - 1 + m)]) > Tiny_Factor)
        ++m;
    if (m == 0) return f;
    std::array<float, Laue_Chebyshev_Terms> dt{};
    Laue_Chebyshev_Differences(Laue_Chebyshev_Argument(p, lambda), Laue_Chebyshev_Argument(p, p.Lambda_norm), m, dt);
    double sum = 0.0;
    for (int k = 0; k < m; ++k) sum += double(p.Pattern_Value[std::size_t(Laue_Flux_First_Place - 1 + k)]) * dt[std::size_t(k)];
    f.value = float(std::exp(-sum));
    f.terms = m;
    for (int k = 0; k < m; ++k) {
        f.number[std::size_t(k)] = p.Pattern_Param_Number[std::size_t(Laue_Flux_First_Place - 1 + k)];
        // From ln f = -sum, the derivative by c_k is simply -dt[k]. It is dropped when the flux
        // has practically vanished.
        f.derivative[std::size_t(k)] = f.value < Tiny_Factor ? 0.0f : -dt[std::size_t(k)];
    }
    return f;
}

Laue_Factor Histogram_Flux(const Pattern_Record& p, float lambda) {
    Laue_Factor f;
    // Wavelengths from the background positions, fluxes from place 41 to the list's end.
    const int N = std::min({p.Inc_Spect, Background_Position_Slots, Pattern_Parameter_Slots - Laue_Flux_First_Place + 1});
    const std::span<const float> x(p.Background_Position.data(), std::size_t(N));
    if (lambda < x[0] || lambda > x[std::size_t(N - 1)]) {
        runtime::Write_Line(runtime::Output_Unit, "  Error in Incident_Spectrum_Interpolate");
        return f;
    }
    // The interval index is 1-based and held to N - 1, so that point t + 1 exists even when lambda
    // equals the last wavelength.
    const int t = std::min(LTMD_Numerics::Table_Interval_Index_N(x, N, lambda), N - 1);
    const float xt = x[std::size_t(t - 1)], xt1 = x[std::size_t(t)];
    // Two equal neighbouring wavelengths give u = 0, the flux of the lower point, instead of a
    // division by zero.
    const float u = xt1 != xt ? (lambda - xt) / (xt1 - xt) : 0.0f;
    const std::size_t place = std::size_t(Laue_Flux_First_Place - 1 + t - 1);
    const float ct = p.Pattern_Value[place], ct1 = p.Pattern_Value[place + 1];
    f.value = ct + u * (ct1 - ct);
    f.terms = 2;
    f.number[0] = p.Pattern_Param_Number[place];
    f.number[1] = p.Pattern_Param_Number[place + 1];
    const bool tiny = f.value < Tiny_Factor;
    // Logarithmic derivatives by the two neighbouring fluxes. For points 1.0 and 1.2 with fluxes 8
    // and 12, lambda 1.05 gives u = 0.25, a flux of 9 and derivatives 0.75/9 and 0.25/9.
    f.derivative[0] = tiny ? 0.0f : (1.0f - u) / f.value;
    f.derivative[1] = tiny ? 0.0f : u / f.value;
    return f;
}

}  // namespace

float Laue_Chebyshev_Argument(const Pattern_Record& p, float lambda) {
    const float range = p.Lambda_max - p.Lambda_min;
    if (range == 0.0f) return 0.0f;
    const float centre = 0.5f * (p.Lambda_min + p.Lambda_max);
    // Maps the range onto [-1, 1]: for 0.8 to 2.8 the centre is 1.8, and lambda 2.3 gives 0.5.
    // Wavelengths outside the range give arguments beyond 1 in size.
    return 2.0f * (lambda - centre) / range;
}

// Both recurrences run side by side in double precision and are rounded only in the difference.
// Entries from m on are left untouched, so callers pass a zeroed array. For x = 0.5 and xn = 0, dt
// starts 0.5, 0.5, since T_2 is -0.5 and -1.
void Laue_Chebyshev_Differences(float x, float xn, int m, std::array<float, Laue_Chebyshev_Terms>& dt) {
    // T_0 = 1, T_1 = x, T_(k+1) = 2 x T_k - T_(k-1) (Abramowitz & Stegun 22.7.4).
    double a0 = 1.0, a1 = x, b0 = 1.0, b1 = xn;
    m = std::clamp(m, 0, Laue_Chebyshev_Terms);
    for (int k = 1; k <= m; ++k) {
        dt[std::size_t(k - 1)] = float(a1 - b1);
        const double a2 = 2.0 * x * a1 - a0, b2 = 2.0 * xn * b1 - b0;
        a0 = a1;
        a1 = a2;
        b0 = b1;
        b1 = b2;
    }
}

float Laue_Fixed_Spectrum_Flux(Refinement_Job& job, int n, float lambda) {
    auto& t = job.Incident_Spectrum_Histogram;
    if (!t.Allocated() || n < 1 || n > Max_Patterns) return 1.0f;
    const int points = std::min(t.Points[std::size_t(n - 1)], t.Rows);
    if (points < 1) return 1.0f;
    if (points == 1) return t.Flux_At(1, n);
    const std::span<const float> x(&t.Wavelength[t.Index(1, n)], std::size_t(points));
    // At or beyond the last point the search gives the last index: its interval is the one
    // below it, extended.
    const int i = std::min(LTMD_Numerics::Table_Interval_Index_N(x, points, lambda), points - 1);
    const float x0 = t.Wavelength_At(i, n), x1 = t.Wavelength_At(i + 1, n);
    const float f0 = t.Flux_At(i, n), f1 = t.Flux_At(i + 1, n);
    // Coinciding wavelengths would divide by zero, so the lower point's flux is taken.
    if (x1 == x0) return f0;
    return f0 + (lambda - x0) / (x1 - x0) * (f1 - f0);
}

Laue_Factor Laue_Incident_Flux(Refinement_Job& job, int n, float lambda) {
    const Pattern_Record& p = pattern(job, n);
    Laue_Factor f;
    if (p.Inc_Spect == 1) return Chebyshev_Flux(p, lambda);
    if (p.Inc_Spect == 2) {
        // The spectrum is fixed, so terms stays 0 and no derivative is passed on.
        f.value = Laue_Fixed_Spectrum_Flux(job, n, lambda);
        return f;
    }
    if (p.Inc_Spect >= 3) return Histogram_Flux(p, lambda);
    return f;
}

Laue_Factor Laue_Detector_Efficiency(Refinement_Job& job, int n, float nu, float lambda) {
    const Pattern_Record& p = pattern(job, n);
    Laue_Factor e;
    if (p.Det_Eff != 0 && p.Det_Eff != 1) return e;
    const float c = LTMD_Numerics::Cosine_Deg_Single(nu);
    if (std::fabs(c) < 1.0e-6f) return e;
    if (p.Det_Eff == 0) {
        e.value = 1.0f / c;
        return e;
    }
    std::array<float, Laue_Chebyshev_Terms> dt{};
    Laue_Chebyshev_Differences(Laue_Chebyshev_Argument(p, lambda), Laue_Chebyshev_Argument(p, p.Lambda_norm),
                               Laue_Efficiency_Terms, dt);
    float sum = 0.0f;
    for (int k = 0; k < Laue_Efficiency_Terms; ++k)
        sum += p.Pattern_Value[std::size_t(Laue_Efficiency_First_Place - 1 + k)] * dt[std::size_t(k)];
    // The polynomial sum is divided by cos(nu), as is each derivative below. At Lambda_norm the
    // differences vanish and the efficiency is 1 at every usable angle.
    e.value = 1.0f + sum / c;
    e.terms = Laue_Efficiency_Terms;
    for (int k = 0; k < Laue_Efficiency_Terms; ++k) {
        e.number[std::size_t(k)] = p.Pattern_Param_Number[std::size_t(Laue_Efficiency_First_Place - 1 + k)];
        // A negative or vanishing efficiency gets zero derivatives, because dividing by it would
        // have no meaning as a logarithmic derivative.
        e.derivative[std::size_t(k)] = e.value < Tiny_Factor ? 0.0f : dt[std::size_t(k)] / (c * e.value);
    }
    return e;
}

Laue_Extinction Laue_Extinction_Factor(Refinement_Job& job, int n, int ph, const std::array<float, 3>& H, float s, float lambda, float F2) {
    Phase_Pattern_Record& pp = pattern(job, n).Phase[std::size_t(ph - 1)];
    const int model = job.Phase[std::size_t(ph - 1)].Ext_Model;
    Laue_Extinction e;
    if (model != 1 && model != 4) return e;
    const float K = (pp.Jtyp == 0 || pp.Jtyp == 2) ? 1.0e-6f : 0.001f;
    const float sin_t = s * lambda;
    // sin(2 theta) = sin(2 asin(sin theta)); it vanishes at 90 degrees, where no factor is formed.
    const float sin_2t = std::fabs(sin_t) > 1.0f ? 0.0f : 2.0f * sin_t * std::sqrt(1.0f - sin_t * sin_t);
    // Written as a negated test so that a NaN also ends here. The parameter numbers are still 0,
    // so the caller leaves DERIV alone.
    if (!(sin_2t > 0.0f) || (model == 4 && !(s * s > 0.0f))) {
        e.usable = false;
        return e;
    }
    const float l3 = lambda * lambda * lambda;
    // Returns a reference into the model, which is how the reset of a negative Ext1 below reaches
    // the stored parameter.
    auto value = [&](int j) -> float& { return pp.Profile_Value[std::size_t(Slot_Ext1 - 1 + j)]; };
    for (int j = 0; j < 6; ++j) e.number[std::size_t(j)] = pp.Profile_Param_Number[std::size_t(Slot_Ext1 - 1 + j)];
    if (model == 1) {
        if (value(0) < 0.0f) value(0) = 1.0e-5f;
        const float x = K * l3 * F2 / sin_2t;
        const float base = 1.0f + value(0) * x;
        if (!(base > 0.0f)) return e;
        e.y = 1.0f / std::sqrt(base);
        // With y = (1 + Ext1 x)^(-1/2), d ln y / d Ext1 = -x y^2 / 2. For Ext1 x = 3, y is 0.5 and
        // the derivative is -0.125 x.
        e.derivative[0] = e.y < Tiny_Factor ? 0.0f : -0.5f * x * e.y * e.y;
        // Model 1 uses Ext1 alone; clearing the other numbers keeps their DERIV entries from being
        // overwritten with zeros.
        for (int j = 1; j < 6; ++j) e.number[std::size_t(j)] = 0;
        return e;
    }
    const float x = 0.25f * K * l3 * F2 / (sin_2t * s * s);
    // Products in the order of Ext1..Ext6: hh, kk, ll, hk, hl, kl. The cross products enter once,
    // without a factor 2.
    const float m[6] = {H[0] * H[0], H[1] * H[1], H[2] * H[2], H[0] * H[1], H[0] * H[2], H[1] * H[2]};
    float q = 0.0f;
    for (int j = 0; j < 6; ++j) q += value(j) * m[j];
    const float base = 1.0f + x * q;
    if (!(base > 0.0f)) {
        // No real root exists here, so y stays 1 and the cleared numbers make the caller skip the
        // derivatives.
        e.number = {};
        return e;
    }
    e.y = 1.0f / std::sqrt(base);
    for (int j = 0; j < 6; ++j) e.derivative[std::size_t(j)] = -0.5f * x * e.y * e.y * m[j];
    return e;
}

void Laue_Correction_Factor(Refinement_Job& job, int n, int i, int ph, const std::array<float, 3>& H, float s, float lambda, float F2,
                            int k) {
    const Pattern_Record& p = pattern(job, n);
    float& corr = job.Reflection_Arrays.CORR(i - 1, n - 1);
    const float c0 = Base_Factor(job, n, i, ph, p);
    // A zero vector has no scattering angle to work with: only the base factor is kept, and DERIV
    // and the correction list stay as they were.
    if (std::fabs(H[0]) + std::fabs(H[1]) + std::fabs(H[2]) <= 1.0e-5f) {
        corr = c0;
        return;
    }
    const Laue_Extinction y = Laue_Extinction_Factor(job, n, ph, H, s, lambda, F2);
    if (!y.usable) Warn_Fixed_Extinction(job, H);
    for (int j = 0; j < 6; ++j)
        if (y.number[std::size_t(j)] != 0) Set_Derivative(job, y.number[std::size_t(j)], y.derivative[std::size_t(j)]);
    const Laue_Factor f = Laue_Incident_Flux(job, n, lambda);
    Set_Derivatives(job, f);
    const Laue_Factor e = Laue_Detector_Efficiency(job, n, job.Reflection_Arrays.BETI(i - 1, n - 1), lambda);
    Set_Derivatives(job, e);
    corr = c0 * y.y * f.value * e.value;
    // The caller may count past the list's room; such a reflection still gets its CORR and
    // derivatives, only the record for the listing is dropped.
    if (k >= 1 && std::size_t(k) <= job.Laue_Correction_List.Entry.size()) {
        Laue_Correction_Entry& m = job.Laue_Correction_List.At(k);
        m.Flux = f.value;
        m.Extinction = y.y;
        m.Efficiency = e.value;
        m.h = int(std::lround(H[0]));
        m.k = int(std::lround(H[1]));
        m.l = int(std::lround(H[2]));
    }
}

}  // namespace Refinement_Intensities
