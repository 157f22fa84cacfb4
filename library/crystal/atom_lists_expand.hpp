// Atom lists expanded into the unit cell, and atoms merged with density peaks.
#pragma once

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Atom_Lists {

// C becomes one record per distinct image, in [0, 1), of every active atom of A: the atom
// itself first (its label and multiplicity kept), then its images labelled "<label>_2", ...
// with multiplicity 1. An image reached by several operators is listed once with the
// occupancy summed over them. full_set chooses the operators: the full set (the group's
// multiplicity), or the primitive part (the reduced set, twice that for a centrosymmetric
// group, wherever its centre lies).
void Expand_Atoms_To_Unit_Cell(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                               const Site_Atom_List_Type& a, Site_Atom_List_Type& c, bool full_set);

// B becomes the atoms of A that lie within 0.25 angstrom of a symmetry image of a peak, taken
// at its nearest lattice image so across a cell face too (their chemical symbol replaced by
// the peak number), then the other atoms, then the peaks that no
// atom holds as pseudo-atoms "Pk_<n>" (n their place in B) with chemical symbol "**",
// occupancy the peak's value and the site multiplicity of the peak. peaks holds one column per
// peak: rows 0-2 the fractional coordinates, row 3 the value. Only the peaks the array holds
// are taken; a count beyond them is reported through the error pair.
void Combine_Atoms_With_Peaks(const LTMD_Unit_Cell::Cell_Type& cell, const Site_Atom_List_Type& a, int n_peaks,
                              const LTMD::Matrix<float>& peaks,
                              const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, Site_Atom_List_Type& b);

namespace detail {
// Number of operators of the full set or of the primitive part, bounded by those the group holds.
int operators_used(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, bool full_set);
// Each coordinate x becomes (x + 10) minus its integer part.
Vec3<float> wrapped(const Vec3<float>& x);
// q - p taken to the nearest lattice image: each component less its nearest integer.
Vec3<float> nearest_image_difference(const Vec3<float>& q, const Vec3<float>& p);
// label without trailing blanks, "_" and the number, cut to the 20 characters of a label.
std::string numbered_label(std::string_view label, int number);
// The atoms a list both counts and holds.
std::size_t atoms_held(const Site_Atom_List_Type& list);
}  // namespace detail

}  // namespace LTMD_Atom_Lists
