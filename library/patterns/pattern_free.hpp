// Free-format pattern files: a few header lines, a range line and the intensities.
#pragma once

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Reads a free-format pattern from a text unit the caller opened (read on from where it
// stands; not rewound or closed). Header lines run to the range line ("start step end",
// optionally followed by the title) or to a "BANK" line (bank, points, start, step);
// comment lines ("!" or "#") may carry Legend_X, Legend_Y, "Scattering variable:", TSAMP
// and TITLE; at most seven other header lines are accepted. Point_Count intensities
// follow in free format; the variance is taken from counting statistics. Clears the error
// pair first and sets it on failure.
void Read_Pattern_Free_Format(int unit, Diffraction_Pattern& pattern);

}  // namespace LTMD_Diffraction_Patterns
