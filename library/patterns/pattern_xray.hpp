// Pattern readers of commercial X-ray diffractometer files: Socabim UXD and the PANalytical
// CSV, JCP, UDF and XRDML layouts.
//
// Each reads from a formatted unit the caller opened and leaves it open; each clears the
// module's error pair first, on failure sets it with the reader's message and returns with
// what it had read. Every reader sets Sample_Temperature, Set_Temperature and Monitor to 0
// and fills Point_Count, Step, X_Min, X_Max, Y_Min, Y_Max, the first Point_Count entries of
// X, Y and Variance (point i is element i - 1) and, where the file has them, Title and
// Wavelengths (1 K-alpha1, 2 K-alpha2, 3 ratio K-alpha2/K-alpha1, 4 K-beta; elements 0 to 3).
// Unless a reader says otherwise X(i) = X_Min + (i - 1) Step, Variance = |Y|, and with no
// point Y_Min and Y_Max are the largest single-precision real and its negative. No value is
// ever stored beyond the points allocated from the header: a file with more data than its
// header announces is refused. A header value that does not read as a number leaves its
// field as it was (the JCP reader fails instead, as its layout says).
#pragma once

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Socabim UXD: "_KEY=value" header lines (_2THETA or _START, _STEPSIZE, _STEPTIME,
// _STEPCOUNT, _WL1, _WL2, _WLRATIO) up to a data-block line "_COUNTS", "_CPS",
// "_2THETACOUNTS" or "_2THETACPS"; data lines of counts (after an abscissa in the 2THETA
// modes, which is not kept) separated by a tab, ";", "," or blanks, up to the end of the file
// or the first line that does not read. Without _STEPCOUNT the points run to 160 degrees.
// Point_Count is the number of intensities read. Variance = |Y| for counts and
// |Y| / _STEPTIME for count rates (|Y| when the file gives no step time). Constant_Step is
// left as it was.
void Read_Pattern_UXD(int unit, Diffraction_Pattern& pattern);

// PANalytical CSV: "key,value" header lines up to "[Scan points]", a heading line, then
// Point_Count lines "x,y" (or "x y"). The abscissae stay as read; X_Min, X_Max and Step as the
// header gives them; the data end at the first line that does not read (or the end of the
// file), which lowers Point_Count. Constant_Step false.
void Read_Pattern_CSV(int unit, Diffraction_Pattern& pattern);

// PANalytical JCP: the first line is the title; "##" keys; after "## XYDATA= X++<Y..Y>" lines
// of one abscissa (F9.3) and five intensities (5F11.3, after one blank column); "## END="
// completes the pattern. Every failure gives " Error reading a profile JCP-DATA file: end of
// file". Constant_Step false.
void Read_Pattern_JCP(int unit, Diffraction_Pattern& pattern);

// PANalytical UDF: the first line is the title; "Key, value ,/" lines; after "RawScan" lines
// of eight intensities of 8 columns, each but the last followed by a separator column.
// Point_Count = int((X_Max - X_Min) / Step + 1.2). Constant_Step true.
void Read_Pattern_UDF(int unit, Diffraction_Pattern& pattern);

// PANalytical XRDML: the wavelengths on four consecutive lines (kAlpha1, kAlpha2, kBeta,
// ratio), the 2Theta positions' start and end, and the intensities, all on one line. With a
// single intensity the step is 0. Constant_Step is left as it was.
void Read_Pattern_XRDML(int unit, Diffraction_Pattern& pattern);

}  // namespace LTMD_Diffraction_Patterns
