/*
 * Writes a fixed notice for either atom routine and stores nothing.
 */
#include "calculator/readers/pending_r5.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void GET_ATOM_COORD(std::string&) { WRITE_INFO(">> GET_ATOM_COORD: not available in this build."); }

// ATOM_ORDER keeps the value the caller gave it.
void GET_ATOM_ORDER(std::string_view, int&) { WRITE_INFO(">> GET_ATOM_ORDER: not available in this build."); }

}  // namespace Calculator
