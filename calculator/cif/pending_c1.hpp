// Routines of other parts of the calculator that the CIF readers call, declared here until
// their own headers are included.
#pragma once

#include <string>

namespace Calculator {

// The name of the first data block of the CIF open on the unit, into CIF_PARAMETER.
void GET_SAMPLE_ID(int unit);
// The species and their counts of a chemical formula of NB_WORDS blank-separated words.
void DECODE_CHEM_STRING(std::string& CHEM_STRING, int& NB_WORDS);

}  // namespace Calculator
