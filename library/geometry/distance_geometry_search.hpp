// Neighbour searches with symmetry: distances and angles with standard uncertainties, the
// restraints file and CIF geometry loops, the plain distance and angle search, distance listings
// and the search of a structure expanded to P1.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/atom_lists_cell_atoms.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/crystal/unit_cell_volume.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Distance_Geometry {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Matrix_Derivative_Set;
using LTMD_Unit_Cell::Cell_Type;

// Capacities of the tables of one Write_Restraints_File call. The restraint, DFIX and AFIX
// tables keep overwriting their last line once full; the CIF tables stop growing. Either is
// reported through the error pair at the end of a call that otherwise completed.
inline constexpr int Max_Restraints = 500;
inline constexpr int Max_Angle_Restraints = 500;
inline constexpr int Max_CIF_Bonds = 1500;
inline constexpr int Max_CIF_Angles = 6000;

// Distance between two fractional points and its standard uncertainty, first-order propagation
// of the uncertainties of both points and of the six cell parameters (angles in degrees).
// derivatives are those of Cr_Orth_cel with respect to a, b, c, alpha, beta, gamma (per radian)
// in the cell's own Cartesian frame (Cell_Matrix_Derivatives with cell.Cart_Frame). Single
// precision; coincident points give a non-finite uncertainty.
void Fractional_Points_Distance_Sigma(const Cell_Type& cell, const Cell_Matrix_Derivative_Set& derivatives,
                                      const Vec3<float>& x0, const Vec3<float>& x1, const Vec3<float>& sx0,
                                      const Vec3<float>& sx1, float& d, float& sd);

// Every distance up to dmax around every atom (all operators of the group's list and every
// lattice translation) with its standard uncertainty, and every angle between two bonds of at
// most dangl (when dangl > 0.001), with theirs. The uncertainties of an image's coordinates are
// its atom's carried through the operator's rotation, and an atom's coordinates count at both
// ends of a distance between two of its images (the central atom included). Fills Coordination_Table (all fields; whole
// lattice translations), slots ordered by partner atom, operator and translation. Writes, each
// when asked:
//  - the listing on listing_unit (when given and > 0);
//  - the restraints file on restraints_unit: the distinct distance restraints, DFIX and AFIX
//    lines and the angle help block, in the file `file_name` (trailing blanks removed) or
//    "LTMD_Restraints.trcf"; the file is written whole, replacing an earlier one only when the
//    call completes;
//  - the CIF cell and symmetry block and the _geom_bond and _geom_angle loops on cif_unit, which
//    the caller has opened.
// Clears the error pair on entry. Failures: more neighbours around one atom than the table has
// slots (" => Too many distances around atom: " and the display label; the call stops, the
// restraints file is not written, the CIF unit keeps its header), a restraints file that cannot
// be opened, an atom list shorter than its count or with non-finite coordinates, and full tables.
void Write_Restraints_File(float dmax, float dangl, const Cell_Type& cell, const Symmetry_Group_Type& group,
                           const Site_Atom_List_Type& atoms, std::optional<int> listing_unit = std::nullopt,
                           std::optional<int> restraints_unit = std::nullopt,
                           std::optional<int> cif_unit = std::nullopt,
                           std::optional<std::string_view> file_name = std::nullopt);

// Every image of every atom within 0.001..dmax of every atom (the reduced operators, with their
// inverted copies when the group is centrosymmetric, centric code 2 or 0, each with every
// centring vector, and every lattice translation). Fills Coordination_Table with distances, neighbour numbers and translations
// (centring vector included); N_SYMOP and DIST_SIG stay 0.
// With unit given and > 0 lists the distances and the angles between neighbours within dangl
// (when dangl > 0.001). Clears the error pair on entry; too many neighbours around one atom
// stop the search with " => Too many distances around atom: " and the atom's label5.
void Search_Distances_And_Angles(float dmax, float dangl, const Cell_Type& cell, const Symmetry_Group_Type& group,
                                 const Site_Atom_List_Type& atoms, std::optional<int> unit = std::nullopt);

// The search of Search_Distances_And_Angles as a listing on unit only, each distance line with
// the translation of the neighbour before its coordinates; no table, no angles, no error pair.
void List_Distances_With_Symmetry(int unit, float dmax, const Cell_Type& cell, const Symmetry_Group_Type& group,
                                  const Site_Atom_List_Type& atoms);

// Neighbours within 0.001..dmax of every atom of a structure expanded to P1 (lattice translations
// and the group's centring vectors, no operators). Writes the
// neighbour count, index, distance and translation of each neighbour into p1_atoms, and the
// distinct bond distances by species pair (Num_Distances, Distance_List, Distance_Species);
// lists them, with the neighbouring matrix, when unit is given and > 0. The caller allocates
// p1_atoms (Allocate_Atoms_In_Cell). Clears the error pair on entry; more than
// Neighbour_Capacity(dmax) neighbours around one atom set "Too many connected atoms! in sub.
// P1_dist"; arrays of p1_atoms too small for the atoms, their neighbours or the distinct bonds
// are reported as well; nothing is written beyond them.
void P1_dist(float dmax, const Cell_Type& cell, const Symmetry_Group_Type& group,
             LTMD_Atom_Lists::Atoms_In_Cell_Type& p1_atoms, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Distance_Geometry
