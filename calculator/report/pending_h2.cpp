/*
 * Prints a console message for either call and leaves the caller's string unchanged, so it comes
 * back without typesetting.
 */
#include "calculator/report/pending_h2.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void CHECK_INDICE_STRING(std::string&, std::string_view) { WRITE_INFO("  >> CHECK_INDICE_STRING: not available in this build."); }

void CHECK_LETTER_STRING(std::string&, bool, std::string_view) {
    WRITE_INFO("  >> CHECK_LETTER_STRING: not available in this build.");
}

}  // namespace Calculator
