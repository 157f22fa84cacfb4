// The structure of a refinement control file (.rcf): title, wavelength, atoms, space group
// and cell of its first pattern and phase, found through the comment lines that the control
// file's writer puts in front of its data lines.
#pragma once

namespace Calculator {

// The unit on which the callers open the control file before READ_RCF_INPUT_FILE.
inline constexpr int RCF_INPUT_UNIT = 58;

// Reads the control file open on RCF_INPUT_UNIT (the caller opens and closes it) into the
// title, the wavelength, the atom list, the space group and the cell, echoing what it takes.
// Site occupancies are the file's occupancy times the general multiplicity over the site
// multiplicity. What the file does not hold keeps its earlier value.
void READ_RCF_INPUT_FILE();

}  // namespace Calculator
