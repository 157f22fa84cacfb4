// Routines of the structural report that another part of this build provides; until then each
// says that it is not available.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The space-group symbol in the work text rewritten with its screw-axis indices typeset.
void CHECK_INDICE_STRING(std::string& text, std::string_view form = {});
// The letters of a space-group symbol typeset in the work text (alltt: inside an alltt block).
void CHECK_LETTER_STRING(std::string& STRING, bool alltt, std::string_view form = {});

}  // namespace Calculator
