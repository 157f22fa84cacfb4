// The common end of the calculator after a job: the closing lines, then the stop; and the names
// of the CIF files that the end names.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The CIF output of keyword runs (ACTA, CIF, CREATE_CIF, an archive.cif input).
inline constexpr std::string_view Cif_Output_File_Name = "vernadin.cif";

// The name of the completed archive the ARCHIVE.CIF job writes: archive_vernadin_hkl.cif when
// the .hkl file is embedded, else archive_vernadin.cif.
std::string Completed_Archive_Name();

// With the CIF output on (keyword runs, not the archive jobs), writes the structure's cell,
// group and atoms to it when no keyword wrote its atoms (ATOM lines without LIST_ATOMS): every
// end of the program calls it, the stop answers of the main menu included.
void Complete_Cif_Output();

// Completes the CIF output; with the CIF output on, names the file that holds it: the completed archive in the ARCHIVE.CIF
// job, the CIF output otherwise.
[[noreturn]] void END_OF_PROGRAM();

}  // namespace Calculator
