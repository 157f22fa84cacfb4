// Cross sections of the cell content and its linear attenuation coefficient MU (cm-1), for
// neutrons at the current wavelength or for the X-rays of one anticathode.
#pragma once

namespace Calculator {

// The neutron cross sections of the element of every species at the current wavelength
// (coherent 4 pi b^2, incoherent, absorption by the 1/v law from its 2200 m/s value), with
// their table. A wavelength that is not positive gives no cross sections (a message, all 0).
void NEUTRON_CROSS_SECTION();
// MU = sum over the species of atoms/cm3 times (absorption + coherent + incoherent); needs
// NEUTRON_CROSS_SECTION first.
void NEUTRON_ABSORPTION();
// MU from the total X-ray cross sections of anticathode k (1 to 7 in the order of X_TARGET),
// with its table.
void X_ATTENUATION_CALCULATION(int k);

}  // namespace Calculator
