#include "refinement/cycle/job_driver.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "refinement/setup/run_setup.hpp"

namespace Refinement_Cycle {

namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

[[noreturn]] void Not_Available(const char* name) {
    Stop_With_Warning(std::string(" ") + name + ": not available in this build");
}
void No_Simulated_Annealing(Refinement_Job&, int, int) { Not_Available("Simulated_Annealing_Search"); }
void No_Monte_Carlo(Refinement_Job&, int) { Not_Available("Monte_Carlo_Search"); }
// The final output writes the job's result files; without it the job still ends with its
// listing, which holds the refined values of every cycle.
void No_Final_Results(Refinement_Job&, int) { Show_Stop_Warning(" Write_Final_Results: not available in this build", 0); }

constexpr int Stop = 1;

// The opener's message goes to the listing too when there is one.
void Stop_On_Job_Error(Refinement_Job& job) {
    if (!job.Job_Error) return;
    if (runtime::Is_Connected(Listing_Unit)) runtime::Write_Line(Listing_Unit, job.Job_Error_Message);
    Show_Stop_Warning(job.Job_Error_Message, Stop);
}

// The reader's and the set-up's message lines, then the stop.
void Stop_With_Messages(std::string_view first) {
    Write_Screen_Message(first);
    const auto& state = LTMD_Text_Utilities::FindFMT_State;
    const int count = std::min(state.FindFMT_Message_Count, LTMD_Text_Utilities::FindFMT_Max_Messages);
    for (int k = 0; k < count; ++k) Write_Screen_Message(state.FindFMT_Message_Lines[std::size_t(k)]);
    Show_Stop_Warning(" Program interrupted", Stop);
}

void Write_Both(std::string_view line) {
    runtime::Write_Line(Listing_Unit, line);
    runtime::Write_Line(Summary_Unit, line);
}

// The banner of the listing and the summary; the title line is a 58-character box line.
void Write_Header() {
    const std::string stars = "        " + std::string(58, '*');
    std::string title = "** PROGRAM REFINORA (Version 5.60 - Jan2015-QXF)";
    title.resize(55, ' ');
    title += " **";
    Write_Both("");
    Write_Both("");
    Write_Both(stars);
    Write_Both("        " + title);
    Write_Both(stars);
    Write_Both("                       M U L T I -- P A T T E R N                 ");
    Write_Both("            Rietveld, Profile Matching & Integrated Intensity     ");
    Write_Both("                 Refinement of X-ray and/or Neutron Data");
    Write_Both("");
    Write_Both("");
}

std::string Stamp(Refinement_Job& job) { return runtime::Format("(A)", runtime::Fixed(job.Job.Date_Time_Text, 70)); }

// The control file of a job whose code begins with "starting" is opened as an existing file
// when it exists, so that the job never empties its own input; the window build's opener
// creates such a file afresh, which is right only when there is none.
void Open_Control_File(Refinement_Job& job, int option) {
    const std::string code(Trim_Right(job.Job.Control_File_Code));
    const std::string file = code + (option == -1 ? ".new" : ".rcf");
    const bool keep = code.compare(0, 8, "starting") == 0 && runtime::File_Exists(file) &&
                      Refinement_Model::Process_Settings.Screen_Message_Flavour == Screen_Flavour::Window;
    if (!keep) {
        Open_Job_Files(job, option, 1, 1);
        return;
    }
    const Screen_Flavour flavour = Refinement_Model::Process_Settings.Screen_Message_Flavour;
    Refinement_Model::Process_Settings.Screen_Message_Flavour = Screen_Flavour::Console;  // the opener's rule for an existing file
    Open_Job_Files(job, option, 1, 1);
    Refinement_Model::Process_Settings.Screen_Message_Flavour = flavour;
}

// No line of a control file comes near this (stored files carry long paths in comments); a
// longer one is refused before any line is read, rather than parsed field by field.
constexpr std::size_t Control_File_Line_Limit = 65536;

void Refuse_Over_Long_Line() {
    const std::string file = runtime::Connected_Name(RCF_Reader::Control_File_Unit).value_or(std::string());
    const std::optional<long long> line = runtime::First_Line_Longer_Than(file, Control_File_Line_Limit);
    if (!line) return;
    Show_Stop_Warning(" => Line " + std::to_string(*line) + " of the control file " + runtime::Quoted_Input(file) +
                          " is longer than " + std::to_string(Control_File_Line_Limit) +
                          " characters: the file is not read",
                      Stop);
}

}  // namespace

Job_Routine_Table Default_Job_Routines() {
    Job_Routine_Table t{};
    t.Simulated_Annealing = No_Simulated_Annealing;
    t.Monte_Carlo = No_Monte_Carlo;
    t.Final_Results = No_Final_Results;
    t.Refinement_Cycles = Run_Refinement_Cycles;
    return t;
}

