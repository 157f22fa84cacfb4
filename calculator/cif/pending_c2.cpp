/*
 * Empties the caller's layout text, so no earlier layout survives, then reports the routine's
 * name.
 */
#include "calculator/cif/pending_c2.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

void GET_FMT(int, std::span<const std::string>, std::string& FMT_, int) {
    FMT_.clear();
    Report_Not_Available("GET_FMT");
}

}  // namespace Calculator
