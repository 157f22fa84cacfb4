// The editor's model reset: the refinement model's own reset routines, each step on the
// records it covers, with the editor's build chosen first so that the pattern limit (7) and
// the memory count of the arrays are the editor's.
#include "editor/model/editor_reset.hpp"

#include "library/maths/text_findfmt.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/control_file_reset.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"

namespace Editor {

using Refinement_Model::Refinement_Job;

void Use_Editor_Build() {
    Refinement_Model::Process_Settings.Model_Build_Kind = Refinement_Model::Model_Build::Editor;
    if (!Refinement_Model::Control_File_Reset_Hook)
        Refinement_Model::Control_File_Reset_Hook = [](Refinement_Job& job) { Reset_Editor_Model(job); };
}

// Step 1: the reading error of an earlier file, the job's counts and flags (one phase,
// Rcf 1, one cycle), each pattern's output flags (Ioc 1), each phase's further-slot base and
// the run-wide tables of an earlier file.
void Reset_Job_Control_Values(Refinement_Job& job) {
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    state.FindFMT_Error_Code = 0;
    state.FindFMT_Message_Count = 0;
    state.FindFMT_Message_Lines.fill(std::string());
    job.Job_Error = false;
    job.Job_Error_Message.clear();
    Refinement_Model::Reset_Job_Defaults(job);
    // The run-wide tables that a file makes when it needs them: the editor reads one file after
    // another in the same process, so each starts without the tables of the one before (a
    // table sized by the first file would refuse a second file that needs more rows).
    job.Laue_File_Names = {};
    job.Special_Reflections = {};
    job.Profile_Intensity_Data = {};
    job.Mode_Vector_Table = {};
}

// Step 2: every pattern slot, pattern 1 a constant-wavelength Cu pattern.
void Reset_Pattern_Values(Refinement_Job& job) { Refinement_Model::Reset_Pattern_Defaults(job); }

// Step 3: every phase and the atom table.
void Reset_Phase_Values(Refinement_Job& job) { Refinement_Model::Reset_Phase_Defaults(job); }

// Step 4: each phase's values in every pattern (Jtyp 2 for phase 1 in pattern 1).
void Reset_Phase_Pattern_Values(Refinement_Job& job) { Refinement_Model::Reset_Phase_Pattern_Defaults(job); }

// Step 5: values, codes and numbers of every refinable quantity (phase 1 in pattern 1 gets
// its scale and U, V, W, X) and the contents of the allocated run arrays.
void Reset_Parameter_Vectors(Refinement_Job& job) { Refinement_Model::Reset_Parameter_Tables(job); }

// Step 6: what each pattern's resolution file gave, and the working cell.
void Reset_Resolution_Values(Refinement_Job& job) {
    // Only the pattern slots written since the last reset: the others hold no resolution values.
    const std::size_t patterns = job.Per_Pattern_Block.Written();
    for (std::size_t p = 0; p < patterns; ++p)
        job.Per_Pattern_Block[p].Resolution = Refinement_Model::Instrument_Resolution_Record{};
    Refinement_Model::Reset_Working_Data(job);
}

void Reset_Editor_Model(Refinement_Job& job) {
    Use_Editor_Build();
    Reset_Job_Control_Values(job);
    Reset_Pattern_Values(job);
    Reset_Phase_Values(job);
    Reset_Phase_Pattern_Values(job);
    Reset_Parameter_Vectors(job);
    Reset_Resolution_Values(job);
}

}  // namespace Editor
