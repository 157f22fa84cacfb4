#include "calculator/export/export_actions.hpp"

#include "calculator/export/lmk_export.hpp"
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

    // (third block)
}

}  // namespace Calculator
