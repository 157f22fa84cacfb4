#include "calculator/symmetry/symmetry_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/symmetry/site_information.hpp"
#include "calculator/symmetry/transformed_space_group.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Symmetry_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)

    // (third block)
    ACTIONS.GET_SITE_INFO = GET_SITE_INFO;
    ACTIONS.FIND_NEW_GROUP = FIND_NEW_GROUP;

    // (fourth block)

}

}  // namespace Calculator
