// Extinction correction of one reflection of an integrated-intensity (single-crystal) pattern,
// or the powder-cluster factor for powder data, with the derivatives of the refined extinction
// parameters; and the angular coefficients of the Becker-Coppens models.
#pragma once

#include <array>
#include <string_view>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Extinction models of a phase (its Ext_Model).
inline constexpr int Extinction_None = 0;
inline constexpr int Extinction_Shelx_Isotropic = 1;
inline constexpr int Extinction_Becker_Coppens_Gaussian = 2;
inline constexpr int Extinction_Becker_Coppens_Lorentzian = 3;
inline constexpr int Extinction_Shelx_Anisotropic = 4;

// The least value of the extinction terms that the models take as positive (Ext1 of the
// Shelx-like isotropic model, Ext1 and Ext2 of the Becker-Coppens models): a negative value
// (given in the control file) is set to it, and the cycles keep the terms at or above it.
inline constexpr float Smallest_Extinction_Term = 1.0e-5f;

// The model's name as the listing prints it (at most 25 characters; "" for an unknown model).
std::string_view Extinction_Model_Name(int model);

// Becker & Coppens (1974), Acta Cryst. A30, 129: the coefficients A(c) and B(c) of
// y = (1 + 2x + A x^2/(1 + B x))^(-1/2), c = cos(2 theta), for a Gaussian and a Lorentzian
// mosaic distribution.
float Becker_Coppens_A_Gaussian(float c);
float Becker_Coppens_B_Gaussian(float c);
float Becker_Coppens_A_Lorentzian(float c);
float Becker_Coppens_B_Lorentzian(float c);

// The correction of reflection slot r (1-based, a slot of the pattern's integrated-intensity
// block) of phase `phase` in pattern `pattern`: CORR(r) = base factor times the extinction
// factor y of the phase's model (or the cluster factor REFS(r,1) of powder clusters), and
// DERIV of every refined Ext1..Ext6. H: the reflection's indices (a satellite's with its
// vector), s2 = (sin(theta)/lambda)^2, lambda the wavelength (time of flight: REFS(r,5)).
// FF(r) must hold the calculated F^2. A reflection whose sin(theta) is not below 1 keeps the
// base factor and sets the job's warning line and flag.
void Single_Crystal_Extinction(Refinement_Model::Refinement_Job& job, int pattern, int r, int phase, const std::array<float, 3>& H, float s2, float lambda);

}  // namespace Refinement_Setup
