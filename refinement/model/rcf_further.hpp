// Growth of the table of special reflections that the phase profile reader fills.
#pragma once

namespace Refinement_Model {

struct Refinement_Job;

// Room in Special_Reflections for at least 200 reflections per phase and pattern (or
// `reflections` when more) for phases 1..nph and patterns 1..npatt. The first call makes the
// table; a later one that needs more reflections, phases or patterns enlarges it, keeping
// every entry under its (j, n, k). The bytes added (16 per reflection slot) go to the
// model's memory count.
void Reserve_Special_Reflections(Refinement_Job& job, int reflections, int nph, int npatt);

}  // namespace Refinement_Model
