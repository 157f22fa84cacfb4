#include "calculator/report/report_actions.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/report/structural_report.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Report_Actions() {
    // -- one block per group of routines --
    // (first block)
    Shared_State().ACTIONS.CREATE_STRUCTURAL_REPORT = CREATE_STRUCTURAL_REPORT;

    // (second block)

    // (third block)
}

}  // namespace Calculator