void Run_Job_Main_Step(Refinement_Job& job, int& end_flag) {
    end_flag = 0;
    switch (std::abs(job.Job.Cry)) {
    case 3: Job_Routines.Simulated_Annealing(job, 1, job.Job.Nre); break;
    case 2: Job_Routines.Monte_Carlo(job, 1); break;
    default: Job_Routines.Refinement_Cycles(job, end_flag, job.Job.N_Refined_Parameters); break;
    }
}

namespace {

// The job from its start to the moment it has named every file it reads: the control file is
// read and its files join the job's inputs.
void Read_Job_And_Name_Its_Inputs(Refinement_Job& job, int mode, std::optional<int> plot_request) {
    Open_Control_File(job, mode == 1 ? -1 : 1);
    Stop_On_Job_Error(job);
    Refuse_Over_Long_Line();

    std::string date, time;
    Write_Date_Time(job, date, time);
    Write_Screen_Message("");
    Write_Screen_Message(" => START Date:" + date + "  Time => " + time);

    // The rigid bodies of an earlier job of this execution are not this job's: its first
    // structure factors set every rigid-body phase up again, whatever cycle number it starts at.
    Refinement_Calc::Reset_Rigid_Body_Setups_For_New_Job(job);
    Write_Screen_Message(" => Reading control file *.RCF ...");
    RCF_Reader::Read_RCF_Control_File(job, plot_request);
    Stop_On_Job_Error(job);
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) {
        // The message names the file read (the line is named by the messages that follow).
        const std::string file = runtime::Connected_Name(RCF_Reader::Control_File_Unit)
                                     .value_or(std::string(Trim_Right(job.Job.Control_File_Code)) + ".rcf");
        Stop_With_Messages(" Error reading the RCF file " + runtime::Quoted_Input(std::filesystem::path(file).filename().string()) + ":");
    }
    Add_Job_Inputs(job);
}

}  // namespace

void Run_Refinement_Job(Refinement_Job& job, int mode, std::optional<int> plot_request) {
    // The files the job reads: while it runs, none of its outputs replaces one of them.
    runtime::Run_Inputs inputs;
    Cpu_Time_Report(job, 1);
    // The listing and the summary are created once the control file has named the files the run
    // reads, so that neither replaces one (a data or background file named like the listing, or
    // linked to it, keeps its contents). A job that stops before (an unreadable control file, a
    // missing data file) hands a log that waits for its inputs the files it has named so far,
    // while they are still its inputs: the log opens guarded against them, the background file
    // the control file names among them.
    try {
        Read_Job_And_Name_Its_Inputs(job, mode, plot_request);
    } catch (const Refinement_Model::Refinement_Stop&) {
        Add_Job_Inputs(job);
        if (Refinement_Model::Process_Settings.Job_Inputs_Known) Refinement_Model::Process_Settings.Job_Inputs_Known(job);
        throw;
    }
    if (!job.Job_Error && Refinement_Model::Process_Settings.Job_Inputs_Known) Refinement_Model::Process_Settings.Job_Inputs_Known(job);
    Stop_On_Job_Error(job);
    Open_Job_Files(job, Listing_And_Summary_Option, 1, 1);
    Stop_On_Job_Error(job);
    Write_Header();
    Write_Both(Stamp(job));
    Write_Both("");
    Write_Both(" => RCF file code: " + std::string(Trim_Right(job.Job.Control_File_Code)));
    // After reading, the cycles stop on the shift criterion unless the set-up finds a phase in
    // profile matching with a fixed scale.
    job.Job.Stop_On_Divergence = true;

    if (job.Job.NPATT > 1) Open_Job_Files(job, Pattern_Numbering_Option, 0, 0);

    Refinement_Setup::Profile_Matching_Structure_Factor = Refinement_Calc::Nuclear_Structure_Factors;
    Refinement_Setup::Set_Up_Run_And_Report(job);
    Stop_On_Job_Error(job);
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code > 0)
        Stop_With_Messages(" Error during treating the content of the RCF file:");

    int end_flag = 0;
    Run_Job_Main_Step(job, end_flag);
    if (end_flag == 0) {
        Job_Routines.Final_Results(job, Max_Phases);
        if (!job.Cycle_Loop_State.Pushing_At_Bounds.empty() || !job.Cycle_Loop_State.Carried_Away.empty())
            ++Refinement_Model::Process_Settings.Bound_Held_Job_Ends;
    } else
        ++Refinement_Model::Process_Settings.Abnormal_Job_Ends;
    if (job.Job.Warning_Flag) Write_Screen_Message(runtime::Format("(A)", runtime::Fixed(job.Job.Warning_Line, 120)));

    Cpu_Time_Report(job, 2);
    std::string date, time;
    Write_Date_Time(job, date, time);
    Write_Both("");
    Write_Both(" => Run finished at: " + Stamp(job));
    Write_Screen_Message("");
    Write_Screen_Message(" => END   Date:" + date + "  Time => " + time);
    runtime::Close(Listing_Unit);
    runtime::Close(Summary_Unit);
}

}  // namespace Refinement_Cycle
