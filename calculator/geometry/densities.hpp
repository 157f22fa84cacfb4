// Atomic densities, the calculated density and the estimate of the number of formula units.
#pragma once

namespace Calculator {

// Atoms per cubic centimetre of each species (NB_AT) and their total, in units of 1E22.
void ATOMIC_DENSITY_CALCULATION();
// Density in g/cm3 from Z, the molecular weight and the cell volume, with its CIF block.
void DENSITY_CALCULATION();
// Z from the cell volume and the molecular weight, for a content whose Z the user did not give.
void ESTIMATE_ZUNIT();

}  // namespace Calculator
