// The end of the calculator: a stop unwinds to the program's main, which closes every file
// and exits with the status carried (0 for a normal end, non-zero after a fatal stop).
#pragma once

namespace Calculator {

struct Calculator_Stop {
    int status = 0;
};

[[noreturn]] inline void STOP_PROGRAM(int status = 0) { throw Calculator_Stop{status}; }

}  // namespace Calculator
