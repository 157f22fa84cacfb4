// Reports of the radiation and formula-unit state: the wavelength with the quantities derived
// from it, the incident beam, the diffractometer, the X-ray anticathode table, the modulation
// wave vector and the number of formula units. Every line goes through WRITE_INFO.
#pragma once

namespace Calculator {

// The wavelength and, by the beam given, its wave vector, neutron velocity, energy and
// temperature and X-ray energy. A quantity that cannot be formed (no wavelength) is shown as
// "not defined". Silent while ON_SCREEN is off.
void WRITE_WAVE_FEATURES();
// The diffractometer and laboratory of the settings, then the current wavelength.
void WRITE_DEVICE_FEATURES();
// The kind of incident radiation, then the wavelength block.
void WRITE_BEAM_FEATURES();
// Ka1, Ka2, mean Ka and Kb1 of the anticathodes whose write flag is set (always shown).
void WRITE_XRAYS_WAVELENGTH();
// The modulation wave vector (always shown).
void WRITE_QVEC();
// The number of formula units.
void WRITE_ZUNIT_FEATURES();

}  // namespace Calculator
