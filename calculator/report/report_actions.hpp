// The structural report group's routines installed in the executors' action and service tables.
#pragma once

namespace Calculator {

void Install_Report_Actions();

}  // namespace Calculator
