// The numbered table of cell transformations: 33 built in (axis permutations, primitive and
// centred cells, rhombohedral obverse and reverse, alternative hexagonal and monoclinic
// settings) and five user slots that the settings file fills.
#pragma once

namespace Calculator {

// Assigns every entry of TRANSF_MAT and TRANSF_MAT_TEXT and the five USER_MAT_TEXT texts: the
// built-in entries 1 to 33, then the identity with its placeholder text in entries 34 to 38.
// USER_MAT_count is not touched.
void DEF_TRANSFORMATION_MATRIX();

}  // namespace Calculator
