// Structure factors for the searches: the reflection-dependent scattering terms of a searched
// phase are tabulated once, so each trial configuration costs only the sums over atoms.
#pragma once

#include <array>

namespace Refinement_Search {

// Fills the table for reflections first down to last (first >= last) and sets their CORR.
void Tabulate_Atom_Reflection_Terms(int pattern, int phase, int offset, int first, int last,
                                    const std::array<std::array<float, 3>, 3>& metric);

// F^2 of reflection h of a nuclear phase from the table (first: first row of the tabulation).
float Search_Nuclear_Structure_Factors(int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                       int cen, const std::array<float, 3>& vector, float s2);

// The same for a phase described by symmetry-mode amplitudes. The caller clears the phase's
// mode-table flag before the first reflection of every evaluation.
float Search_Structure_Factor_Sums(int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                   int cen, const std::array<float, 3>& vector, float s2);

}  // namespace Refinement_Search
