// Conversions between reciprocal-space measures: the tables of the STL, D_HKL, D_STAR, Q_HKL,
// THETA and 2THETA keywords.
#pragma once

#include <string_view>

namespace Calculator {

// Prints, for each stored value of the kind ("STL", "DHKL", "DSTAR", "QHKL", "THETA" or
// "2THETA"), the same position in the other measures; with a wavelength, theta and 2theta too.
// Any other kind prints nothing.
void X_SPACE_CALCULATION(std::string_view kind);

}  // namespace Calculator
