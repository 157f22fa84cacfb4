// Atom and point lists carried into another setting of their space group.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/atom_lists_positions.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/geometry/point_geometry.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Distance_Geometry {

// The atoms of the conventional cell: per independent atom its labels and all its positions in
// the cell (as LTMD_Atom_Lists::Build_Equivalent_Positions_List builds them).
using Cell_Atoms_List_Type = LTMD_Atom_Lists::Equivalent_Positions_List_Type;

inline constexpr const char* Setting_Debug_File = "similar_debug.lis";

// The new coordinates of a point x of the old cell are M^-1 (x - t0), where M has the new basis
// vectors as its columns in the old basis: M = P when code begins with "it" or "IT" (exactly
// these), M = P^T otherwise. The group must already describe the new setting.
//
// Every position of every atom, with the copies that old lattice translations bring into the new
// cell when |det M| > 1.0001, is carried into the new cell; an atom whose points fall into several
// orbits of the group becomes one atom per orbit, labelled with the atom's name (its first label
// up to the first "_", 12 characters at most) and then that name followed by a, b, ... z, aa,
// ab, ... zz, aaa, ... (every atom a label of its own).
// Each atom's multiplicity is the number of its positions under the group's operators (modulo
// whole cell translations) and its occupancy that number over the general multiplicity.
//
// Failures set the error pair and leave atoms empty: a singular M ("Inversion Matrix Failed on:
// Change_Setting_SG"), working lists that cannot be obtained or would be of no size (" Error
// allocating PL for <n> values"), and points or atoms beyond the working lists' capacity. The
// pair is not cleared on entry. With debug (its value is not read) the listing similar_debug.lis
// is written in the current directory, whole, replacing an earlier one.
void Change_Setting_SG(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                       const Cell_Atoms_List_Type& cell_atoms, const Mat3<float>& P, const Vec3<float>& t0,
                       LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::optional<std::string_view> code = std::nullopt,
                       std::optional<bool> debug = std::nullopt);

// Every point of points_in and its copies under whole old-lattice translations in the new cell
// (rows of P the new basis vectors, x' = (P^T)^-1 (x - t0)), reduced into the cell, each stored
// once, named "<name>_<n>" with n counting over the whole output list, in as many digits as it
// takes (names cut to 12 characters). Writes Num_Points, names and coordinates of points_out, whose arrays the caller
// allocates; Point_Integers is left alone. ifail: 0 on success; 1 for a singular P (points_out
// untouched); 2 when points_out cannot hold every point (the error pair is set and the points that
// fit are kept).
void Points_Into_New_Cell(const Mat3<float>& P, const Vec3<float>& t0, const Named_Point_List_Type& points_in,
                          Named_Point_List_Type& points_out, int& ifail);

// Point_Integers becomes the orbit class of each point under the group (1, 2, ... in order of
// first appearance; points equal modulo the group's lattice are of one orbit); every class of the
// allocated extent is cleared first.
void Set_Point_Orbit_Classes(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                             Named_Point_List_Type& points);

}  // namespace LTMD_Distance_Geometry
