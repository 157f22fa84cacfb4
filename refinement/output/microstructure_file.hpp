// The microstructure file of a phase (<code><p>[_n].mic) for a pattern with a resolution file:
// its heading, one line per reflection and the averages of apparent size and maximum strain.
#pragma once

#include "refinement/output/final_reflection.hpp"

namespace Refinement_Output {

inline constexpr int Microstructure_Unit = 29;

// The reflection's microstructure line on unit 29: adds its apparent size and maximum strain to
// the sums and sets no_size (no_strain) to 1 when the reflection has no size (strain)
// broadening, else 0.
void List_Reflection_Microstructure(int pattern, int phase, const Final_Reflection& r, Microstructure_Sums& sums,
                                    int& no_size, int& no_strain);
// The size and the strain file of the phase.
void Write_Size_File(int phase, int pattern);
void Write_Strain_File(int phase, int pattern);

}  // namespace Refinement_Output
