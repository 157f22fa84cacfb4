// XYSIGMA pattern files: the library's own layout of abscissa, intensity and sigma per line.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Reads a pattern from a text unit the caller opened for reading: the unit is read to its
// end to count its lines, rewound and read again; it is not closed. A first line beginning
// "XYDATA" opens a fixed header of six lines ("INTER" gives multipliers, interpolation code
// and step, "TEMP" the temperature); any other first line is the title of a free header
// that runs to the first line holding two numbers. Header lines may set the title ("TITLE"),
// "Scattering variable:", "Legend_X" and "Legend_Y" from the rest of the line; a keyword counts
// only as a whole word (not inside NOTITLE_001.xys). In a free header the first of that list
// the line holds applies; in the fixed header the one that comes first in the line, and the
// lines beginning "COND:" and "FILE:" (the instrument and the file name) set none. Data lines hold X, Y, sigma and Y_Calc
// (missing trailing numbers read as 0); the variance stored is sigma squared. Clears the
// error pair first and sets it on failure, leaving what was read so far.
void Read_Pattern_XYSigma(int unit, Diffraction_Pattern& pattern);

// Writes the pattern in the XYSIGMA layout to the named file (trailing blanks ignored),
// replacing it; the file is written whole or not at all. With `excluded` (at least
// Point_Count entries) the points marked true are left out; otherwise, with `x_min`, the
// points whose abscissa is below it. Sigma is written as the square root of the variance.
// Clears the error pair first and sets it on failure.
void Write_Pattern_XYSigma(std::string_view file_name, const Diffraction_Pattern& pattern,
                           std::optional<std::span<const bool>> excluded = std::nullopt,
                           std::optional<float> x_min = std::nullopt);

}  // namespace LTMD_Diffraction_Patterns
