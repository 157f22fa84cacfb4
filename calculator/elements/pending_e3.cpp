/*
 * Empties WS before printing a fixed notice, so no earlier text survives in it.
 */
#include "calculator/elements/pending_e3.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void SYMBOL_TO_WRITE(std::string_view, std::string& WS) {
    WS.clear();
    WRITE_INFO("  >> SYMBOL_TO_WRITE: not available in this build.");
}

}  // namespace Calculator
