// Pattern operations: peak width at half maximum, merging of patterns, removal of spikes.
#pragma once

#include <optional>
#include <span>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Full width at half maximum of the peak at x with top and background levels: the two
// crossings of the half level, searched from the point at x outward on each side and
// interpolated linearly. The search goes on beyond half_range (kept for the callers; a peak
// wider than it is measured whole). -1 on failure (error pair set): no points, fewer than two
// points, a side that does not fall below the half level before the end of the pattern, or a
// position whose intensity is already below it (no positive width). Two equal intensities on
// the interpolated segment put the crossing at its middle.
float Peak_FWHM_In_Pattern(const Diffraction_Pattern& pattern, float x, float top, float background,
                           std::optional<float> half_range = std::nullopt);

// Merges the selected patterns (selected[i] for patterns[i], i < count) onto one grid from the
// smallest X_Min to the largest X_Max at the smallest Step: each pattern's cubic spline, scaled
// by T / its Y_Max (T the given normalisation, else the largest Y_Max), is averaged over the
// patterns that cover each point; variances are summed and divided by the contribution count
// squared. A pattern whose Y_Max is 0 is taken unscaled. The result is reset first; Monitor
// receives T. Failures (no points, step of 1e-5 or less, a selected pattern whose arrays hold
// fewer than Point_Count points) leave it in the default state with 0 points.
void Merge_Patterns(std::span<const Diffraction_Pattern> patterns, int count, std::span<const bool> selected,
                    Diffraction_Pattern& result, std::optional<float> normalisation = std::nullopt);

// Replaces isolated spikes of Y (points 3 to Point_Count - 2, over a window of five positive,
// non-monotonic counts whose second differences on both sides exceed 4 sqrt of the four
// neighbours' sum) by the mean of their two neighbours; corrected is their number. With report
// true the analysis is written to "NoisyPoints.inf" in the
// current directory. Y_Min and Y_Max are not updated.
void Correct_Noisy_Points(Diffraction_Pattern& pattern, int& corrected, std::optional<bool> report = std::nullopt);

}  // namespace LTMD_Diffraction_Patterns
