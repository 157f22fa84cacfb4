// The experimental and refinement items of a CIF file taken into the calculator's data: the
// wavelength, crystal, size, Z, formula and cell texts in every CIF job; densities, measurement
// conditions, absorption, reflection statistics, refinement results and the hydrogen treatment
// in the archive job. Most values are taken only while the held one is unset, so the first file
// that gives one keeps it.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Opens the unit on the file unless it is open already, reads the items and leaves the unit
// open (the caller closes it).
void READ_CIF_INPUT_FILE_TR(int unit, std::string_view file_name);

// "constr" when every hydrogen row of the atom-site loop has a calc flag beginning with "c"
// (also with no hydrogen at all), "mixed" otherwise; unchanged without an atom loop.
void DETERMINE_H_TREATMENT(int unit, std::string& LS_H_TREATMENT);

}  // namespace Calculator
