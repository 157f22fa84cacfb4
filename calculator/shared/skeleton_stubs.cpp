// Placeholders for routines whose groups are being written; each is replaced by its own file.
#include <cstdio>
#include <iostream>
#include <string>

#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/program_stop.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {


}  // namespace Calculator
