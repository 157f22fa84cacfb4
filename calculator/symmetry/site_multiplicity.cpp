/*
 * Counts the equivalent positions of a site with the library's orbit routine, under a comparison
 * tolerance that is set for this one call.
 */
#include "calculator/symmetry/site_multiplicity.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_orbits.hpp"

namespace Calculator {

void GET_SITE_MULTIPLICITY(const std::array<float, 3>& position, int& multiplicity) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_SITE_MULTIPLICITY");
    LTMD_Numerics::Set_Comparison_Tolerance(0.0011f);
    multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(position,
                                                                  Shared_State().SYMMETRY_DATA.SPG);
    // The tolerance is state held by the numerics library, so leaving it set would change later
    // comparisons elsewhere.
    LTMD_Numerics::Reset_Comparison_Tolerance();
}

}  // namespace Calculator
