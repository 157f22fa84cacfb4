// What the profile and plot-file writers of a pattern share: the title-and-cell first line,
// the decimals of the intensity fields, the corrected reflection positions and the access to
// the point and reflection arrays of a pattern (1-based point, reflection and pattern numbers).
#pragma once

#include <string>
#include <string_view>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Title (without a leading "COMM") and the cell and space group of phase 1, each without
// trailing blanks, two blanks apart.
std::string Profile_Title_Cell_Line(const Refinement_Model::Refinement_Job& job);

// Decimals of an F7.d or F8.d intensity field for a largest value y: 4 below 100, 3 below
// 1000, 2 below 10^4, 1 below 10^5, else 0.
int Intensity_Decimals(float y);

// Reflection k of pattern n at the position the plotter draws it: zero, the peak shifts of the
// pattern and of phase `phase`, or the time-of-flight and energy corrections.
float Profile_Reflection_Position(const Refinement_Model::Refinement_Job& job, int n, int k, int phase);

// A text to stand between the double quotes of a string in the Grace project and IGOR command
// files: every backslash and double quote preceded by a backslash, as both programs' string
// syntax wants, so that a quote in a title or a name neither ends the string early nor cuts
// the line, and both programs hold the text as it was written.
std::string Backslash_Escaped(std::string_view text);

// Points of pattern n the point arrays hold (Point_Count bounded to the arrays).
int Plot_Point_Count(const Refinement_Model::Refinement_Job& job, int n);
// Reflections of pattern n the reflection arrays hold, at most `wanted`.
int Plot_Reflection_Count(const Refinement_Model::Refinement_Job& job, int n, int wanted);

inline float Txv(const Refinement_Model::Refinement_Job& job, int n, int i) { return job.Pattern_Point_Arrays.TXV(i - 1, n - 1); }
inline float Yobs(const Refinement_Model::Refinement_Job& job, int n, int i) { return job.Pattern_Point_Arrays.Y(i - 1, n - 1); }
inline float Ycalc(const Refinement_Model::Refinement_Job& job, int n, int i) { return job.Pattern_Point_Arrays.YC(i - 1, n - 1); }
inline int Irefs(const Refinement_Model::Refinement_Job& job, int n, int k) { return job.Reflection_Arrays.IREFS(k - 1, n - 1); }
inline int Ihkl(const Refinement_Model::Refinement_Job& job, int n, int k) { return job.Reflection_Arrays.IHKL(k - 1, n - 1); }
inline float Refs(const Refinement_Model::Refinement_Job& job, int n, int k, int j) { return job.Reflection_Arrays.REFS(k - 1, j - 1, n - 1); }

}  // namespace Refinement_Output
