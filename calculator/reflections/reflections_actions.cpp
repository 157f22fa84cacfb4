#include "calculator/reflections/reflections_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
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
    ACTIONS.READ_AND_SORT_HKL = READ_AND_SORT_HKL;

    // (second block)
    // The summary, the sort and shell requests and the record writer are called within the
    // group; none of them stands in ACTIONS or SERVICES.

    // (third block)
    // reflection search
    ACTIONS.SEARCH_HKL = SEARCH_HKL;
    ACTIONS.SEARCH_HKL_EQUIV = SEARCH_HKL_EQUIV;
    ACTIONS.SEARCH_HKL_F2 = SEARCH_HKL_F2;
    ACTIONS.SEARCH_HKL_LIST = SEARCH_HKL_LIST;
    ACTIONS.GET_NUMREF_SPG = GET_NUMREF_SPG;
    ACTIONS.LIST_EXTI_RULE = LIST_EXTI_RULE;

    // (fourth block)
    // Merging and the Friedel pairs; the statistics of the sort requests are called within
    // the group.
    ACTIONS.CALCUL_GLOBAL_RINT = CALCUL_GLOBAL_RINT;
    ACTIONS.GET_FRIEDEL_PAIRS_NUMBER = GET_FRIEDEL_PAIRS_NUMBER;
}

}  // namespace Calculator
