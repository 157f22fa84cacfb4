// Reader of the refinement's profile files (.prf) into one position of the profile store.
#pragma once

#include "plotter/shared/profile_store.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace Plotter {

// Limits of the reader: more phases or excluded regions than these are refused.
inline constexpr int Prf_Max_Phases = 16;
inline constexpr int Prf_Max_Excluded_Regions = Max_Excluded_Regions;
inline constexpr int Prf_Label_Width = Reflection_Label_Width;

// Reads the profile file into the two records of a position: the points into the pattern, the
// reflections, propagation vectors and excluded regions into the file record. Both records are
// reset first. error is true unless the file was read; message then holds the reason ("ERROR 00"
// at its head when the file does not exist), cut to message_width, and the records are to be
// taken as empty. On success the message is left as it was. Pure: no box, no shared state.
void Read_Prf_File(std::string_view file_name, Diffraction_Pattern& pattern, Profile_File_Record& record,
                   bool& error, std::string& message, int message_width = 200);

// The zero and sample-displacement correction of a position x (degrees 2theta):
// glb1 + glb8 cos(x/2) + glb9 sin(x/2); with the time-of-flight switch on, glb1 alone.
float Position_Correction(float x, float glb1, float glb8, float glb9, std::optional<bool> time_of_flight = std::nullopt);

// One less than the number of blank-separated words of the left-adjusted text (a tab is not a
// blank): the number of non-blank characters that follow a blank.
int Count_Line_Columns(std::string_view text);

// The packed code of a reflection: h + 128, k + 128, l + 128 in bits 16-23, 8-15, 0-7, the
// value 1 in bits 24-26 and the code phase (phase 1-8: the phase; 9-16: 8 minus the phase) from
// bit 27 up, in 32-bit arithmetic.
int Prf_Reflection_Code(int h, int k, int l, int phase);

// The label beside a reflection's marker: " (  h  k  l) ph: p", with ", nvk[" and the three
// components of its propagation vector and "]" when it has one (vector given).
std::string Prf_Reflection_Label(int h, int k, int l, int phase, const float* vector = nullptr);

}  // namespace Plotter
