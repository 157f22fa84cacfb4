// Magnetic operators on Fourier coefficients, moments induced by an applied field, and the
// passage between a magnetic space group and a magnetic structure record.
#pragma once

#include <complex>
#include <optional>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Magnetic_Symmetry {

// The applied field of the last Induced_Moments_From_Susceptibility, Cartesian length equal
// to the field strength, in crystal components.
inline Vec3<float> Applied_Magnetic_Field{};

// exp(2 pi i p) R c for the moment matrix R and phase p (Inversion_Or_Phase) of the operator:
// the angle and its cosine and sine in double precision, sums and products in single.
Vec3<std::complex<float>> Apply_Magnetic_Operator_Complex(const Magnetic_Operator_Type& op,
                                                          const Vec3<std::complex<float>>& coefficient);

// The moments that a field of the given strength (Tesla) along the direction (crystal
// components) induces through each atom's susceptibility tensor Chi (11, 22, 33, 12, 13, 23):
// the tensor is first constrained to the site symmetry in the group (Tensor_Site_Constraints,
// codes 1..6 and multipliers 1 at the start, carried from atom to atom), then M = Chi H
// becomes the atom's first coefficient Rk[0] and Ik[0] becomes 0. With a unit the field and,
// per atom, the tensor, its constraints and the induced moment are listed. A zero direction
// has no field: the magnetic error pair is set and no atom is changed.
void Induced_Moments_From_Susceptibility(const LTMD_Unit_Cell::Cell_Type& cell,
                                         const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, float strength,
                                         const Vec3<float>& direction, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                                         std::optional<int> unit = std::nullopt);

// Rebuilds the structure record from the group, with k = 0 and one magnetic operator per
// operator of the group. Mode (first two characters, any case) "mc": in the magnetic cell,
// which the group must have been given (Magnetic_Cell_Given); "cc": in the crystal cell, which
// needs the parent group (number or symbol) and a transformation from it that parses; any
// other mode leaves the record at its defaults. The record is emptied first, so a refusal
// leaves it at its defaults; refusals set the magnetic error pair, which is not cleared on
// entry. Moment texts in mx,my,mz notation become u,v,w texts with the phase ", 0.0"
// ("-mx,my,mz" gives "-u,v,w, 0.0"); the operator texts are the group's.
void Magnetic_Structure_From_Group(const Magnetic_Space_Group_Type& group, std::string_view mode,
                                   Magnetic_Structure_Record& structure);

// Empties the group and puts it at its defaults (zero image, then Reset_Magnetic_Space_Group):
// the first step of building a group from a structure record, whose filling is not written
// yet. The structure and the mode are not read.
void Magnetic_Group_From_Structure(const Magnetic_Structure_Record& structure, std::string_view mode,
                                   Magnetic_Space_Group_Type& group);

}  // namespace LTMD_Magnetic_Symmetry
