/*
 * Both section writers ignore the unit they are given and only report their own name.
 */
#include "calculator/cif/pending_c4.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

void WRITE_CIF_AUTHOR(int) { Report_Not_Available("WRITE_CIF_AUTHOR"); }
void WRITE_CIF_TEXT(int) { Report_Not_Available("WRITE_CIF_TEXT"); }

}  // namespace Calculator
