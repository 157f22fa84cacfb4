// Molecules and molecular crystals turned into ordinary atom lists.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// The atoms of one molecule, their coordinates converted on a private copy into the form
// of the code's first non-blank character (fractional when the code is absent): "C", "F", "S"
// or "Z" exactly; any other letter, or a molecule whose Coordinate_Type is none of the four,
// keeps the molecule's coordinates. Conversions from or to fractional coordinates need the
// cell ("You need the Cell_Type on this routine"); Z from C or S uses it when given. Each atom
// gets the molecule's label, species (scattering symbol) and the chemical symbol made from it,
// Atom_Z, coordinates, occupancy and Biso with their codes, multiplicity 1; the rest keeps
// the defaults of Set_Atom_Defaults. The molecule is not changed. The error pair is cleared
// on entry; after a failure the list is empty and the pair says why. A molecule without atoms
// gives an empty list and no error.
void Molecule_to_Atom_List(const Molecule_Record& molecule, LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                           std::optional<std::string_view> code = std::nullopt,
                           const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt);

// The free atoms of the crystal, then the atoms of every molecule placed in it (In_Crystal
// true, at least one atom) in fractional coordinates of the crystal's cell, molecule by
// molecule in their order. The error pair is cleared on entry. A molecule that fails stops
// the work: the list then holds, and counts, the atoms built before it, and the pair says why.
void Molecular_Crystal_to_Atom_List(const Molecular_Crystal_Record& crystal,
                                    LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

}  // namespace LTMD_Molecules
