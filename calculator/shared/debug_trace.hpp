// The debug file vernadin_debug.txt and its two line writers.
#pragma once

#include <string_view>

namespace Calculator {

void OPEN_DEBUG_FILE();
void WRITE_DEBUG_PROC(std::string_view FIELD, std::string_view value);
void WRITE_DEBUG_PROC_LEVEL(int level, std::string_view routine);

}  // namespace Calculator
