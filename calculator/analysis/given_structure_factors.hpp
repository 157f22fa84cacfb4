// Structure factors of the reflections named with the SF_HKL keyword, for the current
// structure and radiation.
#pragma once

namespace Calculator {

// The shell list of a given reflection holds at least this many entries, so that a low-angle
// reflection, whose shell estimate is below one, is still found.
inline constexpr int Min_Shell_Capacity = 64;

void CALCUL_SFAC_HKL();

}  // namespace Calculator
