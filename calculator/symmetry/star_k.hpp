// The star of the modulation vector: the vector times the rotation of every operator of the
// operator list, each vector listed once.
#pragma once

namespace Calculator {

void STAR_K();

}  // namespace Calculator
