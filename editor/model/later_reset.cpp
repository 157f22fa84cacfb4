// Stand-ins until the editor's model reset lands: they keep the program linked and do nothing.
#include "editor/model/editor_reset.hpp"
#include "refinement/model/model_defaults.hpp"

namespace Editor {

void Reset_Editor_Model() { Refinement_Model::Reset_Model_Defaults(); }
void Reset_Job_Control_Values() {}
void Reset_Pattern_Values() {}
void Reset_Phase_Values() {}
void Reset_Phase_Pattern_Values() {}
void Reset_Parameter_Vectors() {}
void Reset_Resolution_Values() {}

}  // namespace Editor
