// The structure of a CIF file taken into the current state: title, cell with its standard
// uncertainties, space group, the element symbols of the formula and the atom list, with a
// short summary on the screen.
#pragma once

#include <string_view>

namespace Calculator {

inline constexpr int CIF_KEYWORD_INPUT_UNIT = 55;  // the unit the keyword interpreter opens the CIF on

// mode "NO_OUT" reads only the title and the cell, silently; any other mode ("?", "out") reads
// everything. A file without lines ends the program.
void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING);

}  // namespace Calculator
