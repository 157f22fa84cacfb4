// Magnetic structure factors of phases whose moments are linear combinations of the basis
// vectors of an irreducible representation (Isy = -2): the refined quantities are the
// coefficients C1..C9 of the combination of each atom.
#pragma once

#include <array>

#include "refinement/calc/magnetic_options.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// F2 = Intensity_Factor x |F_perp|^2 of reflection `reflection` of `pattern` for a phase with
// Isy = -2, Mhv(1:3, reflection) = Amplitude_Factor x F, and, when derivatives are wanted, the
// derivatives of F2 times each slot's full multiplier added to DERIV (cleared by the caller).
// Slots: 1-3 x, y, z, 4 Biso, 5 Occ, 6-11 C1..C6, 12 MagPh (cycles), 13-15 C7..C9. The atom's
// Mag is its representation entry within the phase.
float Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                                int phase, int nsym, int nat, int offset, int cen,
                                                const std::array<float, 3>& h, float s2,
                                                const Magnetic_Options& options = {});

// The same F2 and Mhv for the global searches, without derivatives: the form factor of atom j
// of the phase is entry (position - reflection) x Nat + j of column 2 of VAR.
float Search_Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int position,
                                                       int reflection, int phase, int nsym, int nat, int offset,
                                                       int cen, const std::array<float, 3>& h, float s2,
                                                       const Magnetic_Options& options = {});

}  // namespace Refinement_Calc
