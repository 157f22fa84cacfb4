// Spherical and cubic harmonics, spherical Bessel functions and Slater-type Bessel transforms.
//
// Directions are Cartesian 3-vectors of any non-zero length; angles are in degrees, theta from
// the z axis and phi from the x axis. A real harmonic has degree l >= 0, order 0 <= m <= l and
// a type: cosine for type >= 1, sine for type <= 0. Values are single precision unless the
// declaration says double. Orders outside a routine's range give 0; only pikout_lj_cubic sets
// the module's error pair.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Spherical_Harmonics {

inline constexpr std::size_t Error_Message_Length = 150;
inline thread_local bool Harmonics_Error = false;
inline thread_local std::string Harmonics_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Harmonics_Error();

// Factors that make the density-normalised harmonics of the multipole model integrate to
// int |d| dOmega = 2 for l > 0 and 1 for l = 0: table[type][m][l], type 0 cosine, 1 sine,
// m and l from 0 to 10; 0 where m > l and for the sine type with m = 0. Computed once, in
// double precision, from the integrals of |y_lm| over the sphere.
using Density_Table = std::array<std::array<std::array<double, 11>, 11>, 2>;
const Density_Table& Density_Normalisation_Table();

// P_l^m(x) with the factor (-1)^m; 0 for m < 0, m > l or |x| > 1.
float Associated_Legendre(int l, int m, float x);
// Real spherical harmonic normalised to 1 over the sphere. A direction of length^2 at most
// 1e-5 gives 0 (l = m = 0 gives 1/(2 sqrt(pi)) whatever the direction).
float Real_Spherical_Harmonic(int l, int m, int type, const LTMD::Vec3<float>& u);
float Real_Spherical_Harmonic_Angles(int l, int m, int type, float theta, float phi);
// The harmonic times its density-normalisation factor; 0 for l > 10.
float Scaled_Spherical_Harmonic(int l, int m, int type, const LTMD::Vec3<float>& u);
// Cubic harmonic K_l^j (orders 0, 3, 4, 6 to 10, 12, 14, 16, 18, 20): j = 1 or, where an order
// has two, any other j for the second.
float Cubic_Harmonic_Value(int l, int j, const LTMD::Vec3<float>& u);
// The same from two angles, for orders up to 10.
float Cubic_Harmonic_Angles(int l, int j, float theta, float phi);
// The (l, j) pairs up to order 10 allowed by a cubic point group ("23", "m3", "432", "-43m",
// "m3m"); pairs[i] = {l, j}. With a unit of 1 or more, the list is also written to it. An
// unknown symbol sets the error pair and leaves pairs and count unchanged.
void pikout_lj_cubic(std::string_view group, std::array<std::array<int, 2>, 11>& pairs, int& count,
                     std::optional<int> unit = std::nullopt);

// Spherical Bessel functions j_0..j_n at x and their derivatives, in double precision, by
// backward recurrence. highest is the highest order computed: n, or less where the higher
// orders are below 1e-200; j and dj get n + 1 entries (0 beyond highest). A negative n
// counts as 0.
void Spherical_Bessel_Functions(int n, double x, int& highest, std::vector<double>& j, std::vector<double>& dj);
// Decimal exponent of |J_n(x)| for large n: 0.5 log10(6.28 n) - n log10(1.36 x / n).
double Bessel_Order_Magnitude(int n, double x);
// The order at which |J_n(x)| is about 10^-mp.
int Start_Order_For_Magnitude(double x, int mp);
// A start order for backward recurrence that gives J_n(x) to about mp significant digits.
int Start_Order_For_Precision(double x, int n, int mp);
// Integral over r from 0 to infinity of r^2 r^N exp(-zeta r) j_L(k r), closed form; 0 for
// N < -1, L < 0 or L > N + 1.
float Slater_Bessel_Transform(int N, int L, float zeta, float k);

}  // namespace LTMD_Spherical_Harmonics
