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
