#include "calculator/geometry/geometry_actions.hpp"

#include "calculator/geometry/adp_conversions.hpp"
#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/centroids.hpp"
#include "calculator/geometry/connectivity.hpp"
#include "calculator/geometry/crystal_size.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/geometry/densities.hpp"
#include "calculator/geometry/distances_angles.hpp"
#include "calculator/geometry/matrix_tools.hpp"
#include "calculator/geometry/reciprocal_conversions.hpp"
#include "calculator/geometry/species_weight.hpp"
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
    ACTIONS.ATOMIC_IDENTIFICATION = ATOMIC_IDENTIFICATION;
    ACTIONS.MOLECULAR_WEIGHT = MOLECULAR_WEIGHT;
    ACTIONS.ATOMIC_DENSITY_CALCULATION = ATOMIC_DENSITY_CALCULATION;
    ACTIONS.DENSITY_CALCULATION = DENSITY_CALCULATION;
    ACTIONS.ESTIMATE_ZUNIT = ESTIMATE_ZUNIT;
    ACTIONS.GET_CRYSTAL_SIZE_MIN_MAX = GET_CRYSTAL_SIZE_MIN_MAX;
    ACTIONS.CRYSTAL_VOLUME_CALCULATION = CRYSTAL_VOLUME_CALCULATION;
    ACTIONS.MULTI_MATRIX = MULTI_MATRIX;
    ACTIONS.DIAG_MATRICE = DIAG_MATRICE;
    ACTIONS.CALC_THERM_ISO = CALC_THERM_ISO;
    ACTIONS.CALC_THERM_ANISO = CALC_THERM_ANISO;

}

}  // namespace Calculator
