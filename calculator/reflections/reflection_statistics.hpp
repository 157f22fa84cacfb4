// Statistics of the loaded reflection list: the F2/sigma and F2/F2_max classes, and the
// reflection counts and intensities per shell of sin(theta)/lambda, theta or d.
#pragma once

#include <span>

namespace Calculator {

// Counts of the loaded reflections per F2/sigma class (10 or more, 5, 4, 3, 2, 1, below 1, F2
// below 0) and per tenth of F2/F2_max, each class with its cumulative count from the top.
// A reflection with a zero sigma has the I/sigma of 0 the reflection check stored.
void TEST_RATIO_I_SIG();
// Number of reflections, <F2>, F2_min and F2_max in ten shells of equal width between the
// smallest and the largest sin(theta)/lambda (theta, d) of the loaded list.
void STAT_REPARTITION_SINTHETA_LAMBDA();
void STAT_REPARTITION_THETA();
// The same per d shell for the first n entries of the arrays passed (cut to the shortest).
void STAT_REPARTITION_D_HKL(std::span<const float> F2, std::span<const float> sig_F2, std::span<const float> d_hkl,
                            int n);

}  // namespace Calculator
