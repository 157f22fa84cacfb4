#include "calculator/reflections/reflections_actions.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/reflections/reflection_file_job.hpp"
#include "calculator/reflections/reflection_merging.hpp"
#include "calculator/reflections/reflection_search.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Reflection_Actions() {
    // -- one block per group of routines --
    // (first block)
    Shared_State().ACTIONS.READ_AND_SORT_HKL = READ_AND_SORT_HKL;

    // (second block)
    // The summary, the sort and shell requests and the record writer are called within the
    // group; none of them stands in ACTIONS or SERVICES.

    // (third block)
    // reflection search
    Shared_State().ACTIONS.SEARCH_HKL = SEARCH_HKL;
    Shared_State().ACTIONS.SEARCH_HKL_EQUIV = SEARCH_HKL_EQUIV;
    Shared_State().ACTIONS.SEARCH_HKL_F2 = SEARCH_HKL_F2;
    Shared_State().ACTIONS.SEARCH_HKL_LIST = SEARCH_HKL_LIST;
    Shared_State().ACTIONS.GET_NUMREF_SPG = GET_NUMREF_SPG;
    Shared_State().ACTIONS.LIST_EXTI_RULE = LIST_EXTI_RULE;

    // (fourth block)
    // Merging and the Friedel pairs; the statistics of the sort requests are called within
    // the group.
    Shared_State().ACTIONS.CALCUL_GLOBAL_RINT = CALCUL_GLOBAL_RINT;
    Shared_State().ACTIONS.GET_FRIEDEL_PAIRS_NUMBER = GET_FRIEDEL_PAIRS_NUMBER;
}

}  // namespace Calculator
