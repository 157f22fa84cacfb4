// The fixed geometric intensity factor of a powder reflection: Lorentz factor, sample
// absorption of the geometry, illuminated fraction, layer factors and X-ray polarisation,
// times the user's intensity correction (the pattern's .cor data). Computed when a reflection
// list is built and stored with the reflection; the refinement cycles compute it again where
// the reflection has moved (Reflection_Intensity_Factor).
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The factor of a reflection of phase `phase` (1-based; the layer index of the layered
// geometries) in pattern `pattern` (1-based). x is the reflection's d-spacing (time of flight
// and energy; unused at constant wavelength), sin_theta and cos_theta those of its Bragg angle
// (constant wavelength), position its abscissa (2theta in degrees, time of flight or energy),
// k the wavelength component (1 or 2), which selects muR or 2nd-muR.
float Lorentz_Polarization_Absorption_Factor(const Refinement_Model::Refinement_Job& job, int phase, int pattern, float x, float sin_theta, float cos_theta,
                                             float position, int k);

// The factor of a reflection of phase `phase` in pattern `pattern`, component w, from what its
// stored values say of where it lies: d-spacing d and stored position `position` (REFS
// columns 4 and 2; at constant wavelength the Bragg angle of d and the component's
// wavelength). False, with `factor` untouched, where d gives no factor (no Bragg angle, d not
// positive, a value that is not finite).
bool Reflection_Intensity_Factor(const Refinement_Model::Refinement_Job& job, int phase, int pattern, int w, float d,
                                 float position, float& factor);

// Time-of-flight Lorentz factor of a reflection of d-spacing d at time of flight `position`:
// (1/2) b d^4 C(position), b = 2 sin(theta_bank) of the pattern, C the user correction.
float Tof_Lorentz_Factor(const Refinement_Model::Refinement_Job& job, int pattern, float d, float position);

// The user intensity correction C of pattern `pattern` at abscissa `position`: the table
// (Cor 1) interpolated linearly, or the polynomial (correction-function type 1); 1 when the
// pattern has neither. Beyond the last tabulated point the last interval is extrapolated.
float Intensity_Correction_Value(const Refinement_Model::Refinement_Job& job, int pattern, float position);

}  // namespace Refinement_Setup
