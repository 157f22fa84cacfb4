// The refinement program's own molecule record: one Z-matrix molecule of a rigid-body phase,
// with the module's error pair and the records of the molecule groups.
//
// Separate from the library's Molecule_Record: this one carries what the molecule groups of a
// Jbt 4 phase need (Z-matrix, Cartesian or fractional coordinates, the frame's orientation and
// the TLS tensors) and nothing else. All reals are single precision; m[i][j] is row i, column j.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/maths/arrays.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The module's error pair, set by the conversions and never cleared by the module: a caller
// that tests it clears it before the call.
inline constexpr std::size_t Molecule_Error_Length = 132;
void Set_Molecule_Error(Refinement_Model::Refinement_Job& job, std::string_view message);

// Frees the per-atom arrays; for n > 0 makes them anew for n atoms (blank texts, zero numbers)
// and sets Atom_Count to n. For n <= 0 Atom_Count keeps its value.
void Allocate_Molecule_Atoms(Rigid_Body_Molecule& molecule, int n);

// Every scalar field blank, zero or false, then Allocate_Molecule_Atoms(molecule, n).
void Init_Rigid_Body_Molecule(Rigid_Body_Molecule& molecule, int n);

// The molecule's listing block on an open text unit (6 when absent).
void Write_Rigid_Body_Molecule(const Rigid_Body_Molecule& molecule, std::optional<int> unit = std::nullopt);

}  // namespace Refinement_Calc
