// Helpers shared by the searches of the interatomic-geometry module.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/distance_geometry_images.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Distance_Geometry::detail {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// The common start of the searches with symmetry: clears the error pair, allocates the
// coordination table for the atoms, the group's multiplicity and dmax (max_neighb receives the
// slots per atom) and checks the atom list. The number of atoms to search, or -1 with the error
// pair set (table refused, fewer atoms held than counted, non-finite coordinates).
int Start_Search(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float dmax, int& max_neighb);

// The text blank-padded or cut to n characters (a fixed-length field).
inline std::string Field(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, n));
    s.resize(n, ' ');
    return s;
}

// Display label: the first five characters of the label, a one-character label preceded by
// two blanks and one of two or three characters by one blank; always five characters.
inline std::string Display_Label(std::string_view label) {
    const std::string five = Field(label, 5);
    const std::size_t n = LTMD_Text_Utilities::Trim_Right(five).size();
    if (n == 1) return Field("  " + five, 5);
    if (n == 2 || n == 3) return Field(" " + five, 5);
    return five;
}

// Number of atoms of the list the search may read: the count, or -1 when the list holds fewer
// records than its count says.
inline int Readable_Atoms(const Site_Atom_List_Type& atoms) {
    if (atoms.N_Atoms <= 0) return 0;
    return std::size_t(atoms.N_Atoms) <= atoms.Atom.size() ? atoms.N_Atoms : -1;
}

// Operators of the group's list that the list really holds, at most `wanted`.
inline int Held_Operators(const Symmetry_Group_Type& group, int wanted) {
    if (wanted <= 0) return 0;
    return int(std::min<std::size_t>(std::size_t(wanted), group.SYMOP.size()));
}

// True, with the label of the first atom of 1..n whose coordinates are not all finite.
inline bool First_Non_Finite_Atom(const Site_Atom_List_Type& atoms, int n, std::string& label) {
    for (int i = 0; i < n; ++i)
        if (!Finite_Point(atoms.Atom[std::size_t(i)].X)) {
            label = std::string(LTMD_Text_Utilities::Trim_Right(atoms.Atom[std::size_t(i)].Label));
            return true;
        }
    return false;
}

// Images R x_j + t of atoms 1..n under operators 1..n_ops, index (j - 1) n_ops + (k - 1).
inline std::vector<Vec3<float>> Operator_Images(const Symmetry_Group_Type& group, int n_ops,
                                                const Site_Atom_List_Type& atoms, int n) {
    std::vector<Vec3<float>> images;
    images.reserve(std::size_t(n) * std::size_t(std::max(n_ops, 0)));
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n_ops; ++k)
            images.push_back(LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(k)],
                                                                                atoms.Atom[std::size_t(j)].X));
    return images;
}

// Spacings 1/a*, 1/b*, 1/c* of the lattice planes normal to the reciprocal axes.
inline Vec3<float> Plane_Spacings(const Cell_Type& cell) {
    return {1.0f / cell.RLengths[0], 1.0f / cell.RLengths[1], 1.0f / cell.RLengths[2]};
}

}  // namespace LTMD_Distance_Geometry::detail
