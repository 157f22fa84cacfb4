// The CREATE_ARCHIVE job: the CIF files of one structure determination (by default the SHELXL
// refinement CIF job.cif and the data-collection file import.cif) merged into one archive,
// vernadin_archive.cif, or vernadin_archive_hkl.cif when the reflection file is embedded.
#pragma once

#include <string_view>

#include "calculator/cif/cif_structure_reader.hpp"

namespace Calculator {

// The job itself: reads every listed input file that exists (KEYWORD_FLAGS.INPUT_CIF_FILE), then
// writes the archive whole on the CIF output unit and ends the program (STOP_PROGRAM). With no
// input file, or a first file without lines, it ends the program with a message and no archive.
void READ_CIF_AND_CREATE_ARCHIVE();

// Appends to the CIF output unit, as CIF text fields, the SHELXL .res file named after the first
// input file ("job.cif" gives "job.res") and, with Include_HKL_file, the .hkl file too. A first
// file name without an extension, or a missing .res file, writes nothing.
void INCLUDE_RES_FILE_INTO_CIF();

// Sets the current space group (SYMMETRY_DATA.SPG) from the Hermann-Mauguin symbol of the named
// CIF file, else its Hall symbol, else its operator list. A file without lines ends the program.
// With a memo, the group is read through it (see Cif_Group_Memo).
void GET_SG_FROM_CIF(std::string_view name, Cif_Group_Memo* memo = nullptr);

}  // namespace Calculator
