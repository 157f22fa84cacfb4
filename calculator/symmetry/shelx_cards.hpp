// The symmetry of the current space group as the SHELX instruction file wants it: one LATT
// card and one SYMM card per operator of the reduced set after the first.
#pragma once

#include <string_view>

namespace Calculator {

void WRITE_SHELX_SYMM_CARD();
// The SHELX lattice number: 1 P, 2 I, 3 R, 4 F, 5 A, 6 B, 7 C, negative for an acentric group
// (centric code 1); 0 for a lattice letter it does not know.
int SHELX_LATTICE_NUMBER(std::string_view lattice_letter, int centric_code);

}  // namespace Calculator
