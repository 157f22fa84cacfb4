#include "calculator/symmetry/symmetry_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/symmetry/apply_operators.hpp"
#include "calculator/symmetry/shelx_cards.hpp"
#include "calculator/symmetry/star_k.hpp"
#include "calculator/symmetry/symm_driver.hpp"
#include "calculator/symmetry/symm_listing.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Symmetry_Actions() {
    // -- one block per group of routines --
    // (first block)
    ACTIONS.APPLY_SYMM = APPLY_SYMM;
    ACTIONS.STAR_K = STAR_K;
    ACTIONS.DECODE_SYM_OP = DECODE_SYM_OP;
    ACTIONS.WRITE_SHELX_SYMM_CARD = WRITE_SHELX_SYMM_CARD;
    ACTIONS.WRITE_SYMM_OP_MAT = WRITE_SYMM_OP_MAT;

    // (second block)

    // (third block)

    // (fourth block)

}

}  // namespace Calculator
