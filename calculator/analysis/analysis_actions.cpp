#include "calculator/analysis/analysis_actions.hpp"

#include "calculator/analysis/absorption_report.hpp"
#include "calculator/analysis/extinction_search.hpp"
#include "calculator/analysis/given_structure_factors.hpp"
#include "calculator/analysis/reflection_generation.hpp"
#include "calculator/analysis/space_group_search.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Analysis_Actions() {
    // -- one block per group of routines --
    // (first block)
    // extinction-rule search and space-group search
    Shared_State().ACTIONS.SEARCH_EXTI = SEARCH_EXTI;
    Shared_State().ACTIONS.SEARCH_SPGR = SEARCH_SPGR;

    // (second block)
    Shared_State().ACTIONS.CALCUL_SFAC_HKL = CALCUL_SFAC_HKL;
    Shared_State().ACTIONS.GENERATE_HKL = GENERATE_HKL;

    // (third block)
    // the rule pass that the reflection extraction of FIND_HKL_LIST calls
    Shared_State().ACTIONS.SEARCH_HKL_EXTI = SEARCH_HKL_EXTI;

    // (fourth block)
    // absorption report
    Shared_State().ACTIONS.ABSORPTION_ROUTINE = ABSORPTION_ROUTINE;
    Shared_State().ACTIONS.ABSORPTION_CALCULATION = ABSORPTION_CALCULATION;
    Shared_State().ACTIONS.WRITE_MU = WRITE_MU;
}

}  // namespace Calculator
