// Pattern reader of step scans with a counting time per point, normalised to the mean time.
#pragma once

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Reads from a formatted unit the caller opened (left open): a title line, three lines not
// used, start, step and end in free format, then (time, counts) pairs, five per line, each
// time in 6 columns and counts in 10 columns. Point_Count = int((end - start) / step + 1.5).
// Every count is scaled to the mean counting time, Y(i) = Y(i) x mean / time(i), and is its
// own variance. Sets Title, X_Min, Step, X_Max, Point_Count, X, Y, Variance, Y_Min, Y_Max;
// Sample_Temperature, Set_Temperature and Monitor 0; nothing else. Clears the module's error
// pair first; a time below 1e-6 fails with " Zero time in *.DAT " (the abscissae before it
// set, no count scaled), every other failure with " Error in  Intensity file, check your
// instr parameter!".
void Read_Pattern_Time_Variable(int unit, Diffraction_Pattern& pattern);

}  // namespace LTMD_Diffraction_Patterns
