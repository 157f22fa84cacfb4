// The symmetry group's routines installed in the executors' action table.
#pragma once

namespace Calculator {

void Install_Symmetry_Actions();

}  // namespace Calculator
