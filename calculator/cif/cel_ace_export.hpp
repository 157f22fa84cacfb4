// The current structure exported as a PowderCELL cell file (.CEL) and a CaRIne cell file (.ACE),
// and the simulated powder pattern of the current structure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"

namespace Calculator {

// The PowderCELL file <structure file stem>_cif.CEL (_ins.CEL, _rcf.CEL): the cell, the atoms
// with their atomic numbers, occupancies and the space-group number. Named in CEL_FILE_NAME.
// Without a structure file read in this run it says so and writes nothing.
void CREATE_CEL_FROM_CIF();

// The CaRIne file <structure file stem>_cif.ACE (_ins.ACE, _rcf.ACE): "Cell Standard ASCII
// File" version 1, tab-separated, in ISO 8859-1. Named in ACE_FILE_NAME.
void CREATE_ACE_FROM_CIF();

// The powder pattern of the current structure over the 2theta range of the pattern settings of
// the beam pdp_beam, at the wavelength pdp_wave: sets the reflection-generation state as GEN_HKL
// with a 2theta range, OUT and PATTERN would, and runs the generation (the reflection-list
// command when it is installed, Simulate_Powder_Pattern otherwise).
void CREATE_PAT_PRF();

// The pattern of a structure file's pattern request while the reflection-list command is not
// installed: the unique reflections of the 2theta range (GEN_HKL_MIN, GEN_HKL_MAX) of the
// current cell and group, their powder structure factors for BEAM_TYPE at the current
// wavelength, intensities scale x multiplicity x Lp x |F|^2 (scale 1e-5 for X-rays, 0.1 for
// neutrons, none computed for electrons), the table with GEN_HKL_OUT, then the pattern files.
void Simulate_Powder_Pattern();

// One reflection of a simulated pattern: its 2theta (degrees), intensity and indices.
struct Peak_Line {
    float two_theta = 0.0f;
    float intensity = 0.0f;
    LTMD::Vec3<int> hkl{};
};

// The Lorentz-polarisation factor (1 + K 0.79 cos^2 2theta) / (2 sin^2 theta cos theta), K = 1
// for X-rays (monochromator term 0.79), K = 0 for neutrons.
float Lorentz_Polarisation(bool xrays, float two_theta);

// The simulated pattern of the peaks from xmin to xmax (degrees 2theta) with the profile and
// pattern settings of the beam: pseudo-Voigt peaks of Caglioti width, scaled, on a flat
// background, written as <structure stem>_pat.XY and <structure stem>_vernadin.PRF (the CIF,
// else the SHELX file read; vernadin_pat.xy and vernadin_pat.prf without one).
void Write_Powder_Pattern(bool xrays, float wavelength, float xmin, float xmax, const std::vector<Peak_Line>& peaks);

// The name of an export file: the structure file read first among CIF, SHELX and control
// file (in that order), less the extension of its last component, then "_cif", "_ins" or
// "_rcf" and the given ending (".CEL", ".ACE"). False when no structure file was read.
bool Export_File_Name(std::string_view ending, std::string& name);

}  // namespace Calculator
