// The keyword list: the canonical keyword names that the KEYS selection marks.
#pragma once

namespace Calculator {

void KEYS_ON_LINE_LIST();
// Installs the keyword interpreter's routines in the shared service table.
void Install_Keyword_Services();

}  // namespace Calculator
