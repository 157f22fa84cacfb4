// The numbered table of transformation matrices, each beside its inverse.
#pragma once

namespace Calculator {

// Lists entries 1 to 33 + USER_MAT_count of TRANSF_MAT with their texts, inverses and
// determinants; MAT and its inverses are left holding the last entry listed.
void WRITE_LIST_MATRICE();

}  // namespace Calculator
