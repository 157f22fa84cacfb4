// A user scattering table (points x, f) turned into the coefficient form of tabulated X-ray
// species, f(s^2) = sum over k of a_k exp(-b_k s^2), by a least-squares fit.
#pragma once

#include <array>
#include <span>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

inline constexpr int Gaussian_Fit_Parameters = 10;  // a1 b1 ... a5 b5

// Gaussian terms of a fit of N points: (min(N, 9) + 1) / 2.
int Gaussian_Fit_Terms(int points);

// Fits the table of species k (1-based) of pattern n with its first `points` points and stores
// a1, b1, ..., a4, b4, c as the species' nine coefficients and their amplitude sum. The fit
// starts from p(j) = j for the first min(N, 9) parameters; the remaining ones stay 0, so a fifth
// term has b5 = 0 and is the constant c, and the stored coefficients give the fitted curve.
void Fit_Table_Gaussian_Coefficients(Refinement_Model::Refinement_Job& job, int k, int points, int n);

// Least-squares refinement of p(1..free_count) against the module's points, the other entries
// of p held; at most `evaluations` evaluations of the model.
void Minimise_Gaussian_Sum(const Refinement_Model::Refinement_Job& job, std::span<float> p, int evaluations, int free_count);

// Sum over the points of (y - F(s^2))^2 for the terms of the current fit.
void Gaussian_Sum_Residual(const Refinement_Model::Refinement_Job& job, std::span<const float> p, float& sum);
// Derivatives of that sum by a_k and b_k; entries beyond the terms of the fit are 0.
void Gaussian_Sum_Gradient(const Refinement_Model::Refinement_Job& job, std::span<const float> p, std::span<float> gradient);

}  // namespace Refinement_Setup
