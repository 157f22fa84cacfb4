// The absorption report: the linear absorption coefficient of the crystal for the current
// content, cell and beam, the expected transmissions of its dimensions, F(000) and their CIF
// items (keywords MU, ABSORPTION and their family, and the content keywords).
#pragma once

#include <string_view>

namespace Calculator {

// The MU keyword at the prompt: refuses a missing cell or wavelength, else identifies the
// content, computes its atomic densities and runs the report.
void ABSORPTION_ROUTINE();
// The report for the current beam: neutrons, X-rays of the anticathode in use (molybdenum for
// an X-ray wavelength of none), all seven anticathodes when the beam is not stated and none is
// identified; the electron beam gives no coefficient (MU and the transmissions cleared).
void ABSORPTION_CALCULATION();
// The report of one anticathode, by its two-letter label of X_TARGET.
void CALCUL_X_MU(std::string_view label);
// MU in cm-1 and mm-1, the equivalent radius, the expected transmissions T_MIN and T_MAX of
// the crystal size, the transmission table and the CIF items; "yes" adds the sources of the
// cross sections ("no" in the CREATE_ARCHIVE job).
void WRITE_MU(std::string_view text);
// F(000) from the atomic numbers of the content, for X-rays (first character "X"); 0 otherwise.
void F000_CALCULATION(std::string_view beam);

}  // namespace Calculator
