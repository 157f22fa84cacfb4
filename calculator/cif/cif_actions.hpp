// The cif group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Cif_Actions();

}  // namespace Calculator
