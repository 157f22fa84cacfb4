// The SAINT .P4P parameter file and the SADABS absorption listing of a data collection.
#pragma once

#include <string_view>

namespace Calculator {

// Chooses the .P4P file (the name given, or one of the current folder's .P4P files: the only
// one, or the one picked from a numbered list), records it in P4P_FILE_NAME and reads it with
// READ_P4P_FILE. The CELL flag is raised only when the file was read; the end of input ends the
// choice without reading.
void READ_P4P(std::string_view file_name);

// Reads one .P4P file into the cell, its uncertainties, the orientation matrix, the wavelength,
// the crystal size, shape, colour and faces, the formula, compound name, sample identifier,
// crystal system and lattice and the cell-measurement statistics. FILE_READ_OK tells whether
// the file was read.
void READ_P4P_FILE(std::string_view file_name);

// Reads the SADABS listing that belongs to P4P_FILE_NAME ("<base>_0M.P4P": "<base>m.abs", else
// "<base>.abs"): the transmission remarks and the linear absorption coefficient, as texts.
void READ_SADABS_FILE();

}  // namespace Calculator
