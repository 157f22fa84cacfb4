// The microstructure file of a phase (<code><p>[_n].mic) for a pattern with a resolution file:
// its heading, one line per reflection and the averages of apparent size and maximum strain.
#pragma once

#include "refinement/output/final_reflection.hpp"
#include "refinement/output/later_services.hpp"

namespace Refinement_Output {

inline constexpr int Microstructure_Unit = 29;

// The reflection lines (List_Reflection_Microstructure) and the size and strain files are
// declared with the other writers of the control file and plot files (later_services.hpp).

}  // namespace Refinement_Output
