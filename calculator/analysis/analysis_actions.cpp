#include "calculator/analysis/analysis_actions.hpp"

#include "calculator/analysis/given_structure_factors.hpp"
#include "calculator/analysis/reflection_generation.hpp"
#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Analysis_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)
    ACTIONS.CALCUL_SFAC_HKL = CALCUL_SFAC_HKL;
    ACTIONS.GENERATE_HKL = GENERATE_HKL;
}

}  // namespace Calculator
