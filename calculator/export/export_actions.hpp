// The export group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Export_Actions();

}  // namespace Calculator
