// Routines of the reflection summary, the sort stage and the SAINT .RAW branch that this part
// of the group calls before they are merged in.
#pragma once

#include <string_view>

namespace Calculator {

// The end of a load: units 12 and 31 closed, the summary, data_ok false when nothing was read.
void END_READ_DATA_FILE(bool& data_ok);
// The SAINT .RAW branch of the reader; true when it read its data to the end.
bool READ_RAW_DATA();
// One SORT or SHELL request (index, mode text) or the no-sort statistics (0, "no_sort").
void CLASSEMENT(int index, std::string_view mode);

}  // namespace Calculator
