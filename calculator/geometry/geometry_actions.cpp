#include "calculator/geometry/geometry_actions.hpp"

#include "calculator/geometry/adp_conversions.hpp"
#include "calculator/geometry/crystal_size.hpp"
#include "calculator/geometry/densities.hpp"
#include "calculator/geometry/matrix_tools.hpp"
#include "calculator/geometry/species_weight.hpp"
#include "calculator/keywords/keyword_actions.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Geometry_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)

    // (third block)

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
