// Reflection preparation of the constant-wavelength pseudo-Voigt calculation modes (10 and
// above): Reflection_Profile_Terms_CW, declared with the other cycle routines in
// cycle_routines.hpp. This header adds what the point routine and the tests read of a
// prepared reflection.
#pragma once

#include <array>

#include "refinement/cycle/cycle_routines.hpp"

namespace Refinement_Cycle {

// A packed reflection code split into its parts: phase 1 .. 16, wavelength index 1 or 2 and
// the integer indices.
struct Packed_Reflection {
    int Phase = 0;
    int Wavelength = 1;
    int h = 0, k = 0, l = 0;
};
Packed_Reflection Decode_Reflection_Code(int code);

// The intensity factor of phase kinds that this build has no structure-factor routine for
// (Jbt 6, -6, -4, 11 .. 14): no intensity.
inline constexpr float Unlisted_Phase_Intensity = 0.0f;

}  // namespace Refinement_Cycle
