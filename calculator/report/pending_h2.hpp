// Routines of the structural report that another part of this build provides; until then each
// says that it is not available.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The space-group symbol in the work text rewritten with its screw-axis indices typeset.
void CHECK_INDICE_STRING(std::string& text, std::string_view form = {});

}  // namespace Calculator
