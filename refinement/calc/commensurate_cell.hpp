// The commensurate cell of a phase's propagation vectors and the real moment (or displacement)
// an atom of a modulated phase takes in one cell of it. The modulated structure factors sum over
// that cell; the atom-coordinate file lists the atoms of it.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Per axis the least common multiple of the denominators of the components of the phase's first
// `count` propagation vectors. A component within the comparison tolerance of an integer, or any
// component of a vector whose magnetic flag is set, counts 1; otherwise the first q of p/q
// (p = 1..500 outer, q = 2..1000 inner) within 0.001 of |component|. A component that matches no
// fraction (only possible beyond 250) takes the denominator of its fractional part. All three
// are 1 when count <= 0 or the phase number is outside the table. A multiple beyond the integer
// range is held at its largest value and sets *too_large when given.
std::array<int, 3> Commensurate_Cell_Factors(Refinement_Model::Refinement_Job& job, int phase, int count,
                                             bool* too_large = nullptr);

// The real vector of atom `atom` (global number, 1-based) of phase `phase` under operator
// `op` in the cell translated by (t1, t2, t3): the sum over the atom's entries e of
// cos(arg) sR re + sin(arg) sR im, where sR is the entry's signed rotation of the operator in
// its displacement-matrix set, re and im are the entry's real and imaginary parts (slots
// 19 + 7(e-1) .. 24 + 7(e-1)) divided by the cell lengths a, b, c, and
// arg = 2 pi (k.t + psi + phi_e), psi the set's phase factor of the operator, phi_e the entry's
// phase (slot 25 + 7(e-1)). Zero for an atom without entries; an entry whose set, rotation code
// or vector lies outside the model's tables, and a component of a zero cell length, add nothing.
Refinement_Model::Real3 Atom_Moment_Components(Refinement_Model::Refinement_Job& job, int phase, int atom, int op,
                                               int t1, int t2, int t3);

// Number of the stored vector that an entry's signed vector number `vek` names: the number itself
// when positive, 1 for 0; a negative number names the opposite of vector |vek|, stored after the
// given ones when the phase's vectors are doubled (else the next one). Bounded to the table.
int Entry_Vector_Number(const Refinement_Model::Phase_Record& ph, int vek);

// sign(code) times reference rotation |code| (rows: components of R x); the zero matrix for
// code 0 or a code outside the table.
std::array<std::array<float, 3>, 3> Signed_Reference_Rotation(int code);

}  // namespace Refinement_Calc
