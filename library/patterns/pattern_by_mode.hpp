// Pattern reader by mode: one entry that reads an observed pattern of any supported layout.
#pragma once

#include <optional>
#include <string_view>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Opens the named file (trailing blanks ignored), reads it with the reader that the mode
// word names (upper-cased, first 12 characters; absent or unknown: the free format), sets
// File_Name and File_Path (split at the last "\" or "/"; ".\" without a directory), the
// kind of diffraction, scattering variable, legends and Instrument (format code text and
// the mode as given), and closes the file. Mode words: P02 P14 (format 3), NLS (4), Q02 (5),
// P01 P03 Q01 Q03 (6), P01OLD P03OLD OLDP01 OLDP03 (1), DMC HRPT (8), SOCABIM (UXD),
// XYSIGMA, GSAS, GSASTOF with an optional bank digit (GSASTOF2), PANALYTICAL (by the
// extension .CSV .UDF .JCP .XRDML), TIMEVARIABLE. Clears the error pair first; failures
// of the open, the reader or the close are left in it.
void Read_Pattern_By_Mode(std::string_view file_name, Diffraction_Pattern& pattern,
                          std::optional<std::string_view> mode = std::nullopt);

}  // namespace LTMD_Diffraction_Patterns
