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

// debug trace (placeholder)
void OPEN_DEBUG_FILE() {}
void WRITE_DEBUG_PROC(std::string_view, std::string_view) {}
void WRITE_DEBUG_PROC_LEVEL(int, std::string_view) {}

}  // namespace Calculator
