// struct.cif: the short CIF data block a structure-solution program starts from (cell,
// content, radiation, crystal, space group and the programs used), built from the current job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// Writes struct.cif in the current folder (replaced whole when it exists) and says so. The file
// is written on a unit of its own: the CIF output of the run stays open on its unit.
void CREATE_STRUCT_CIF();

// The lines of struct.cif for the current data and the given date ("dd-mm-yyyy") and time
// ("hh:mm:ss").
std::vector<std::string> Struct_Cif_Lines(std::string_view date, std::string_view time);

// The data block's name: the stem of the reflection file's name (folder and extension dropped,
// blanks made "_"), "vernadin" when there is none.
std::string Struct_Cif_Block_Name(std::string_view hkl_file);

}  // namespace Calculator
