#include "calculator/documentation/documentation_actions.hpp"

#include "calculator/documentation/html_guide.hpp"
#include "calculator/documentation/news_list.hpp"
#include "calculator/documentation/online_help.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES is
// installed here.
void Install_Documentation_Actions() {
    // -- one block per group of routines --
    // (first block)
    // the introduction, the command-line help, the keyword help and the expert list
    Shared_State().SERVICES.WRITE_HEADER = WRITE_HEADER_LINES;
    Shared_State().SERVICES.WRITE_VERNADIN_CLA = WRITE_VERNADIN_CLA_LINES;
    Shared_State().SERVICES.HELP_ON_LINE = HELP_ON_LINE_ENTRIES;
    Shared_State().ACTIONS.EXPERT_HELP = EXPERT_HELP;
    Shared_State().SERVICES.CREATE_VERNADIN_HTML = CREATE_VERNADIN_HTML_GUIDE;
    Shared_State().ACTIONS.WRITE_VERNADIN_NEWS = WRITE_VERNADIN_NEWS;

    // (second block)

    // (third block)
}

}  // namespace Calculator
