// The job behind FILE, SORT, SHELL and the matrix keywords that rewrite the loaded file: the
// reflection file is checked, announced and loaded once, then each pending SHELL and SORT
// request runs on the loaded list, each with its own output file.
#pragma once

#include <string_view>

namespace Calculator {

// mode: "sort" or "shell" (which set of output names is built).
void READ_AND_SORT_HKL(std::string_view INPUT_STRING);

}  // namespace Calculator
