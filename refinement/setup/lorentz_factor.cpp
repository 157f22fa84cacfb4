// Lorentz, polarisation and absorption factor of a powder reflection, and the user's
// intensity correction.
#include "refinement/setup/lorentz_factor.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/extinction_factor.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Numerics::Tangent_Deg_Single;

namespace {

const Pattern_Record& pattern_of(const Refinement_Job& job, int pattern) { return job.Per_Pattern_Block[std::size_t(pattern - 1)]; }

// C(z) of the pattern's correction, or nothing when it has none to apply.
bool correction_at(const Pattern_Record& pat, float z, float& c) {
    const int n = std::clamp(pat.Cor_Points, 0, Correction_Points);
    if (pat.Cor == 1) {
        // Table: linear interpolation in the interval that holds z; before the first point and
        // beyond the last the end interval is extrapolated. An empty table corrects nothing,
        // a single point is a constant.
        if (n < 1) return false;
        const auto& x = pat.Cor_Abscissa;
        const auto& y = pat.Cor_Value;
        if (n == 1) {
            c = y[0];
            return true;
        }
        int i = LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(x.data(), std::size_t(n)), n, z);
        i = std::clamp(i, 1, n - 1);
        const std::size_t j = std::size_t(i - 1);
        const float dx = x[j + 1] - x[j];
        c = dx == 0.0f ? y[j] : y[j] + (z - x[j]) / dx * (y[j + 1] - y[j]);
        return true;
    }
    if (pat.Cor == 2 && pat.Cor_Kind == 1) {
        // Polynomial c1 + c2 z + ... + cn z^(n-1).
        const auto& coefficient = pat.Cor_Value;
        c = coefficient[0];
        float power = 1.0f;
        for (int j = 1; j < n; ++j) {
            power *= z;
            c += coefficient[std::size_t(j)] * power;
        }
        return true;
    }
    return false;
}

