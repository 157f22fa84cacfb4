// The atom-coordinate file of a phase (<code><phase>.atm) and the two services of modulated and
// magnetic phases it needs: the factors of the commensurate supercell of the propagation
// vectors, and the displacement an atom takes in a given cell of that supercell.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"

namespace Refinement_Output {

// Per axis the least common multiple of the denominators of the first vectors components of the
// phase's propagation vectors (a component within the comparison tolerance of an integer, or a
// vector whose moment flag is set, counts 1; otherwise the first l of k/l, k = 1..500 and
// l = 2..1000, within 0.001 of |component|). All 1 when vectors <= 0.
std::array<int, 3> Commensurate_Supercell_Factors(int phase, int vectors);

// The displacement of atom `atom` (global number) of a modulated phase in the cell translated
// by (i1, i2, i3), under operator `op` of the phase: the sum over the atom's displacement waves
// of (real part cos 2 pi psi + imaginary part sin 2 pi psi), each part rotated by the wave's
// displacement matrix of the operator (a signed reference rotation) and divided by the cell
// lengths, psi = k . (i1, i2, i3) + the wave's phase. Zero for an atom without waves.
Refinement_Model::Real3 Atom_Moment_Components(int phase, int atom, int op, int i1, int i2, int i3);

}  // namespace Refinement_Output
