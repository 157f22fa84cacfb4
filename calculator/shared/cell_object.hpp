// The library cell record of the current cell.
#pragma once

namespace Calculator {

// Rebuilds CRYSTAL_CELL from PARAM in the Cartesian frame of the settings and copies the
// uncertainties of PARAM_ESD into it. A cell the library refuses leaves its error pair set
// for the caller; nothing is reported here.
void CREATE_CELL_OBJECT();

}  // namespace Calculator
