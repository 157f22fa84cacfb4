// The reset of the editor's model to a new, empty control file with one phase.
#pragma once

namespace Editor {

// Every count, flag, value, code, name and table of the model back to the defaults of a new
// control file, in six steps in this order. Run before every new, loaded, reloaded or
// imported model and at the start of the editor's reading of a control file.
void Reset_Editor_Model();

void Reset_Job_Control_Values();
void Reset_Pattern_Values();
void Reset_Phase_Values();
void Reset_Phase_Pattern_Values();
void Reset_Parameter_Vectors();
void Reset_Resolution_Values();

}  // namespace Editor
