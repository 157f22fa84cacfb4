// The small CIF the PyMOL viewer reads after a structure file: space group with its operators,
// cell with standard uncertainties and atom sites, named <stem>_<kind>_pml.CIF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Calculator {

// The name of the PyMOL file of a structure file and its kind: the folder and stem of the file
// name (the extension after the last "." of the file name goes), "_", the kind, "_pml.CIF".
std::string Pymol_File_Name(std::string_view input_file, std::string_view kind);

// Names the PyMOL file after the structure file just read (KEYWORD_FLAGS.PYMOL_CIF_FILE_NAME)
// and writes it.
void CREATE_CIF_PYMOL_FILE(std::string_view input_file, std::string_view kind);

// Writes the file named by KEYWORD_FLAGS.PYMOL_CIF_FILE_NAME through the blocks of the CIF block
// writer and reports it. A CIF output open on its unit is closed for the time of the write and
// reopened afterwards at its end, so nothing written to it is lost. The data block takes the
// name given, else the sample identifier (the file's stem when that is blank).
void CREATE_CIF_FILE_FOR_PYMOL(std::optional<std::string_view> block = std::nullopt);

}  // namespace Calculator
