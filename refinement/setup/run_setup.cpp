#include "refinement/setup/run_setup.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/setup/atom_report.hpp"
#include "refinement/setup/background_files.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/setup/density_blocks.hpp"
#include "refinement/setup/domain_report.hpp"
#include "refinement/setup/extinction_factor.hpp"
#include "refinement/setup/final_checks.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "refinement/setup/local_frames.hpp"
#include "refinement/setup/pattern_data.hpp"
#include "refinement/setup/pattern_report.hpp"
#include "refinement/setup/phase_report.hpp"
#include "refinement/setup/profile_files.hpp"
#include "refinement/setup/profile_report.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "refinement/setup/resolution_report.hpp"
#include "refinement/setup/restraint_report.hpp"
#include "refinement/setup/search_report.hpp"
#include "refinement/setup/user_scattering_report.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
namespace Tables = LTMD_Element_Scattering_Data;

int Patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int Phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
Pattern_Record& Pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

// The local frame of an orbital atom as the profile report stores it, one row per local axis;
// the frame builder gives the axes as columns and lists its own warning when the atoms cannot
// give a frame (the unit matrix is then used).
bool Local_Frame_Rows(Refinement_Job& job, int phase, const std::string& line, Real33& rows) {
    int before = 0;
    for (int q = 1; q < phase; ++q) before += std::max(0, job.Phase[std::size_t(q - 1)].Nat);
    Real33 columns{};
    Local_Frame_From_Atoms(job, before, phase, line, columns);
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < 3; ++i) rows[k][i] = columns[i][k];
    return true;
}

// Steps 1 and 2: the library tables, then the codes decoded and written back in normal form.
// A code the decoding refuses gives back the error state it set (code and the lines naming
// the code): the pattern readers of the later steps reset the message lines, and the second
// decoding no longer meets the refused code, which the rewriting has cleared.
std::optional<LTMD_Text_Utilities::FindFMT_State_Record> Prepare_Tables_And_Codes(Refinement_Job& job) {
    Tables::Fill_Element_Table();
    Tables::Fill_Anomalous_Dispersion_Table();
    Tables::Fill_Xray_Scattering_Table();
    Tables::Fill_Magnetic_Scattering_Tables();
    Decode_Refinement_Codes(job);
    std::optional<LTMD_Text_Utilities::FindFMT_State_Record> refused;
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code >= 1) refused = LTMD_Text_Utilities::FindFMT_State;
    Rebuild_Refinement_Codewords(job);
    return refused;
}

// Steps 3 to 11: the pattern side of the run conditions.
void Write_Pattern_Side_Report(Refinement_Job& job) {
    Write_Data_File_Lines(job);
    Write_Run_Title_To_Summary(job);
    for (int n = 1; n <= Patterns(job); ++n) {
        Read_Profile_And_Correction_Files(job, n);
        Write_Pattern_Conditions(job, n);
    }
    Write_Search_And_Restraint_Lines(job);
    Write_Input_Output_Options(job);
    Write_Cycles_And_Background(job);
    for (int n = 1; n <= Patterns(job); ++n) Write_User_Scattering_Report(job, n);
    for (int n = 1; n <= Patterns(job); ++n)
        if (Pattern(job, n).Res != 0) Write_Resolution_Report(job, n);
    Write_Refined_Parameter_Count(job);
}

// Steps 12 and 13: the observed data of the profile patterns, or the Laue conditions, then
// the backgrounds and the anomalous-dispersion columns.
void Load_Pattern_Data(Refinement_Job& job) {
    for (int n = 1; n <= Patterns(job); ++n) {
        if (!Write_Pattern_Banner(job, n)) continue;  // integrated intensities that are not Laue data
        if (Pattern(job, n).Uni == 10) Write_Laue_Conditions(job, n);
        else Set_Up_Pattern_Data(job, n);
    }
    Set_Up_Backgrounds(job);
    Set_Anode_Indices(job);
}

// Step 14: the section of every phase, ending with its reflection lists.
void Set_Up_Phases(Refinement_Job& job) {
    const Profile_Report_Steps steps{Write_Profile_Codewords_Report, Write_Shift_Model_Text,
                                     Cylinder_Absorption_Coefficients, Local_Frame_Rows};
    for (int p = 1; p <= Phases(job); ++p) {
        Write_Phase_Conditions_Report(job, p);
        Write_Atom_Parameters_Report(job, p);
        Write_Chemical_Content(job, p);
        Write_Profile_Parameters_Report(job, p, steps);
        Write_Propagation_And_Restraint_Report(job, p);
        Set_Up_Phase_Reflections(job, p);
    }
}

}  // namespace

Run_Setup_End Set_Up_Run_And_Report(Refinement_Job& job) {
    // The report sections that other steps provide, where nobody has put others in their place.
    if (!Phase_Domain_Report) Phase_Domain_Report = Write_Magnetic_Domain_Report;
    if (!Atom_Density_Block_Report) Atom_Density_Block_Report = Write_Atom_Density_Blocks;

    job.Domain_Contributions = {};
    const std::optional<LTMD_Text_Utilities::FindFMT_State_Record> refused = Prepare_Tables_And_Codes(job);
    Write_Pattern_Side_Report(job);
    Load_Pattern_Data(job);
    Set_Up_Phases(job);
    if (refused) LTMD_Text_Utilities::FindFMT_State = *refused;
    if (!Check_Codes_After_Reflections(job)) return Run_Setup_End::Codes_Error;
    if (Write_Search_Report(job)) return Run_Setup_End::Calculation_Only;
    // Flipping-ratio rescaling needs the intensities of the integrated-intensity phases.
    Run_Final_Checks(job, [&job](int n) { return Reflection_Services().Simulate_Flipping_Ratios(job, n); });
    return Run_Setup_End::Complete;
}

}  // namespace Refinement_Setup
