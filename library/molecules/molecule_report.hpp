// Reports of free atoms, molecules and molecular crystals on an output unit.
#pragma once

#include <optional>
#include <span>

#include "library/crystal/atom_lists_records.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// The first n atoms: heading, then one line per atom with the label from column 5, the
// chemical symbol from column 16 and x, y, z, occupancy, Biso (5F11.4) from column 21. A label
// longer than 10 characters widens its column to one more than its length, and the symbol, the
// numbers and the heading move along. n is bounded by the atoms the array holds.
void Write_Free_Atoms_Report(std::span<const LTMD_Atom_Lists::Site_Atom_Type> atoms, int n,
                             std::optional<int> unit = std::nullopt);

// Name, coordinate type, atom count, the placement block (centre, angles, T, L, S tensors)
// when In_Crystal, the atom table (from column 29, the label column 6 wide or as wide as the
// longest label; Biso, occupancy and codes only when In_Crystal), the geometric centre of a Cartesian or fractional molecule (atoms of species
// "ZE" in a crystal, "DU" otherwise, left out of the sum but counted) and the orientation
// matrix as stored. Rows are bounded by the per-atom arrays the record holds.
void Write_Molecule_Report(const Molecule_Record& molecule, std::optional<int> unit = std::nullopt);

// Heading, the cell and space-group reports, the free atoms (when there are any) and every
// molecule, the counts bounded by the arrays the crystal holds.
void Write_Molecular_Crystal_Report(const Molecular_Crystal_Record& crystal, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Molecules
