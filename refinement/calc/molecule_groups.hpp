// Positions of the atoms of the molecule (option 4) groups of a rigid-body phase: each group's
// Z-matrix, origin and orientation angles are read from its atoms' parameters and turned into
// Cartesian offsets, spherical internal coordinates and fractional x, y, z.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// For every molecule group of the phase (1-based), after the phase's group set-up: fills the
// group's record of Group_Molecules from the atom parameters (first atom: X0 Y0 Z0 in P12-P14,
// THETA P7, PHI P8, CHI P15, radians; every atom: dist, bond and torsion angles in P9-P11,
// radians, and its connectivity N1 N2 N3 in P6-P8), converts a copy to Cartesian and to
// fractional coordinates, and writes x, y, z (P1-P3), Cartesian_Offset and Internal_R,
// Internal_Theta, Internal_Phi of the group's atoms. In cycle 1 the molecule is listed three
// times (Z-matrix, Cartesian, fractional) on the listing file. A Z-matrix that cannot be placed
// (a reference outside the group, coincident or collinear reference atoms) leaves the group's
// atoms where they were and is reported on the screen and in the listing, once until the group
// places again. A group whose atom count changed gets its record made anew.
void Set_Molecule_Group_Positions(Refinement_Model::Refinement_Job& job, int phase);

}  // namespace Refinement_Calc
