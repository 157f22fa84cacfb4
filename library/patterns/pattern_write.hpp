// Pattern writers of two compact layouts: integer counts, and the instrument layout that
// Read_Pattern_Format5 reads back.
#pragma once

#include <optional>
#include <string_view>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Writes the named file (trailing blanks ignored), replacing it whole: a line of X_Min, Step
// and X_Max (1X,F14.6 each) and the title after two blanks, then the intensities rounded to
// the nearest integer (halves away from zero), ten per line in I8 (asterisks for a value
// that does not fit). A pattern without points gives the range line only. Clears the
// module's error pair first; a file that cannot be created or written sets it.
void Write_Pattern_Integer_Counts(std::string_view file_name, const Diffraction_Pattern& pattern);

// Writes the instrument layout, replacing the file whole: the title; Diffraction_Kind,
// Scattering_Variable and ", Wavelength (angstroms): " with Wavelengths(1) in F10.5; the
// heading "! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor"; a warning
// line when Y_Max exceeds 1e9; Point_Count (I6), the temperatures (1X,2F10.3), the flag of
// standard deviations (I5), Norm_Monitor and Monitor (2F18.1); X_Min, Step, X_Max (3F12.5);
// the intensities eight per line in F14.2; and, when with_sigma is given (its presence alone
// counts), the standard deviations sqrt(|Variance|) in the same layout. A Y_Max above 1e9
// sets the error pair (" Too high counts ... format error in the file: <name> at writing!")
// while the file is still written whole.
void Write_Pattern_Instrument_Format(std::string_view file_name, const Diffraction_Pattern& pattern,
                                     std::optional<bool> with_sigma = std::nullopt);

}  // namespace LTMD_Diffraction_Patterns
