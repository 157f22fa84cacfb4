// Multi-bank pattern files: every bank of an ISIS profile file into an array of patterns.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Opens the named file (trailing blanks ignored), sets File_Name and File_Path of every record
// of the array from the name (split at its last "\" or "/"; File_Path ".\" without one) and
// reads the banks by mode word (upper-cased, whole word): "ISIS" reads them through
// Read_Isis_Profile_Banks and labels every record as time-of-flight data, Instrument
// " 14  - " followed by the mode as given; "XYSIGMA" and "GSAS" read nothing; any other
// mode sets "Invalid Mode"; without a mode nothing is read. count is the capacity on entry
// (at most the size of the array) and the number of banks read on return. Clears the
// module's error pair first; closes the file.
void Read_Multiple_Patterns(std::string_view file_name, std::span<Diffraction_Pattern> patterns, int& count,
                            std::optional<std::string_view> mode = std::nullopt);

// The ISIS profile layout on a unit positioned at the start of the file (left open): header
// lines (the first is the title of every bank; "fac_y" followed by the intensity scale, 1000
// by default), then per bank a "BANK" line (leading blanks allowed) and data lines "x y s";
// "!" and "#" lines are comments; a line with |x|, y and s below 0.1 ends the bank's data and
// the lines after it up to the next "BANK" line are skipped. "RALF" on the first BANK line
// turns on bin-width normalisation: Y(i) / (X(i+1) - X(i)), Variance(i) / that squared, the
// last point dropped, and an empty line ends a bank. Y = scale x y; Variance = (scale x s)^2,
// or the scale where that is below 0.1, or |Y| for a bank whose variances sum below 0.1.
// count is the capacity on entry and the number of banks on return; record d is bank d + 1.
// A bank without data lines keeps Point_Count 0 and no arrays (the allocation's message
// stands).
void Read_Isis_Profile_Banks(int unit, int& count, std::span<Diffraction_Pattern> patterns);

}  // namespace LTMD_Diffraction_Patterns
