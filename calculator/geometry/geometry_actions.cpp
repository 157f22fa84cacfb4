#include "calculator/geometry/geometry_actions.hpp"

#include "calculator/geometry/centroids.hpp"
#include "calculator/geometry/distances_angles.hpp"
#include "calculator/geometry/vector_angle.hpp"
#include "calculator/keywords/keyword_actions.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Geometry_Actions() {
    // -- one block per group of routines --
    // (first block)
    ACTIONS.CALCUL_DISTANCES = CALCUL_DISTANCES;
    ACTIONS.CALCUL_ANGLES = CALCUL_ANGLES;
    ACTIONS.CALCUL_VECTOR_ANGLE = CALCUL_VECTOR_ANGLE;
    ACTIONS.CALCUL_BARYCENTRE = CALCUL_BARYCENTRE;

    // (second block)

    // (third block)

    // (fourth block)

}

}  // namespace Calculator
