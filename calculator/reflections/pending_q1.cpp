/*
 * Each routine only prints a notice: nothing is closed, read or sorted, data_ok keeps the caller's
 * value and READ_RAW_DATA returns false.
 */
#include "calculator/reflections/pending_q1.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void END_READ_DATA_FILE(bool& /*data_ok*/) { WRITE_INFO("  >> END_READ_DATA_FILE: not available in this build."); }

bool READ_RAW_DATA() {
    WRITE_INFO("  >> READ_RAW_DATA: not available in this build.");
    return false;
}

void CLASSEMENT(int /*index*/, std::string_view /*mode*/) {
    WRITE_INFO("  >> CLASSEMENT: not available in this build.");
}

}  // namespace Calculator
