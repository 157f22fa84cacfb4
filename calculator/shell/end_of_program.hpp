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

// With the CIF output on, names the file that holds it: the completed archive in the ARCHIVE.CIF
// job, the CIF output otherwise.
[[noreturn]] void END_OF_PROGRAM();

}  // namespace Calculator
