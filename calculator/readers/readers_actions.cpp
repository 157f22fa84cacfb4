#include "calculator/readers/readers_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/readers/coordinate_texts.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES,
// and the hooks of the keyword loop, are installed here.
void Install_Reader_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)
    // coordinate texts, matrix check, chemical formula and content
    ACTIONS.CHECK_MATRICE = CHECK_MATRICE;
    ACTIONS.GET_CONTENT = GET_CONTENT;

    // (third block)

    // (fourth block)

    // (fifth block)

}

}  // namespace Calculator
