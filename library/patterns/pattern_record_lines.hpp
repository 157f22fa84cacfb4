// Diffraction pattern: helpers the pattern readers and writers share (lines cut to a width,
// ranges, values too wide for their columns).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// For the writers: a written line whose fields overflowed holds asterisks (or a value that is
// not finite), which no reader takes back. Unless the error pair is already set, sets it with
// " Error writing the file: <name>, <what> does not fit its columns";
// the writer goes on and writes the whole file. False when the line does not fit.
bool Check_Written_Fields(std::string_view line, std::string_view file_name, std::string_view what);

}  // namespace LTMD_Diffraction_Patterns
