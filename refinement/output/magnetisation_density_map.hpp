// The magnetisation-density map of a phase after a flipping-ratio refinement: the densities of
// its orbital and multipole atoms on a grid of the cell, summed over the space-group images,
// written as <code>_dens.bin (the map viewer's stream file), <code>_dens.vts (VTK structured
// grid) and <code>_dens.pgrid (grid stream file).
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Points along a cell edge of `length` angstroms: 5 per angstrom (truncated), at least 32 and
// at most 61. Along an axis of n points the map holds the fractional positions i / n,
// i = 0 .. n - 1, with period n, in all three files.
int Density_Map_Points(float length);

// The map of phase `phase` (1-based) whose atoms are the global atoms atom_offset + 1 to
// atom_offset + nat. A file that cannot be written is said on the screen; the job goes on.
void Write_Magnetisation_Density_Map(Refinement_Model::Refinement_Job& job, int phase, int atom_offset, int nat);

}  // namespace Refinement_Output
