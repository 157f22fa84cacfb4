// The refinable intensity corrections of one powder reflection: preferred orientation and
// the overall temperature factor for every kind of pattern, with the surface roughness and
// the wavelength-component weight (constant wavelength) or the absorption and extinction
// factors (time of flight).
//
// Each routine stores the product C of its factors in CORR(reflection, pattern), multiplies
// the intensity by it and, when derivatives are asked for and the job refines parameters,
// scales the DERIV entries 1..N_Refined_Parameters by C and adds the derivatives of the
// correction's own parameters. Pattern, phase and reflection are 1-based numbers. An
// illegal orientation model ends the program through Show_Stop_Warning.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The reciprocal metric as the profile code keeps it: only the upper triangle is read,
// m[0][0] = A, m[1][1] = B, m[2][2] = C, m[1][2] = D, m[0][2] = E, m[0][1] = F with
// 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk.
using Reciprocal_Metric33 = std::array<std::array<float, 3>, 3>;
using Reflection_Indices = std::array<float, 3>;

// Constant wavelength (2theta). component: the wavelength component (1 or 2); qh = 1/d^2;
// s2 = (sin(theta)/lambda)^2; sin_theta = sin(theta) of the reflection, from every caller.
void Preferred_Orientation_Correction(Refinement_Model::Refinement_Job& job, int pattern, int component, int reflection, int phase, float qh, float s2,
                                      const Reflection_Indices& h, const Reciprocal_Metric33& m, float sin_theta,
                                      float& intensity, int derivatives);

// Time of flight: the reflection's d is REFS(reflection, 4).
void Preferred_Orientation_Correction_Tof(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, float qh, float s2,
                                          const Reflection_Indices& h, const Reciprocal_Metric33& m,
                                          float& intensity, int derivatives);

// Energy dispersive: the orientation factor of the reflection itself, no equivalents.
void Preferred_Orientation_Correction_Energy(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, float qh, float s2,
                                             const Reflection_Indices& h, const Reciprocal_Metric33& m,
                                             float& intensity, int derivatives);

}  // namespace Refinement_Setup
