// The phase reflection file with its RF2, the magnetic structure-factor file (.mstf) and the
// listing of the crystallographic Fourier coefficients of spherical magnetic moments.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Pattern `pattern`, phase `phase` (1-based). Writes the phase's reflection file (unit 16,
// the job files' reflection output) with the observed |F|^2 that the caller has stored in BSFA
// and the calculated one of FF, merged over coinciding reflections; for pattern 1 of a phase
// with SAVE_MAG_STRF also code_phN.mstf with the magnetic structure factor kept in Mhv and its
// magnetic interaction vector. A reflection file that cannot be opened stops the run.
void Write_Magnetic_Structure_Factor_File(Refinement_Model::Refinement_Job& job, int pattern, int phase);

// The components along the unit cell axes of the Fourier coefficients R and I of the atoms of
// `phase` (atoms offset+1 .. offset+Nat) given as modulus and angles, to the listing.
void List_Magnetic_Fourier_Coefficients(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset);

}  // namespace Refinement_Output
