// Equivalent positions of the atoms of a list in the cell, with their listings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_cell_atoms.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Atom_Lists {

// Room for the positions of one atom in Build_Equivalent_Positions_List.
inline constexpr int Max_Equivalent_Positions = 192;

// The distinct positions of one atom; position k (0-based) is labelled "<label>_<k+1>".
struct Equivalent_Positions_Type {
    int N_Positions = 0;
    std::string Chem_Symbol;          // 2 characters
    std::vector<std::string> Labels;  // 20 characters each
    std::vector<Vec3<float>> Xyz;     // fractional coordinates
};

struct Equivalent_Positions_List_Type {
    int N_Atoms = 0;
    std::vector<Equivalent_Positions_Type> Sites;  // one per atom of the source list
};

// Writes the positions of every atom of the list, atom after atom, into entries 0.. of
// cell_atoms (labels, coordinates, charges, moments) for the conventional cell (the full
// operator set, positions equal modulo integer translations) or a primitive cell (the reduced
// set, doubled for a centrosymmetric group; positions equal modulo the group's
// lattice), sets each atom's Multiplicity to its number of positions and N_Atoms to the
// entries written. The first position is the atom's X as stored, the others lie in [0, 1).
// With listing the positions are listed on unit. Entries beyond the arrays of cell_atoms are
// not written; such an overrun is reported through the error pair.
void Fill_Atoms_In_Cell(int unit, bool listing, bool conventional,
                        const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, Site_Atom_List_Type& list,
                        Atoms_In_Cell_Type& cell_atoms);

// positions becomes one element per atom of the list: its chemical symbol and its distinct
// positions in [0, 1) under the full operator set (images closer than 0.002 in summed
// coordinates, each taken to the nearest lattice image, are one position). With unit the positions are listed with their Cartesian
// coordinates. At most 192 positions are kept per atom; more are reported through the error
// pair.
void Build_Equivalent_Positions_List(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                     const LTMD_Unit_Cell::Cell_Type& cell, const Site_Atom_List_Type& list,
                                     Equivalent_Positions_List_Type& positions, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Atom_Lists
