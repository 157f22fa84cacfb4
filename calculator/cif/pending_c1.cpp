/*
 * Both routines only write a notice; the formula text and its word count come back unchanged.
 */
#include "calculator/cif/pending_c1.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void GET_SAMPLE_ID(int) { WRITE_INFO("  >> GET_SAMPLE_ID: not available in this build."); }

void DECODE_CHEM_STRING(std::string&, int&) { WRITE_INFO("  >> DECODE_CHEM_STRING: not available in this build."); }

}  // namespace Calculator
