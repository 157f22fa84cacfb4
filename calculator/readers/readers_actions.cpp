#include "calculator/readers/readers_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/readers/rcf_structure.hpp"
#include "calculator/readers/tidy_faces.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES,
// and the hooks of the keyword loop, are installed here.
void Install_Reader_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)

    // (third block)

    // (fourth block)

    // (fifth block)
    ACTIONS.READ_RCF_INPUT_FILE = READ_RCF_INPUT_FILE;
    ACTIONS.READ_TIDY_OUT_INPUT_FILE = READ_TIDY_OUT_INPUT_FILE;
    ACTIONS.READ_FACES_FILE = READ_FACES_FILE;

}

}  // namespace Calculator
