/*
 * Prints a notice instead of writing a plot file; the arguments are ignored and the caller
 * receives no status.
 */
#include "calculator/reflections/pending_q2.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void CREATE_CGF_FILE(std::string_view, std::span<const float>, std::span<const float>, std::span<const std::string>,
                     int, std::string_view) {
    WRITE_INFO("  >> CREATE_CGF_FILE: not available in this build.");
}

}  // namespace Calculator
