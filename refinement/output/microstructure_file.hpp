// The microstructure file of a phase (<code><p>[_n].mic) for a pattern with a resolution file:
// its heading, one line per reflection and the averages of apparent size and maximum strain.
#pragma once

#include "platform/runtime/units.hpp"
#include "refinement/output/final_reflection.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

inline constexpr int Microstructure_Unit = 29;

// The outcome of a write onto the open microstructure file: a failed write keeps the file from
// replacing the old one when the phase ends.
void Record_Microstructure_Write(Refinement_Model::Refinement_Job& job, const runtime::Io_Result& result);

// The reflection lines (List_Reflection_Microstructure) and the size and strain files are
// declared with the other writers of the control file and plot files (later_services.hpp).

}  // namespace Refinement_Output
