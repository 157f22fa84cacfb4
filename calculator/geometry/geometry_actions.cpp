/*
 * Fills the geometry entries of the shared ACTIONS table, through which other code can call these
 * routines without including their headers. It has to run before a caller relies on one of those
 * entries. The assignments do not depend on each other, and running them again stores the same
 * routines.
 */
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
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Geometry_Actions() {
    // -- one block per group of routines --
    // (first block)
    Shared_State().ACTIONS.CALCUL_DISTANCES = CALCUL_DISTANCES;
    // Takes no arguments: the angles to compute are read from the keyword flags when the entry is
    // called.
    Shared_State().ACTIONS.CALCUL_ANGLES = CALCUL_ANGLES;
    Shared_State().ACTIONS.CALCUL_VECTOR_ANGLE = CALCUL_VECTOR_ANGLE;
    Shared_State().ACTIONS.CALCUL_BARYCENTRE = CALCUL_BARYCENTRE;

    // (second block)
    Shared_State().ACTIONS.CALCUL_CONNECTIVITY_ATOM = CALCUL_CONNECTIVITY_ATOM;

    // (third block)
    Shared_State().ACTIONS.X_SPACE_CALCULATION = X_SPACE_CALCULATION;
    // CALCUL_DHKL calls this routine by name, so a different routine put in this entry would not
    // change the volume step of that listing.
    Shared_State().ACTIONS.VOLUME_CALCULATION = VOLUME_CALCULATION;
    Shared_State().ACTIONS.WRITE_UB_MATRIX = WRITE_UB_MATRIX;
    Shared_State().ACTIONS.CALCUL_DHKL = CALCUL_DHKL;

    // (fourth block)
    Shared_State().ACTIONS.ATOMIC_IDENTIFICATION = ATOMIC_IDENTIFICATION;
    Shared_State().ACTIONS.MOLECULAR_WEIGHT = MOLECULAR_WEIGHT;
    Shared_State().ACTIONS.ATOMIC_DENSITY_CALCULATION = ATOMIC_DENSITY_CALCULATION;
    Shared_State().ACTIONS.DENSITY_CALCULATION = DENSITY_CALCULATION;
    // This routine itself calls GET_CONTENT through the same table, an entry not set in this
    // function.
    Shared_State().ACTIONS.ESTIMATE_ZUNIT = ESTIMATE_ZUNIT;
    Shared_State().ACTIONS.GET_CRYSTAL_SIZE_MIN_MAX = GET_CRYSTAL_SIZE_MIN_MAX;
    // Unlike the entry above, this one takes a text, which decides whether the report is printed.
    Shared_State().ACTIONS.CRYSTAL_VOLUME_CALCULATION = CRYSTAL_VOLUME_CALCULATION;
    Shared_State().ACTIONS.MULTI_MATRIX = MULTI_MATRIX;
    Shared_State().ACTIONS.DIAG_MATRICE = DIAG_MATRICE;
    Shared_State().ACTIONS.CALC_THERM_ISO = CALC_THERM_ISO;
    Shared_State().ACTIONS.CALC_THERM_ANISO = CALC_THERM_ANISO;

}

}  // namespace Calculator
