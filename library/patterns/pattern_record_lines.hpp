// Diffraction pattern: helpers the pattern readers share (lines cut to a width, ranges).
#pragma once

#include <cstddef>
#include <string>

#include "library/patterns/pattern_record.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Diffraction_Patterns {

// Reads the next line of a text unit as a text of `width` characters: a longer line is cut,
// and the text is held without trailing blanks.
runtime::Io_Result Read_Pattern_Line(int unit, std::string& line, std::size_t width);

// Y_Min and Y_Max over the first Point_Count intensities (or the length of Y when it is
// shorter); with no point, the largest single-precision real and its negative.
void Set_Intensity_Range(Diffraction_Pattern& pattern);
// The same over the first n intensities (at most the length of Y).
void Set_Intensity_Range(Diffraction_Pattern& pattern, int n);

}  // namespace LTMD_Diffraction_Patterns
