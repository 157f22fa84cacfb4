#include "calculator/readers/readers_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/readers/html_report.hpp"
#include "calculator/readers/powdercell_reader.hpp"
#include "calculator/readers/saint_sadabs.hpp"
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
    // Cell files of other programs, SAINT and SADABS, PowderCELL, the diffractometer's report.
    ACTIONS.READ_P4P = READ_P4P;
    ACTIONS.READ_CEL_INPUT_FILE = READ_CEL_INPUT_FILE;
    ACTIONS.READ_NREPORT_HTML = READ_NREPORT_HTML;

    // (fifth block)

}

}  // namespace Calculator
