// Random deviates of many distributions, all drawn from one seeded uniform generator.
//
// The uniform source is std::mt19937_64 (the 64-bit Mersenne Twister of Matsumoto and
// Nishimura). Its seed is two integers s1, s2, loaded as the 64-bit seed
// (unsigned 32-bit s1) * 2^32 + (unsigned 32-bit s2); the program starts as if seeded with
// (0, 5489), the generator's own default. A draw is the top 24 bits of one output times
// 2^-24: a single-precision u with 0 <= u < 1, every value exact. The same seeds give the
// same draws, so a simulation is reproduced from its seeds.
//
// Routines that validate their parameters clear the module's error pair first and, on an
// invalid parameter, set it and leave their result unchanged. Generators with a costly
// set-up take `first`: true computes and keeps the set-up, false reuses the kept one (the
// gamma-type routines share one kept set). Every parameter and deviate is single precision
// unless its declaration says otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace LTMD_Random_Generators {

inline constexpr std::size_t Error_Message_Length = 150;
inline thread_local bool Random_Error = false;
inline thread_local std::string Random_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Random_Error();

// The uniform generator.
inline constexpr int Random_Seed_Size = 2;
// Loads the seeds (their first Random_Seed_Size values; missing ones count as 0).
void Set_Random_Seeds(std::span<const int> seeds);
// The seeds last loaded.
std::array<int, Random_Seed_Size> Random_Seeds();
// One uniform draw, 0 <= u < 1.
float Uniform_Random_Draw();

// Poisson counts: exact product method below a mean of 30, normal approximations above;
// a negative mean gives the mean truncated toward zero without a draw.
void Poisson_Random_Count(float mean, int& count);
// The product method for any mean whose exp(-m) single precision holds (below about 104);
// a larger mean gives the count of Poisson_Random_Count.
void Poisson_Random_Small_Mean(float mean, int& count);
// Method 2 Box-Muller, 3 ratio of uniforms; another method leaves the deviate unchanged.
void Normal_Random_By_Method(int method, float& deviate);
// kind <= 0: nint(m + N sqrt(m)); 1: nint((sqrt(m) + N/2)^2 - 0.33); other kinds 0.
void Poisson_Normal_Approximation(float mean, int method, int kind, int& count);
// Standard normal deviate, ratio of uniforms with Leva's quadratic bounds.
void Normal_Random_Deviate(float& deviate);
void Exponential_Random_Deviate(float& deviate);
void Weibull_Random_Deviate(float shape, float& deviate);
void Cauchy_Random_Deviate(float& deviate);
// Gamma deviates of shape s and scale 1.
void Gamma_Random_Deviate(float shape, bool first, float& deviate);
void Gamma_Random_Large_Shape(float shape, bool first, float& deviate);  // s > 1
void Gamma_Random_Small_Shape(float shape, bool first, float& deviate);  // 0 < s < 1
void Chi_Square_Random_Deviate(int degrees_of_freedom, bool first, float& deviate);
void Beta_Random_Deviate(float a, float b, bool first, float& deviate);
// Student's t; the set-up is redone whenever the degrees of freedom change.
void T_Random_Deviate(int degrees_of_freedom, float& deviate);
// Density proportional to x^(h-1) exp(-b (x + 1/x) / 2).
void Inverse_Gaussian_Random_Deviate(float h, float b, bool first, float& deviate);
// A normal vector of n components. The covariance is the upper triangle packed by columns,
// element (i, j), i <= j (1-based) at position j(j-1)/2 + i; the Cholesky factor, kept by the
// caller between calls, is the lower triangle packed by columns, element (j, i), j >= i, at
// position (i-1)(2n-i)/2 + j. Status 1 for a covariance that is not positive semi-definite
// (then nothing is drawn), 0 otherwise. The packed arrays need n(n+1)/2 values and the vectors
// n; shorter ones are refused with the error pair set.
void Multinormal_Random_Vector(int n, std::span<const float> mean, std::span<const float> covariance,
                               std::span<float> factor, bool first, std::span<float> vector, int& status);
// Von Mises deviate in [-pi, pi] of concentration k, 0 <= k < 10 (at most 20 intervals).
void random_von_Mises(float k, bool first, float& deviate);
// Integral of exp(k cos t) from a to b by the 6-point Gauss-Legendre rule, in double precision.
void Von_Mises_Kernel_Integral(float a, float b, float& result, double k);
// Binomial counts of n trials of probability p.
void Binomial_Random_Inversion(int n, float p, bool first, int& count);
void Binomial_Random_Btpe(int n, float p, bool first, int& count);
// Failures before the sk-th success of probability 1 - p (sk may be fractional).
void Negative_Binomial_Random_Count(float sk, float p, int& count);
// A random permutation of 1..n in order[0..n-1]; n < 1 gives an empty order.
void Random_Order_Permutation(std::vector<int>& order, int n);
// C(n, k) p^k (1 - p)^(n - k).
void Binomial_Probability(int n, float p, int k, float& probability);
// ln |Gamma(x)| in double precision; 0 at the non-positive integers.
void Log_Gamma(double x, double& result);
// Prompts on standard output for the seeds, reads them in free format from the input unit
// (5, the default, is standard input unless a file is connected to it), lists them on the
// output unit and loads them. A failed read sets the error pair and loads nothing.
void Seed_Random_Generator(std::optional<int> input_unit = std::nullopt, std::optional<int> output_unit = std::nullopt);

// The 6-point Gauss-Legendre rule on [-1, 1]: the three positive nodes, increasing, and their
// weights (the rule is symmetric).
extern const std::array<double, 3> Gauss_Legendre_6_Nodes;
extern const std::array<double, 3> Gauss_Legendre_6_Weights;

}  // namespace LTMD_Random_Generators
