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

// console (placeholder)
bool READ_INPUT_LINE(std::string& STRING_INFO) { return bool(std::getline(std::cin, STRING_INFO)); }
void WRITE_INFO(std::string_view text) {
    std::string line = "  " + std::string(text.empty() ? " " : text);
    std::cout << line << '\n';
    if (runtime::Is_Connected(LOG_UNIT)) (void)runtime::Write_Line(LOG_UNIT, line);
}
void ERROR_MESSAGE(std::string_view text) { WRITE_INFO(text); }
void WRITE_MESSAGE(std::string_view text) { WRITE_INFO(text); }
// debug trace (placeholder)
void OPEN_DEBUG_FILE() {}
void WRITE_DEBUG_PROC(std::string_view, std::string_view) {}
void WRITE_DEBUG_PROC_LEVEL(int, std::string_view) {}

}  // namespace Calculator
