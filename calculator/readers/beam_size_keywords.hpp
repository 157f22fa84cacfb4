// Input-data keywords: the wavelength (WAVE), the beam type (BEAM) and the crystal size
// (SIZE), and the lock of a wavelength to a laboratory anticathode line (INCIDENT_BEAM).
#pragma once

#include <string_view>

namespace Calculator {

// A wavelength in angstrom, or under an X-ray beam an anticathode name (X_MO, XCU ...).
void LMK_WAVE(std::string_view READ_LINE);
// X..., NEUT... or ELEC... (neutrons and electrons may be followed by the wavelength).
void LMK_BEAM(std::string_view READ_LINE);
// The three crystal dimensions in mm, kept in ascending order (SIZE(3) the largest).
void LMK_SIZE(std::string_view READ_LINE);

// Declares the beam to be X-rays and, when the wavelength lies within LOCK_wave_value of the
// K-alpha-1 line of an anticathode (Ag, Mo, Cu, Ni, Co, Fe, Cr, the first in this order),
// sets it to that line and selects that anticathode.
void INCIDENT_BEAM();

}  // namespace Calculator
