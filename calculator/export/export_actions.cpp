#include "calculator/export/export_actions.hpp"

#include "calculator/export/lmk_export.hpp"
#include "calculator/export/outside_program_inputs.hpp"
#include "calculator/export/scene_export.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Export_Actions() {
    // -- one block per group of routines --
    // (first block)
    Shared_State().ACTIONS.CREATE_LMK_FILE = CREATE_LMK_FILE;
    Shared_State().ACTIONS.CREATE_SCN_FILE = CREATE_SCN_FILE;

    // (second block)
    // SHELXL, TIDY and structure-solution inputs
    Shared_State().ACTIONS.CREATE_INS_FILE = CREATE_INS_FILE;
    Shared_State().ACTIONS.CREATE_TIDY_FILE = CREATE_TIDY_FILE;
    Shared_State().ACTIONS.CREATE_SOLVE_INPUT_FILES = CREATE_SOLVE_INPUT_FILES;
    Shared_State().ACTIONS.CREATE_SIR_FILE = CREATE_SIR_FILE;

    // (third block)
}

}  // namespace Calculator
