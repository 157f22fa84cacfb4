// The coordination table: the neighbours of every atom that the last search found.
#pragma once

#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Distance_Geometry {

using LTMD::Vec3;

// Neighbours of the atoms of one atom list. Row i (0-based) belongs to atom i + 1 of the list;
// slot n (0-based) of a row is its (n + 1)-th neighbour in the order the search found them.
// The per-slot tables are NAT_TABLE x MAX_NEIGHB matrices indexed (atom, slot), slots running
// fastest in memory. Values keep the numbers users see: N_COOATM holds the 1-based number of the
// neighbour atom in the list, N_SYMOP the 1-based number of the operator in the group's
// operator list (0 when the filling search does not record it). An empty vector or matrix is an
// unallocated one.
struct Coordination_Table_Type {
    int NAT_TABLE = 0;   // atom count the table was sized for, as passed (0 when empty)
    int MAX_NEIGHB = 0;  // neighbour slots per atom
    std::vector<int> COORD_NUM;                 // neighbours found per atom
    LTMD::Matrix<int> N_COOATM;                 // neighbour atom number, 1-based
    LTMD::Matrix<int> N_SYMOP;                  // operator number, 1-based; 0 when not recorded
    LTMD::Matrix<float> DIST;                   // angstrom
    LTMD::Matrix<float> DIST_SIG;               // standard uncertainty of DIST; 0 when not computed
    LTMD::Matrix<Vec3<float>> NEIGHB_TRANSL;    // translation added to the operator image
};

// The module's one table; every search replaces its contents. Each thread has its own.
inline thread_local Coordination_Table_Type Coordination_Table;

// Sizes the table for n_atoms atoms with max(n_atoms x multiplicity, trunc((dmax/0.4)^3)) slots
// each (computed in single precision), every element zero, and returns the slot count. Negative
// counts give empty arrays (NAT_TABLE keeps the value passed). A size that cannot be held or
// obtained leaves the table empty (counts 0), sets the error pair and returns 0.
void Allocate_Coordination_Table(int n_atoms, int multiplicity, float dmax, int& max_neighb);

// Releases every array; NAT_TABLE and MAX_NEIGHB become 0.
void Free_Coordination_Table();

// Finds, for every atom of the list, every image of every atom (all operators of the group's
// list, centring copies included, and every whole lattice translation) within 0.001..dmax angstrom and records distance, neighbour number, operator number and lattice
// translation; DIST_SIG is left as it was. Slots are ordered by neighbour atom, operator, then
// translation. The table must have been allocated for the atom list. list_size is the room of
// the accepted-image list of one neighbour atom (its own position included). Clears the error
// pair on entry; a table too small for the list, a row needing more than MAX_NEIGHB slots or
// more than list_size accepted positions stops the fill with a message (earlier rows stay).
void Fill_Coordination_Table(int list_size, float dmax, const LTMD_Unit_Cell::Cell_Type& cell,
                             const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                             const LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

// After atom n (1-based) has moved to its new position in atoms: searches again its own row and
// the rows of every atom that was its neighbour before or is one now, as the fill does, each
// rewritten slot with the lattice translation of its new image. Other rows are not rewritten. Capacity failures as in the fill.
void Update_Coordination_Table_For_Atom(int n, int list_size, float dmax, const LTMD_Unit_Cell::Cell_Type& cell,
                                        const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                        const LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

}  // namespace LTMD_Distance_Geometry
