// The geometry group's routines installed in the executors' action table.
#pragma once

namespace Calculator {

void Install_Geometry_Actions();

}  // namespace Calculator
