// The reset of the editor's model to a new, empty control file with one phase.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Editor {

// Every count, flag, value, code, name and table of the model back to the defaults of a new
// control file, in six steps in this order. Run before every new, loaded, reloaded or
// imported model and at the start of the editor's reading of a control file.
void Reset_Editor_Model(Refinement_Model::Refinement_Job& job);

// Chooses the editor's build of the model code (7 patterns, the editor's memory count) and
// makes the control-file reader run Reset_Editor_Model on the job it reads where it resets
// the model. Every reset, load and new file does it first; calling it again changes nothing.
void Use_Editor_Build();

void Reset_Job_Control_Values(Refinement_Model::Refinement_Job& job);
void Reset_Pattern_Values(Refinement_Model::Refinement_Job& job);
void Reset_Phase_Values(Refinement_Model::Refinement_Job& job);
void Reset_Phase_Pattern_Values(Refinement_Model::Refinement_Job& job);
void Reset_Parameter_Vectors(Refinement_Model::Refinement_Job& job);
void Reset_Resolution_Values(Refinement_Model::Refinement_Job& job);

}  // namespace Editor
