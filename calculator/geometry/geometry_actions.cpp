#include "calculator/geometry/geometry_actions.hpp"

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/centroids.hpp"
#include "calculator/geometry/connectivity.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/geometry/distances_angles.hpp"
#include "calculator/geometry/reciprocal_conversions.hpp"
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
    ACTIONS.CALCUL_CONNECTIVITY_ATOM = CALCUL_CONNECTIVITY_ATOM;

    // (third block)
    ACTIONS.X_SPACE_CALCULATION = X_SPACE_CALCULATION;
    ACTIONS.VOLUME_CALCULATION = VOLUME_CALCULATION;
    ACTIONS.WRITE_UB_MATRIX = WRITE_UB_MATRIX;
    ACTIONS.CALCUL_DHKL = CALCUL_DHKL;

    // (fourth block)

}

}  // namespace Calculator