bool is_one_of(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

float Intensity_Correction_Value(const Refinement_Job& job, int pattern, float position) {
    float c = 1.0f;
    if (!correction_at(pattern_of(job, pattern), position, c)) return 1.0f;
    return c;
}

float Tof_Lorentz_Factor(const Refinement_Job& job, int pattern, float d, float position) {
    const Pattern_Record& pat = pattern_of(job, pattern);
    const float b = pat.Pattern_Value[8];  // 2 sin(theta_bank)
    const float d2 = d * d;
    return 0.5f * b * d2 * d2 * Intensity_Correction_Value(job, pattern, position);
}

float Lorentz_Polarization_Absorption_Factor(const Refinement_Job& job, int phase, int pattern, float x, float sin_theta, float cos_theta,
                                             float position, int k) {
    const Pattern_Record& pat = pattern_of(job, pattern);
    if (pat.Uni == 1) return Tof_Lorentz_Factor(job, pattern, x, position);
    if (pat.Uni == 2) return x * x;

    const float s = sin_theta, c = cos_theta, s2 = s * s;
    const float mu = k == 2 ? pat.Second_muR : pat.muR;
    const int ilo = pat.Ilo, kind = pat.Job;
    const bool xray_job = kind == 0 || kind == 2;

    // Illuminated fraction of a sample shorter than the beam footprint.
    float Z = 1.0f;
    if (pat.Sent0 > 0.0f && is_one_of(ilo, {0, 3, -1}) && xray_job) {
        const float half = Sine_Deg_Single(0.5f * pat.Sent0);
        if (half >= s) Z = s / half;
    }
    // Flat plate with position-sensitive detector.
    float h = 1.0f;
    // At or below 2theta = PSD the diffracted beam cannot leave the plate's surface: the factor
    // is its limit there, 0 (the formula would give negative values).
    if (ilo == 1) {
        const float exit = Sine_Deg_Single(position - pat.PSD);
        if (!(exit > 0.0f)) return 0.0f;
        h = 1.0f + Sine_Deg_Single(pat.PSD) / exit;
    }

    float F = 1.0f;
    if (ilo != -1) {
        float A = 1.0f;
        if (ilo == 5 || ilo == 6) {
            // One layer per phase: the layers above attenuate in and out, the phase's own layer
            // absorbs itself.
            if (xray_job && phase >= 1 && phase <= Max_Phases) {
                for (int i = 1; i < phase; ++i) A *= std::exp(-2.0f * pat.Phase[std::size_t(i - 1)].Rmua / s);
                const float own = pat.Phase[std::size_t(phase - 1)].Rmua;
                if (own > 1.0e-5f) A *= (1.0f - std::exp(-2.0f * own / s)) / (2.0f * own);
            }
        } else if (mu < 1.0e-6f) {
            A = 1.0f;
        } else if (is_one_of(ilo, {0, 3, -2})) {
            if (pat.Iabscor == 2) {
                // Hewat (1979), Acta Cryst. A35, 248.
                A = std::exp(-(1.7133f - 0.0368f * s2) * mu + (0.0927f + 0.375f * s2) * mu * mu);
            } else if (pat.Iabscor == 4) {
                A = float(Cylinder_Transmission_Integral(mu, s).A);
            }
        } else if (ilo == 2) {
            A = std::exp(-mu / c) / c;
        } else if (ilo == 4) {
            const float psi = pat.PSD;
            const float out = Sine_Deg_Single(position + psi), in = Sine_Deg_Single(psi);
            // At and past 2theta + psi = 180 the beam cannot leave through the back face: the
            // factor is its limit there, 0 (the quotient would grow without bound).
            if (!(out > 0.0f)) return 0.0f;
            // Where the exit path equals the entry path the quotient is 0/0: its limit is taken
            // in a small band around that angle, where single precision would lose the digits.
            const float gap = 1.0f - in / out;
            A = std::fabs(gap) < 1.0e-4f ? mu * std::exp(-mu / in) / in
                                         : (std::exp(-mu / out) - std::exp(-mu / in)) / gap;
        }
        F = A / (2.0f * s2 * c * h);
    }

    // X-ray polarisation, p = cos^2(2 theta).
    if (kind == 0 || (kind == 2 && ilo != -1)) {
        const float p = (1.0f - 2.0f * s2) * (1.0f - 2.0f * s2);
        if (pat.Ins == 4) {
            F *= (1.0f - pat.Rpolarz) + p * pat.Rpolarz;
        } else if (is_one_of(ilo, {0, 1, 6})) {
            F *= Z * (1.0f + pat.Cthm * p);
        } else if (ilo == 2 || ilo == 4) {
            const float rc = std::sqrt(pat.Cthm);
            F *= Z * (pat.Rpolarz * (1.0f + pat.Cthm * p) / (1.0f + pat.Cthm) +
                      (1.0f - pat.Rpolarz) * (1.0f + rc * p) / (1.0f + rc));
        } else if (ilo == 3 || ilo == -2) {
            F *= (1.0f - pat.Rpolarz) + p * pat.Rpolarz;
        }
    }

    // Grazing incidence on a layered sample. Without an incidence angle, and at the angle
    // itself, the factor is its limit 1.
    if (ilo == 6) {
        const float sigma = 0.5f * pat.Sent0, theta = 0.5f * position;
        const float ss = Sine_Deg_Single(sigma);
        if (ss != 0.0f && theta != sigma) {
            const float ts = Tangent_Deg_Single(sigma);
            const float top = 2.0f * s * ts / (s2 - ts * ts * c * c);
            const float bottom = (1.0f / Sine_Deg_Single(sigma + theta) + 1.0f / Sine_Deg_Single(theta - sigma)) * ss;
            F *= top / bottom;
        }
    }

    float C = 1.0f;
    if (correction_at(pat, position, C)) F *= C;
    return F;
}

bool Reflection_Intensity_Factor(const Refinement_Job& job, int phase, int pattern, int w, float d, float position,
                                 float& factor) {
    if (!(d > 0.0f) || !std::isfinite(d)) return false;
    const Pattern_Record& pat = pattern_of(job, pattern);
    float f = 0.0f;
    if (pat.Uni == 1 || pat.Uni == 2) {
        f = Lorentz_Polarization_Absorption_Factor(job, phase, pattern, d, 0.0f, 0.0f, position, w);
    } else {
        const float lambda = w == 2 ? pat.Lambda2 : pat.Lambda1;
        const float sin_theta = 0.5f * lambda / d, sin2 = sin_theta * sin_theta;
        if (!(sin2 >= 1.0e-10f && sin2 < 1.0f)) return false;
        f = Lorentz_Polarization_Absorption_Factor(job, phase, pattern, sin2, sin_theta, std::sqrt(1.0f - sin2), position,
                                                   w);
    }
    if (!std::isfinite(f)) return false;
    factor = f;
    return true;
}

}  // namespace Refinement_Setup
