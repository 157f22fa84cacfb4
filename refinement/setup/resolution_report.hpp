// Instrumental peak widths from a pattern's resolution file, and its section of the listing.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The resolution section of pattern p (1-based) on the listing (unit 7). For time-of-flight
// patterns with look-up lists it also sets to 0 the analytic coefficients the lists replace.
void Write_Resolution_Report(Refinement_Model::Refinement_Job& job, int pattern);

// Instrumental widths of reflection r (1-based) of a constant-wavelength or energy-dispersive
// pattern p, for wavelength k (1 or 2), at position s with a, b, c = tan^2(theta), tan(theta),
// cos(theta) (2theta patterns) or E^2, E, 1 (energy): GGI = HG^2, CCI = HL, and for the
// asymmetric types SL_I, DL_I. The caller has cleared the reflection's widths; types without
// instrumental widths (0, 5, 6, 7) leave them so.
void Instrumental_Widths_At_Reflection(Refinement_Model::Refinement_Job& job, int pattern, int k, int reflection, float s, float a, float b, float c);

// The same for a time-of-flight pattern with look-up lists, at d-spacing d: GGI = sigma^2 and
// CCI = gamma, ALFI and BETI, and SL_I = the shift, each from its own list when it was given.
void Interpolate_Resolution_List(Refinement_Model::Refinement_Job& job, int pattern, int reflection, float d);

}  // namespace Refinement_Setup
