// The anticathode of the wavelength in force: every wavelength that comes in (a keyword, a
// structure, cell or reflection file) selects its anode line, so that the absorption and the
// other anode-dependent results are those of this wavelength, never of an earlier one.
#pragma once

namespace Calculator {

// Under an X-ray beam, selects the anticathode of X_TARGET whose K-alpha1 line lies within
// LOCK_wave_value of the current wavelength, or none (ANTICATHODE_SELECTED is lowered, so that
// the absorption report says the wavelength is not tabulated); the wavelength is kept as it is.
// Under a neutron or electron beam nothing changes.
void Select_Anticathode_Of_Wavelength();

}  // namespace Calculator
