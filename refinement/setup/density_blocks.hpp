// What the atom report lists about the scattering-density model of an atom that does not
// scatter as a free atom: symmetry-adapted harmonics, a multipole development or one orbital,
// with its radial model and local axes.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The harmonic block of atom i (1-based slot of the shared atom table) of type "SASH": kind,
// number of coefficients, matrix to local Cartesian axes and the indices, from the harmonic
// record of the atom's species. Listing (unit 7); nothing for an atom of another type.
void Write_Harmonic_Block(const Refinement_Model::Refinement_Job& job, int i);

// The scattering-density block of atom i of type "MULT", "DIPO", "QUAD", "HXAP" or "DISP": the
// meaning of its coefficients, its radial model and how its local frame is defined, from the
// orbital record of its species. Listing (unit 7); nothing for an atom of another type.
void Write_Scattering_Density_Block(const Refinement_Model::Refinement_Job& job, int i);

// Both blocks for atom i of phase p, whichever its type calls for: the form the atom report
// calls under an atom's form-factor lines (Atom_Density_Block_Report).
void Write_Atom_Density_Blocks(Refinement_Model::Refinement_Job& job, int p, int i);

}  // namespace Refinement_Setup
