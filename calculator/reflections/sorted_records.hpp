// The record of one loaded reflection in a sorted or shell output file (unit 12), in the
// layout of the file that was loaded.
#pragma once

#include <string>

namespace Calculator {

inline constexpr int SORTED_FILE_UNIT = 12;

// Appends the record of the reflection at position (1..hkl_count) to unit 12: a SHELX line
// with the six direction cosines (3I4,2F8.2,I4,6F8.5), a .M91 line (3I4,2F9.1,A), the two
// lines of a .M95 record, or a plain SHELX line (3I4,2F8.2,I4). The intensity and sigma are
// written divided by `divisor` (that of Sorted_File_Divisor, 1 when they fit as they stand), so
// that every record keeps the columns the file's readers cut. A position outside the list
// writes nothing.
void WRITE_SORTED_FILE(int position, float divisor = 1.0f);

// The lines of that record, without trailing blanks (one, or two for a .M95 list).
std::string Sorted_Record_Line(int position, bool second_line = false, float divisor = 1.0f);

// The divisor of the records of the loaded list: the power of ten (in `power`, 0 when none is
// needed) that brings every intensity and sigma of the list into its columns, F8.2 in SHELX
// lines and F9.1 in .M91 lines (`columns` names them); a .M95 record's E15.6 holds any value.
// One divisor serves the whole list, so that the records of a file stay on one scale.
float Sorted_File_Divisor(int& power, std::string& columns);

// A real in Fw.d; a value too wide for the field is written in full behind one blank.
std::string Widening_F(float value, int w, int d);

}  // namespace Calculator
