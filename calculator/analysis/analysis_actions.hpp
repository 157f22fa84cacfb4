// The analysis group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Analysis_Actions();

}  // namespace Calculator
