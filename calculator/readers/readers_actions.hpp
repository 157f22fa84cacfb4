// The readers group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Reader_Actions();

}  // namespace Calculator
