#include "calculator/readers/readers_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/readers/shelx_reader.hpp"
#include "calculator/readers/shelx_rewrite.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES,
// and the hooks of the keyword loop, are installed here.
void Install_Reader_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)

    // (third block)
    ACTIONS.READ_INS_INPUT_FILE = READ_INS_INPUT_FILE;
    ACTIONS.READ_INS_SHELX_LINES = READ_INS_SHELX_LINES;
    ACTIONS.CREATE_TRANSF_INS = CREATE_TRANSF_INS;
    ACTIONS.CREATE_NEW_INS = CREATE_NEW_INS;

    // (fourth block)

    // (fifth block)

}

}  // namespace Calculator
