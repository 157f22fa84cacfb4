// The first section of the report body: the title made of the data-block name and the
// experimental, structure solution and refinement paragraph with its references (HTML and
// LaTeX forms; the text form has no such section).
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

void REPORT_TITLE_AND_EXPERIMENTAL();

}  // namespace Calculator
