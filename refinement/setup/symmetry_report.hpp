// The symmetry a phase is refined with, as the run-conditions report lists it.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Writes the operators phase p (1-based) is refined with to a text unit (7 the listing, 3 the
// symmetry file): those read from the control file (Isy not 0) or the reduced operators of the
// phase's space group, each with its table number, symmetry-element symbol, rotation and
// translation; then the moment and displacement matrices of magnetic and modulated phases, or
// the basis vectors of their representations (Isy = -2), and the centrosymmetry of the magnetic
// structure. With operators from the space group it sets Laue and Cen of the phase; in both
// cases the library's hexagonal-axes switch follows the tables used. An illegal space-group
// symbol stops the program.
void Write_Symmetry_Operators_Report(Refinement_Model::Refinement_Job& job, int phase, int unit);

// Texts of signed rotation index r (1..24 and 25..36 the proper rotations of m-3m and 6/mmm,
// negative: the same times the inversion), in the widths the report prints them: the
// symmetry-element symbol (14), the rotation part (14, cubic ones right-aligned), and the
// moment (M) or displacement (D) matrix (19 on hexagonal axes, 13 otherwise).
std::string Operator_Element_Symbol(int r);
std::string Operator_Rotation_Text(int r);
std::string Operator_Matrix_Text(int r, char letter);

}  // namespace Refinement_Setup
