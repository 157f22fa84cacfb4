// The multiplicity of a site under the current space group.
#pragma once

#include <array>

namespace Calculator {

// Number of distinct positions in the cell that the current space group makes from the
// fractional position, lattice centring included. The comparison tolerance is the library
// default on return.
void GET_SITE_MULTIPLICITY(const std::array<float, 3>& position, int& multiplicity);

}  // namespace Calculator
