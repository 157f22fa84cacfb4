// Conversions of atomic displacement parameters typed with the THERM keywords.
#pragma once

namespace Calculator {

// Biso to Uiso or Uiso to Biso, one line per value typed.
void CALC_THERM_ISO();
// One anisotropic set (Beta, B_ij or U_ij): principal mean-square displacements and axes, the
// r.m.s. displacements with their angles to a, b, c, and the set in the three forms with Ueq
// and Beq.
void CALC_THERM_ANISO();

}  // namespace Calculator
