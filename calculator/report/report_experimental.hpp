// The first section of the report body: the title made of the data-block name and the
// experimental, structure solution and refinement paragraph with its references (HTML and
// LaTeX forms; the text form has no such section).
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

void REPORT_TITLE_AND_EXPERIMENTAL();
// A formula of the archive typeset for a form of TRANSF_MOIETY_STRING, with the characters
// that the form would take as markup escaped.
std::string Typeset_Report_Formula(std::string_view form, std::string_view formula);

}  // namespace Calculator
