// Pattern readers of the instrument layouts, known by their format codes 1, 3, 4, 5, 6 and 8.
//
// Each reads from a formatted unit the caller opened, positioned at the start of the file,
// and leaves it open. Each clears the module's error pair first and on failure sets it with
// the format's message and returns with what it had filled. Every reader fills Point_Count,
// X_Min, X_Max, Step, Y_Min, Y_Max and the first Point_Count entries of X, Y and Variance
// (point i of the file is element i - 1), with X(i) = X_Min + (i - 1) Step. The texts of
// the mode (Diffraction_Kind, legends, Instrument, Constant_Step) are left to the reader
// by mode. Text lines are cut at 180 characters (132 for format 4).
#pragma once

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Format 1, old two-axis layout: start, step, end in free format, then ten (count, intensity)
// pairs per line in I2,F6.0. Variance = |Y| / count (a count of 0 taken as 1).
void Read_Pattern_Format1(int unit, Diffraction_Pattern& pattern);

// Format 3: three title lines, a fixed-column line of monitor, start, step and temperatures,
// the point count in I4, then ten (count, intensity) pairs per line in I2,F8.0, and at least
// one line after them. Variance = |Y| / count (a count of 0 or below taken as 1).
void Read_Pattern_Format3(int unit, Diffraction_Pattern& pattern);

// Format 4, X-ray layout: "!" lines (the first line is the title), start, step, end in free
// format, then pairs of lines of ten intensities and ten standard deviations (10F8.0). Every
// pair that covers a point is read; the last pair may hold fewer than ten values.
// Variance(1) = s(1)^2, later points s^2 with s below 1e-5 taken as 1.
void Read_Pattern_Format4(int unit, Diffraction_Pattern& pattern);

// Format 5, the instrument layout that Write_Pattern_Instrument_Format writes: a title, two
// lines, "!" lines, then "Npoints TSample TSetting Variance-flag Norm-Monitor Monitor", start,
// step, end, the intensities and, with the flag, the standard deviations, all in free format.
// Monitor = the sixth value and Norm_Monitor = the fifth, so a written pattern reads back
// unchanged. Without standard deviations Variance = f Y, f = Norm_Monitor / Monitor when
// both exceed 1, else 1; with them Variance = s^2 (1 when below 1e-6).
void Read_Pattern_Format5(int unit, Diffraction_Pattern& pattern);

// Format 6: a title, the step (columns 17-24, F8.3), the start (F8.3), two monitors (2F8.0),
// then lines of ten (count, intensity) pairs in I2,F6.0 up to the line whose first intensity
// is -1000, at most nint(18 / Step) lines. Point_Count = 10 x (lines before the marker), or
// 10 x nint(18 / Step) without a marker. Variance = |Y| f / count, f = m1 / m2 when m2 is 1 or
// more, else 1. More data lines than the capacity are refused.
void Read_Pattern_Format6(int unit, Diffraction_Pattern& pattern);

// Format 8: a title, a line not used, start, step, end in free format, at least 20 points of
// intensities in 10F8.0 (the end of the file inside them leaves the rest 0), then optionally
// the standard deviations in the same layout; without them Variance = |Y|.
void Read_Pattern_Format8(int unit, Diffraction_Pattern& pattern);

}  // namespace LTMD_Diffraction_Patterns
