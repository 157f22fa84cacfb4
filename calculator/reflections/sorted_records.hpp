// The record of one loaded reflection in a sorted or shell output file (unit 12), in the
// layout of the file that was loaded.
#pragma once

#include <string>

namespace Calculator {

inline constexpr int SORTED_FILE_UNIT = 12;

// Appends the record of the reflection at position (1..hkl_count) to unit 12: a SHELX line
// with the six direction cosines (3I4,2F8.2,I4,6F8.5), a .M91 line (3I4,2F9.1,A), the two
// lines of a .M95 record, or a plain SHELX line (3I4,2F8.2,I4). An intensity or sigma too wide
// for its field widens it (behind a blank) instead of turning into asterisks. A position
// outside the list writes nothing.
void WRITE_SORTED_FILE(int position);

// The lines of that record, without trailing blanks (one, or two for a .M95 list).
std::string Sorted_Record_Line(int position, bool second_line = false);

// A real in Fw.d; a value too wide for the field is written in full behind one blank.
std::string Widening_F(float value, int w, int d);

}  // namespace Calculator
