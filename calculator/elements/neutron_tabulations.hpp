// WRITE_DATA, the report of the DATA_ keywords: the common entry (trace, plot-data arrays,
// table fills), the choice of the tabulation by its kind, and the neutron tabulations: the
// neutron data of the elements 1 to 96 and the energy-dependent scattering length of one
// rare-earth nuclide, each with its plot files on request.
#pragma once

#include <string_view>

namespace Calculator {

// kind: "neutrons", "neutrons_RE_ALL", "neutrons_RE", "xrays", "density", "radius" or
// "weight", compared exactly after trailing blanks are removed; any other kind prints nothing.
void WRITE_DATA(std::string_view kind);

// The neutron wavelength (angstrom) of a neutron of energy E (eV): 9.045 / sqrt(1000 E).
float Neutron_Wavelength(float energy_eV);

}  // namespace Calculator
