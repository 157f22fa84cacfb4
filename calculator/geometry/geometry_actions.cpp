#include "calculator/geometry/geometry_actions.hpp"

#include "calculator/geometry/connectivity.hpp"
#include "calculator/keywords/keyword_actions.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Geometry_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)
    ACTIONS.CALCUL_CONNECTIVITY_ATOM = CALCUL_CONNECTIVITY_ATOM;

    // (third block)

    // (fourth block)

}

}  // namespace Calculator
