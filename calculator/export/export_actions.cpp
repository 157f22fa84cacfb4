#include "calculator/export/export_actions.hpp"

#include "calculator/export/lmk_export.hpp"
#include "calculator/export/outside_program_inputs.hpp"
#include "calculator/export/scene_export.hpp"
#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Export_Actions() {
    // -- one block per group of routines --
    // (first block)
    ACTIONS.CREATE_LMK_FILE = CREATE_LMK_FILE;
    ACTIONS.CREATE_SCN_FILE = CREATE_SCN_FILE;

    // (second block)
    // SHELXL, TIDY and structure-solution inputs
    ACTIONS.CREATE_INS_FILE = CREATE_INS_FILE;
    ACTIONS.CREATE_TIDY_FILE = CREATE_TIDY_FILE;
    ACTIONS.CREATE_SOLVE_INPUT_FILES = CREATE_SOLVE_INPUT_FILES;
    ACTIONS.CREATE_SIR_FILE = CREATE_SIR_FILE;

    // (third block)
}

}  // namespace Calculator
