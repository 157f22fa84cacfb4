// The common end of the calculator after a job: the closing lines, then the stop.
#pragma once

namespace Calculator {

[[noreturn]] void END_OF_PROGRAM();

}  // namespace Calculator
