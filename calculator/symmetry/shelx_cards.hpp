// The symmetry of the current space group as the SHELX instruction file wants it: one LATT
// card and one SYMM card per operator that SHELX does not add by itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

void WRITE_SHELX_SYMM_CARD();
// The SHELX lattice number: 1 P, 2 I, 3 R, 4 F, 5 A, 6 B, 7 C; positive only for a group whose
// inversion centre lies at the origin (centric code 2), where SHELX adds -x,-y,-z to the SYMM
// operators; negative for an acentric group and for one whose centre lies elsewhere (centric
// code 0), whose SYMM cards then carry the inverted operators themselves. 0 for a lattice
// letter it does not know.
int SHELX_LATTICE_NUMBER(std::string_view lattice_letter, int centric_code);
// The operators of the SYMM cards of a group, in the record's order, without trailing blanks:
// every operator of the primitive part of the group but the identity. SHELX adds the centring
// translations of the LATT number and, for a positive one, the inversion at the origin, so a
// group with its centre at the origin (or none) gives its reduced operators after the first,
// and one whose centre lies off the origin also their inverted copies.
std::vector<std::string> SHELX_SYMM_OPERATORS(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group);

}  // namespace Calculator
