// The documentation group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Documentation_Actions();

}  // namespace Calculator
