// The wavelength- and geometry-dependent factors of one observed Laue reflection: the base
// (Lorentz-type) factor, extinction, incident flux and detector efficiency, their product in
// CORR and the logarithmic derivatives of the refined extinction, flux and efficiency
// parameters. Numbers are 1-based (pattern, reflection row, phase, member of the correction list).
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// Places (1-based) of a Laue pattern's global parameters: the twelve efficiency coefficients
// e1..e12 from place 1, the flux coefficients (or histogram fluxes) c1.. from place 41.
inline constexpr int Laue_Efficiency_First_Place = 1;
inline constexpr int Laue_Efficiency_Terms = 12;
inline constexpr int Laue_Flux_First_Place = 41;
inline constexpr int Laue_Chebyshev_Terms = 60;

// The argument x = 2 (lambda - lambda_c) / (Lambda_max - Lambda_min) of the Chebyshev models,
// lambda_c the middle of the range; 0 when the range is empty.
float Laue_Chebyshev_Argument(const Refinement_Model::Pattern_Record& p, float lambda);

// T_k(x) - T_k(xn) for k = 1..m into dt[0..m-1] (m at most 60). The polynomials come from
// their recurrence, which equals cos(k acos x) on [-1, 1] and stays defined outside it.
void Laue_Chebyshev_Differences(float x, float xn, int m, std::array<float, Laue_Chebyshev_Terms>& dt);

// A factor with the logarithmic derivatives of the parameters it depends on: at most two
// parameters for a histogram, up to 60 for the Chebyshev forms (number 0: not refined).
struct Laue_Factor {
    float value = 1.0f;
    int terms = 0;
    std::array<int, Laue_Chebyshev_Terms> number{};
    std::array<float, Laue_Chebyshev_Terms> derivative{};
};

// Incident flux of pattern n at the wavelength lambda by its Inc_Spect (0 constant, 1
// exponential of Chebyshev polynomials, 2 the fixed spectrum read at set-up, N >= 3 a histogram
// of N points). A wavelength outside the histogram gives 1 and "  Error in
// Incident_Spectrum_Interpolate" on standard output.
Laue_Factor Laue_Incident_Flux(Refinement_Model::Refinement_Job& job, int n, float lambda);

// Flux of the fixed spectrum of pattern n (the set-up's Incident_Spectrum_Histogram) at lambda,
// linear in the interval the table search gives; at or beyond the last point the last interval
// is extended. One point gives its flux; no table gives 1.
float Laue_Fixed_Spectrum_Flux(Refinement_Model::Refinement_Job& job, int n, float lambda);

// Detector efficiency of pattern n for the detector angle nu (degrees) at lambda, by Det_Eff
// (0: 1/cos(nu), 1: Chebyshev efficiency of 12 coefficients, other: 1). A detector angle whose
// cosine vanishes gives 1: there is no factor to form.
Laue_Factor Laue_Detector_Efficiency(Refinement_Model::Refinement_Job& job, int n, float nu, float lambda);

// The extinction factor of phase ph in pattern n for a reflection with vector H, sin(theta)/lambda
// s, wavelength lambda and calculated F2 (Ext-Model 1 isotropic, 4 anisotropic, other none).
// usable is false when sin(theta) = s lambda gives no 2theta (|sin(theta)| >= 1): y is then 1.
// Model 1 resets a negative Ext1 to 1e-5 in the model.
struct Laue_Extinction {
    float y = 1.0f;
    bool usable = true;
    std::array<int, 6> number{};
    std::array<float, 6> derivative{};
};
Laue_Extinction Laue_Extinction_Factor(Refinement_Model::Refinement_Job& job, int n, int ph, const std::array<float, 3>& H, float s, float lambda, float F2);

// CORR(i, n) = c0 y f e for reflection row i of phase ph in pattern n, DERIV of each refined
// extinction, flux and efficiency parameter set to its logarithmic derivative, and flux,
// extinction, efficiency and indices of member k of Laue_Correction_List (a member outside the
// list's room is not stored). An unusable extinction sets the job's pending warning line.
void Laue_Correction_Factor(Refinement_Model::Refinement_Job& job, int n, int i, int ph, const std::array<float, 3>& H, float s, float lambda, float F2,
                            int k);

}  // namespace Refinement_Intensities
