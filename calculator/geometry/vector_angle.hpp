// DIR_ANG and REC_ANG: the lengths of two lattice vectors and the angle between them.
#pragma once

#include <string_view>

namespace Calculator {

// INPUT_STRING "direct": the stored DIR_ANG pairs (components along a, b, c, lengths in A);
// "reciprocal": the stored REC_ANG pairs (along a*, b*, c*, lengths in A-1). Uses the cell
// matrices the cell calculation left; a pair with a vector of no length gets a message instead
// of an angle.
void CALCUL_VECTOR_ANGLE(std::string_view INPUT_STRING);

}  // namespace Calculator
