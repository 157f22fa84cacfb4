// The reflections group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Reflection_Actions();

}  // namespace Calculator
