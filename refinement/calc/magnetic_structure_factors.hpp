// Magnetic structure factors of phases whose moments are given as Fourier coefficients: per
// atom a complex moment R - iI (components along the unit cell axes, or a modulus and two
// angles for negative Jbt), a magnetic phase MagPh (cycles), a propagation vector Vek and a
// magnetic-matrix set Mag; per operator of the phase a signed rotation code and a phase factor.
//
// The magnetic structure-factor vector F has components along the unit cell axes, in Bohr
// magnetons times 0.26954200863838196 (half of it for the centric nuclear-and-magnetic phases);
// F2 is Intensity_Factor times the squared modulus of its part perpendicular to the scattering
// vector, and Mhv(1:3, reflection) keeps Amplitude_Factor times F.
#pragma once

#include <array>

#include "refinement/calc/magnetic_options.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// F2 of one reflection (the common argument list of the structure-factor routines), with Mhv
// written on every call and, when derivatives are wanted, dF2/dvalue times each slot's full
// multiplier added to DERIV.
float Magnetic_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                 int nsym, int nat, int offset, int cen, const std::array<float, 3>& h, float s2,
                                 const Magnetic_Options& options = {});

// The same F2 and Mhv for the global searches, with the form factor of atom j of the phase
// taken from column 2 of the pattern-point array VAR at entry (position - reflection) Nat + j;
// no derivatives.
float Search_Magnetic_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int position,
                                        int reflection, int phase, int nsym, int nat, int offset, int cen,
                                        const std::array<float, 3>& h, float s2, const Magnetic_Options& options = {});

}  // namespace Refinement_Calc
