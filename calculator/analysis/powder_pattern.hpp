// The simulated constant-wavelength powder pattern: pseudo-Voigt peaks on the Caglioti width,
// optionally widened by a particle-size Lorentzian, written as an XY file and a PRF file; and
// the profile routines around it (Lorentz-polarisation factor, width decomposition).
#pragma once

#include <span>
#include <string_view>

#include "library/crystal/reflections_records.hpp"

namespace Calculator {

// Lorentz-polarisation factor at 2theta (degrees): "X..." (upper case) for X-rays with the
// monochromator term 0.79, any other text for neutrons.
float CALCUL_LP(std::string_view INPUT_STRING, float two_theta);

// Total width H and Lorentzian fraction ETA of the pseudo-Voigt that stands for a Voigt profile
// of Gaussian width HG and Lorentzian width HL.
void CALCUL_H_ETA(float HG, float HL, float& H, float& ETA);

// The inverse of CALCUL_H_ETA: the Gaussian and Lorentzian widths of total width H and fraction ETA.
void CALCUL_HGHL(float H, float ETA, float& HG, float& HL);

// The instrumental width and fraction at 2theta widened by the particle-size Lorentzian of
// KEYWORD_FLAGS.PARTICLE_SIZE at the current wavelength.
void CALCUL_NEW_PROFILE(float fwhm_inst, float eta_inst, float& new_fwhm, float& new_eta, float two_theta);

// The pattern of the reflections (2theta bragg[j], intensity ii[j]) from 2theta xmin to xmax:
// "x..." (lower case) takes the X-ray settings, any other text the neutron ones. Writes the XY
// and PRF files and reports them; a resolution function whose width is not a real number at some
// point of the grid is reported and no file is written.
void CREATE_DIFFRACTION_PATTERN(std::string_view INPUT_STRING, float wavelength, float xmin, float xmax,
                                const LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type& list, std::span<const float> bragg,
                                std::span<const float> ii);

}  // namespace Calculator
