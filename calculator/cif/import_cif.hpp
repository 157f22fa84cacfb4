// import.cif: the CIF of a SAINT/SADABS data collection. CREATE_CIF_P4P_IMPORT writes its
// experimental part (or P4P.cif) through the block writer; the readers take the cell, the
// orientation matrix, the wavelength, the crystal system, the space-group symbol, the
// experimental items, the start of the reflection loop and the SADABS ratio back from such a
// file (or from any CIF that holds those lines) when it is given as a reflection file.
//
// The readers that take a unit read the open file line by line (lines cut to 256 characters),
// rewind it first (all but GET_WAVELENGTH_FROM_CIF_FILE) and leave it open. Item names are
// matched case-sensitively and whole, at the column each reader names. A value a reader does
// not find keeps what it held before the call.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Calculator {

// Mode "IMPORT" writes import.cif (its header, the orientation matrix, the chemical blocks and
// the experimental blocks), mode "P4P" writes P4P.cif (header and experimental blocks); any
// other mode writes the experimental blocks to the file open on the CIF output unit. The CIF
// output unit is closed afterwards; a CIF output of the run that was open on it before is
// taken up again (appended to), so its later blocks are not lost.
void CREATE_CIF_P4P_IMPORT(std::string_view mode);

// The six items _cell_length_a ... _cell_angle_gamma, each at column 1, the value with its
// standard uncertainty taken from the 64 characters two columns after the name; also kept as
// texts in CIF_PARAMETER.cell_length_a ... cell_angle_gamma. Only a file that gives all six
// replaces cell, esd (0 for a value without uncertainty) and the texts; when it ends before all
// six were found, a message (naming the items missing when some were found) and nothing
// changes. all_found, when given, tells whether all six were found. A read error stops the
// program.
void GET_CELL_PARAMETERS_FROM_CIF_FILE(int unit, std::array<float, 6>& cell, std::array<float, 6>& esd,
                                       bool* all_found = nullptr);

// One value with its uncertainty in parentheses, in the units of the value's last decimal:
// "12.3456(12)" gives 12.3456 and 0.0012, "90(2)" gives 90 and 2; without parentheses the esd
// is left as it was. A text that holds no number leaves both and writes a message naming the
// label.
void GET_CELL_PARAM(std::string_view CELL_STRING, float& value, float& esd, std::string_view label);

// The nine items _diffrn_orient_matrix_UB_11 ... _UB_33 at column 1 (the digits: row and
// column); sets KEYWORD_UB_MATRIX (and UB_MATRIX_GIVEN) once _UB_33 was read.
void GET_UB_MATRIX_FROM_CIF_FILE(int unit, std::array<std::array<float, 3>, 3>& UB);

// _diffrn_radiation_wavelength as the first word of a line, from the current position of the
// unit: the number after the item when it exceeds 0.01, or the first number of the row under a
// loop that the item heads.
void GET_WAVELENGTH_FROM_CIF_FILE(int unit, float& wavelength);

// _symmetry_cell_setting as the first word of a line: "TRIC", "MONO", "ORTHO", "TETRA", "TRIG",
// "HEXA" or "CUB" by the start of the setting (any case); another setting changes nothing.
void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(int unit, std::string& CRYSTAL_SYSTEM);

// _symmetry_space_group_name_H-M as the first word of a line: the symbol (32 characters at
// most; a quoted one keeps its inner blanks).
void GET_H_M_FROM_CIF_FILE(int unit, std::string& symbol);

// The formula (decoded into the content), the cell-measurement temperature, reflections and
// theta range, the radiation probe, monochromator and source, the crystal description, colour
// and sizes, each at column 1; the last occurrence of an item wins. A number that cannot be
// read, or a read error, stops the program.
void GET_CIF_PARAMETERS_FROM_IMPORT_CIF(int unit);

// Leaves the unit on the first line after the loop items that follow _refln_F_squared_sigma
// (the first reflection row), or at the end of the file when there is no such item; cosines
// tells whether the loop holds the diffracted direction cosine of c*.
void READ_LINES_BEFORE_HKL(int unit, bool& cosines);

// The SADABS ratio of minimum to maximum apparent transmission from the remark lines of
// import.cif in the current folder (the file is never created): the ratio line, else the
// estimated minimum and maximum transmission. A missing file is reported and changes nothing.
void GET_SADABS_RATIO();

}  // namespace Calculator
