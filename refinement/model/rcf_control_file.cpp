#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/control_file_reset.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_head.hpp"
#include "refinement/model/rcf_instrument.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"

namespace RCF_Reader {

using namespace Refinement_Model;

namespace {

Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }

// What the head sets before the model is reset, and what the reset must leave in place.
struct Head_Values {
    std::string Title;
    float Reference_Chi2 = Refinement_Model::No_Reference_Chi2;
    bool Single_Pattern_Layout = true;
    int NPATT = 1;
    std::vector<int> Flags;
    std::vector<float> Weights;
    std::string Data_File_Name, Data_File_Extension, Control_File_Code;
    bool Command_Line_Data_File = false, Multi_Pattern_Mode = false;
    int Read_Significant_Digits = 0;  // those of the W_PAT line
};

Head_Values save_head(Refinement_Job& job) {
    Head_Values h;
    h.Title = job.Job.Title;
    h.Reference_Chi2 = job.Job.Reference_Chi2;
    h.Single_Pattern_Layout = job.Job.Single_Pattern_Layout;
    h.NPATT = job.Job.NPATT;
    for (const Pattern_Record& r : std::as_const(job.Per_Pattern_Block)) {
        h.Flags.push_back(r.Pattern_Flag);
        h.Weights.push_back(r.W_PAT);
    }
    h.Data_File_Name = pattern(job, 1).Data_File_Name;
    h.Data_File_Extension = pattern(job, 1).Data_File_Extension;
    h.Control_File_Code = job.Job.Control_File_Code;
    h.Command_Line_Data_File = job.Job.Command_Line_Data_File;
    h.Multi_Pattern_Mode = job.Job.Multi_Pattern_Mode;
    h.Read_Significant_Digits = job.Job.Read_Significant_Digits;
    return h;
}

void restore_head(Refinement_Job& job, const Head_Values& h, bool opt, bool aut) {
    job.Job.Title = h.Title;
    job.Job.Reference_Chi2 = h.Reference_Chi2;
    job.Job.Single_Pattern_Layout = h.Single_Pattern_Layout;
    job.Job.NPATT = h.NPATT;
    // Only the slots whose values change are written (the next reset then skips the others).
    for (std::size_t p = 0; p < job.Per_Pattern_Block.size(); ++p) {
        Set_Slot_Field(job.Per_Pattern_Block, p, &Pattern_Record::Pattern_Flag, h.Flags[p]);
        Set_Slot_Field(job.Per_Pattern_Block, p, &Pattern_Record::W_PAT, h.Weights[p]);
    }
    pattern(job, 1).Data_File_Name = h.Data_File_Name;
    pattern(job, 1).Data_File_Extension = h.Data_File_Extension;
    job.Job.Control_File_Code = h.Control_File_Code;
    job.Job.Command_Line_Data_File = h.Command_Line_Data_File;
    job.Job.Multi_Pattern_Mode = h.Multi_Pattern_Mode;
    job.Job.Read_Significant_Digits = h.Read_Significant_Digits;
    job.Job.Opt = opt;
    job.Job.Aut = aut;
}

// Steps 1 to 3 of the reading: the head lines, then the model rebuilt for NPATT patterns.
bool read_head_and_reset_model(Refinement_Job& job) {
    job.Job.Opt = job.Job.Aut = false;
    job.Job.Single_Pattern_Layout = true;
    job.Job.NPATT = 1;
    pattern(job, 1).W_PAT = 1.0f;
    Set_In_Every_Slot(job.Per_Pattern_Block, 1, &Pattern_Record::Pattern_Flag);
    job.Job.Reference_Chi2 = Refinement_Model::No_Reference_Chi2;
    job.Job.Read_Significant_Digits = 0;
    if (!Read_Title_And_Pattern_Lines(job)) return false;

    const int lines_read = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
    const Head_Values head = save_head(job);
    Deallocate_Refinement_Arrays(job);
    Read_Dimension_File(job);
    Allocate_Refinement_Arrays(job);
    // Every phase builds its cell record anew from the first pattern it is constrained for.
    Set_In_Every_Slot(job.Phase, false, &Phase_Record::Cell_Stored);
    if (Control_File_Reset_Hook)
        Control_File_Reset_Hook(job);
    else
        Reset_Model_Defaults(job);
    restore_head(job, head, false, false);
    Normalise_Pattern_Weights(job);
    LTMD_Text_Utilities::Reset_FindFMT_State(lines_read);
    return true;
}

// The switches as the reading leaves them, beside the file's values read with them.
void keep_switch_as_read(Switch_As_Read& s, int value) {
    if (s.File) s.Read = value;
}

// Whether keep_switch_as_read would change the record.
bool switch_as_read_changes(const Switch_As_Read& s, int value) { return s.File && s.Read != value; }

void keep_switches_as_read(Refinement_Job& job) {
    keep_switch_as_read(job.Job.Cry_As_Read, job.Job.Cry);
    // Only the pattern slots that change are written (the next reset then skips the others).
    for (std::size_t p = 0; p < job.Per_Pattern_Block.size(); ++p) {
        const Pattern_Record& seen = std::as_const(job.Per_Pattern_Block)[p];
        bool changes = switch_as_read_changes(seen.Job_As_Read, seen.Job);
        for (const Phase_Pattern_Record& pp : seen.Phase) changes = changes || switch_as_read_changes(pp.Irf_As_Read, pp.Irf);
        if (!changes) continue;
        Pattern_Record& r = job.Per_Pattern_Block[p];
        keep_switch_as_read(r.Job_As_Read, r.Job);
        for (Phase_Pattern_Record& pp : r.Phase) keep_switch_as_read(pp.Irf_As_Read, pp.Irf);
    }
}

bool read_whole_file(Refinement_Job& job, std::optional<int> plot_request) {
    if (!read_head_and_reset_model(job)) return false;
    if (!Read_Global_Flags(job) || !Read_Weighting_Lines(job) || !Read_Data_File_Names(job)) return false;
    Adjust_After_Data_Files(job);
    if (!Read_Resolution_File_Names(job) || !Check_Pattern_Limits(job) || !Read_Output_Options(job)) return false;
    Apply_Output_Overrides(job, plot_request);
    if (!Read_Instrument_Lines(job) || !Read_Control_And_Range_Lines(job) || !Read_Background_And_Excluded_Regions(job) ||
        !Read_Scattering_Factors(job))
        return false;
    Read_Pattern_Global_Parameters(job);
    if (RCF_Failed()) return false;
    Apply_Symmetry_Constraints(job);
    if (RCF_Failed()) return false;
    Read_Plot_Request(job);
    if (RCF_Failed()) return false;
    Set_Plot_Marker(job);
    keep_switches_as_read(job);
    return true;
}

}  // namespace

void Read_RCF_Control_File(Refinement_Job& job, std::optional<int> plot_request) {
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    LTMD_Text_Utilities::Reset_FindFMT_State(0);
    read_whole_file(job, plot_request);
    // FindFMT's end-of-file message names only the unit: a file cut short gets one message,
    // where the file ended.
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    if (state.FindFMT_Error_Code == -1)
        Set_RCF_Error(-1, {" => The RCF file ends before line: " + runtime::Format("(i6)", state.FindFMT_Line_Number) +
                               " ! (cut short, or a count read earlier asks for more lines than it holds)"});
    // The listing holds every line read up to here, also after an error.
    Close_Debug_Listing(job);
}

}  // namespace RCF_Reader
