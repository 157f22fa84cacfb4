// The interatomic-geometry module: the coordination table and the neighbour searches, with the
// point geometry, rotations and setting changes of the same module.
#pragma once

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/geometry/point_geometry.hpp"
#include "library/geometry/rotations.hpp"
#include "library/geometry/setting_change.hpp"

namespace LTMD_Distance_Geometry::detail {

// The common start of the searches with symmetry: clears the error pair, allocates the
// coordination table for the atoms, the group's multiplicity and dmax (max_neighb receives the
// slots per atom) and checks the atom list. The number of atoms to search, or -1 with the error
// pair set (table refused, fewer atoms held than counted, non-finite coordinates).
int Start_Search(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float dmax, int& max_neighb);

}  // namespace LTMD_Distance_Geometry::detail
