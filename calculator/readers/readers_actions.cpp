#include "calculator/readers/readers_actions.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/beam_size_keywords.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/readers/coordinate_texts.hpp"
#include "calculator/readers/html_report.hpp"
#include "calculator/readers/input_data_reader.hpp"
#include "calculator/readers/powdercell_reader.hpp"
#include "calculator/readers/rcf_structure.hpp"
#include "calculator/readers/saint_sadabs.hpp"
#include "calculator/readers/shelx_reader.hpp"
#include "calculator/readers/shelx_rewrite.hpp"
#include "calculator/readers/tidy_faces.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES,
// and the hooks of the keyword loop, are installed here.
void Install_Reader_Actions() {
    // -- one block per group of routines --
    // (first block)
    // the input-data keyword reader, the keyword file read whole, the anticathode lock
    IDENTIFICATION_LMK_KEYWORDS_ROUTINE = IDENTIFICATION_LMK_KEYWORDS_READER;
    Shared_State().ACTIONS.READ_LMK_INPUT_FILE = READ_LMK_INPUT_FILE;
    Shared_State().ACTIONS.INCIDENT_BEAM = INCIDENT_BEAM;

    // (second block)
    // coordinate texts, matrix check, chemical formula and content
    Shared_State().ACTIONS.CHECK_MATRICE = CHECK_MATRICE;
    Shared_State().ACTIONS.GET_CONTENT = GET_CONTENT;

    // (third block)
    Shared_State().ACTIONS.READ_INS_INPUT_FILE = READ_INS_INPUT_FILE;
    Shared_State().ACTIONS.READ_INS_SHELX_LINES = READ_INS_SHELX_LINES;
    Shared_State().ACTIONS.CREATE_TRANSF_INS = CREATE_TRANSF_INS;
    Shared_State().ACTIONS.CREATE_NEW_INS = CREATE_NEW_INS;

    // (fourth block)
    // Cell files of other programs, SAINT and SADABS, PowderCELL, the diffractometer's report.
    Shared_State().ACTIONS.READ_P4P = READ_P4P;
    Shared_State().ACTIONS.READ_CEL_INPUT_FILE = READ_CEL_INPUT_FILE;
    Shared_State().ACTIONS.READ_NREPORT_HTML = READ_NREPORT_HTML;

    // (fifth block)
    Shared_State().ACTIONS.READ_RCF_INPUT_FILE = READ_RCF_INPUT_FILE;
    Shared_State().ACTIONS.READ_TIDY_OUT_INPUT_FILE = READ_TIDY_OUT_INPUT_FILE;
    Shared_State().ACTIONS.READ_FACES_FILE = READ_FACES_FILE;

}

}  // namespace Calculator
