#include "calculator/symmetry/symmetry_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/shared/space_group_listing.hpp"
#include "calculator/symmetry/niggli.hpp"
#include "calculator/symmetry/obverse_reverse.hpp"
#include "calculator/symmetry/space_group_lists.hpp"
#include "calculator/symmetry/space_group_report.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Symmetry_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)
    ACTIONS.LIST_SPACE_GROUPS = LIST_SPACE_GROUPS;
    ACTIONS.LIST_LAUE_CLASS = LIST_LAUE_CLASS;
    ACTIONS.NIGGLI_CELL_LTMD = NIGGLI_CELL_LTMD;
    ACTIONS.TWIN_OBVERSE_REVERSE = TWIN_OBVERSE_REVERSE;
    ACTIONS.SPACE_GROUP_INFO = SPACE_GROUP_INFO;

    // (third block)

    // (fourth block)

}

}  // namespace Calculator
