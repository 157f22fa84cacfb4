// Peak-asymmetry odd terms and the constants of the Pearson VII profile (profile 6).
#pragma once

#include <array>
#include <cmath>

namespace Refinement_Cycle {

// The two odd functions of the Gaussian asymmetry correction:
// Fa = 2 x exp(-x^2) and Fb = Fa (4 x^2 - 3), in the model of Berar & Baldinozzi (1993),
// J. Appl. Cryst. 26, 128.
template <class T> inline void Gaussian_Odd_Terms(T x, T& fa, T& fb) {
    fa = T(2) * x * std::exp(-x * x);
    fb = fa * (T(4) * x * x - T(3));
}

// The asymmetry factor A = 1 - S of a constant-wavelength peak at z = (x - P) / H from the
// odd terms above, S = (Asy1 Fa + Asy2 Fb) / tan(theta) + (Asy3 Fa + Asy4 Fb) / tan(2theta);
// with dA/dz and (angle_slope) dA/d(2theta in degrees). A factor at or below 0 is floored at
// 1e-4 and no longer follows its parameters (Fa, Fb and the slopes 0).
struct Odd_Term_Asymmetry {
    float A = 1.0f, Fa = 0.0f, Fb = 0.0f, S = 0.0f;
    float dA_dz = 0.0f, dA_dtheta = 0.0f;
};
inline Odd_Term_Asymmetry Odd_Term_Asymmetry_At(float z, float tan_theta, float tan_2theta, float asy1, float asy2,
                                                 float asy3, float asy4, bool angle_slope) {
    Odd_Term_Asymmetry t;
    Gaussian_Odd_Terms(z, t.Fa, t.Fb);
    const float t1 = tan_theta, t2 = tan_2theta;
    t.S = (asy1 * t.Fa + asy2 * t.Fb) / t1 + (asy3 * t.Fa + asy4 * t.Fb) / t2;
    t.A = 1.0f - t.S;
    if (t.A <= 0.0f) {
        t.A = 1.0e-4f;
        t.Fa = t.Fb = 0.0f;
        return t;
    }
    const float dfa = 2.0f * std::exp(-z * z) * (1.0f - 2.0f * z * z);
    const float dfb = dfa * (4.0f * z * z - 3.0f) + t.Fa * 8.0f * z;
    t.dA_dz = -((asy1 * dfa + asy2 * dfb) / t1 + (asy3 * dfa + asy4 * dfb) / t2);
    if (angle_slope) {
        // d(1/tan(theta)) and d(1/tan(2theta)) per degree of 2theta
        const float r1 = -(1.0f + t1 * t1) / (t1 * t1) / 114.59155f;
        const float r2 = -2.0f * (1.0f + t2 * t2) / (t2 * t2) / 114.59155f;
        t.dA_dtheta = -((asy1 * t.Fa + asy2 * t.Fb) * r1 + (asy3 * t.Fa + asy4 * t.Fb) * r2);
    }
    return t;
}

// The peak position of a constant-wavelength reflection at 2theta (degrees) with the pattern's
// zero and systematic terms: SySin sin(2theta), SyCos cos(2theta) (`ilo`) or cos(theta).
inline float Systematic_Peak_Position(float zero, float sycos, float sysin, bool ilo, float two_theta) {
    const float cs = ilo ? std::cos(two_theta / 57.2958f) : std::cos(two_theta / 114.5916f);
    return zero + two_theta + sysin * std::sin(two_theta / 57.2958f) + sycos * cs;
}

// The normalised Pearson VII of Hall, Veeraraghavan, Rubin & Winchell (1977), J. Appl. Cryst.
// 10, 66. The seven constants of a peak of exponent m, with q = 2^(1/m), h = sqrt(q - 1),
// R = Gamma(m) / Gamma(m - 1/2) and R' = dR/dm:
//   K1 = 4 ln 2 q / m, w = q ln 2 / (2 h^2), Normaliser = 2 h R / sqrt(pi) (unit area for a
//   peak of unit FWHM), h, Four_M_H2 = 4 m h^2, K3 = R'/R - w / m^2, K2 = 4 h^2.
// The point routines read Normaliser and Four_M_H2 for the value, K1, K2, K3 and w for the
// derivatives with respect to the width and to m.
struct Pearson_VII_Constant_Set {
    float K1 = 0.0f;
    float Normaliser = 0.0f;
    float h = 0.0f;
    float Four_M_H2 = 0.0f;
    float K3 = 0.0f;
    float K2 = 0.0f;
    float w = 0.0f;
};

// Smallest exponent the tables cover.
inline constexpr float Pearson_VII_Minimum_M = 0.6f;

// The ratio table on the grid f_j = 0.6 + 0.02 (j - 1), j = 1 .. 52 (index j - 1):
// Gamma(f) / Gamma(f - 1/2) and its derivative in f, six decimals.
inline constexpr int Pearson_VII_Grid_Size = 52;
extern const std::array<double, Pearson_VII_Grid_Size> Pearson_VII_Ratio_Table;
extern const std::array<double, Pearson_VII_Grid_Size> Pearson_VII_Ratio_Slope_Table;

// R = Gamma(m) / Gamma(m - 1/2) and dR/dm by interpolation in the tables on [0.6, 1.6) and
// upward recursion Gamma(u + 1) / Gamma(u + 1/2) = R(u) u / (u - 1/2) beyond. False (outputs
// untouched) for m below 0.6 or not finite.
bool Pearson_VII_Ratio(double m, double& ratio, double& slope);

// The constants for exponent m. False (constants untouched) when m is below 0.6.
bool Compute_Pearson_VII_Constants(float m, Pearson_VII_Constant_Set& constants);

// As Compute_Pearson_VII_Constants, for the current phase's Pearson VII of pattern n (the
// caller passes that phase's record). An unacceptable m (below 0.6) is written to the listing
// between two blank lines and ends the program through Show_Stop_Warning.
void Pearson_VII_Constants(int n, float m, Pearson_VII_Constant_Set& constants);

}  // namespace Refinement_Cycle
