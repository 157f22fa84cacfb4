// Group of a propagation vector: helpers shared by the construction and the report.
#pragma once

#include <string_view>

#include "library/propagation_vectors/kvector_group.hpp"

namespace LTMD_Propagation_Vectors::kvector_detail {

// The first non-blank character of the lattice text, upper case; a blank for an empty text.
char Lattice_Letter(std::string_view lattice);
// k R: the row vector k times the integer rotation.
Vec3<float> Times_Rotation(const Vec3<float>& k, const LTMD::Mat3<int>& r);
// The last operator number visited: N (acentric) or 2N, within the operator list.
int Visited_Operators(const Symmetry_Group_Type& G);

}  // namespace LTMD_Propagation_Vectors::kvector_detail
