// The state of one refinement job: the model's records and arrays, the control-file
// reading's line state, the job's error pair and the running counts of the set-up. A job
// starts from a freshly constructed record; nothing of a job is kept elsewhere.
//
// The settings of the running process that are not a job's (which build of the model code
// runs, where screen lines and stop boxes go, where answers come from, the memory ceiling)
// are kept apart in Refinement_Process_Settings.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/calc_job_records.hpp"
#include "refinement/model/cycle_job_records.hpp"
#include "refinement/model/intensity_job_records.hpp"
#include "refinement/model/model_array_types.hpp"
#include "refinement/model/model_record_types.hpp"
#include "refinement/model/output_job_records.hpp"
#include "refinement/model/search_job_records.hpp"
#include "refinement/model/setup_job_records.hpp"
#include "refinement/model/slot_table.hpp"

namespace Refinement_Model {

// The four dynamic limits, in the order of the dimension file's lines. No value is refused
// for its size: zero or a negative value gives empty arrays at the allocation.
struct Refinement_Limits_Record {
    int MaxPOINT = 70000;  // points of one pattern
    int MaxREFLX = 20000;  // reflections of one pattern
    int MaxPARAM = 500;    // refinable parameters
    int MaxOVERL = 2024;   // reflections that contribute to one point
};

// What the job-file opener keeps from one call to the next.
struct Job_File_State_Record {
    bool Pattern_File_Numbering = false;  // on for the rest of the run once option 1000 is given
    std::string Pattern_File_Suffix;      // "" (numbering off), "_" (pattern 0) or "_" + number
    int Current_Unit = 0;                 // unit of the last name built
    std::string Current_File_Name;        // last name built (the one a failure names)
    std::string Current_Failure;          // why the last name did not open ("not found", ...)
    bool Reflection_Input_Fallback = false;  // option 6 found the input under a fallback name
};

// Where the open resolution file stands: the pattern whose section comes next, the name it was
// opened with and the lines read from it so far (for messages).
struct Resolution_File_Position_Record {
    int next_pattern = 0;
    std::string name;
    int line_number = 0;
};

struct Refinement_Job {
    // The model's fixed records (model_record_types.hpp).
    Job_Control_Record Job;
    // Slot tables: a reset redoes the slots written since the last one (slot_table.hpp).
    Slot_Table<Pattern_Record, Max_Patterns> Per_Pattern_Block;
    Slot_Table<Phase_Record, Max_Phases> Phase;
    Slot_Table<Atom_Record, Max_Atoms> Atom;
    Special_Reflection_Table Special_Reflections;
    Laue_File_Name_Table Laue_File_Names;
    Profile_Intensity_Record Profile_Intensity_Data;
    Mode_Vector_Store Mode_Vector_Table;

    // The model's dynamic arrays (model_array_types.hpp), their limits and their memory count
    // in bytes at the element widths of the array table.
    Parameter_Arrays_Record Parameter_Arrays;
    Reflection_Arrays_Record Reflection_Arrays;
    Pattern_Point_Arrays_Record Pattern_Point_Arrays;
    Refinement_Limits_Record Refinement_Limits;
    std::int64_t Array_Memory_Total = 0;
    bool Arrays_Allocated = false;

    // The job driver's error flag and message (512 characters): set by the readers when they
    // fail, cleared when the model is reset for a new control file.
    bool Job_Error = false;
    std::string Job_Error_Message;
    Job_File_State_Record Job_File_State;

    // The highest parameter number in use (refinement_codes.hpp).
    int Maximum_Lcode = 0;
    // Names of every potential refinable quantity (parameter_lookup.hpp).
    std::vector<std::string> All_Parameter_Names;

    // First line of the resolution file opened last (132 characters), and whether it stays
    // open for the section of the next pattern.
    std::string Resolution_File_Title;
    bool Resolution_File_Held_Open = false;
    Resolution_File_Position_Record Resolution_Open_File;

    // Control-file reading: the unit of the debug listing while it is open ("print_rcf" in
    // the title), else 0, and the last line read through Read_Numbers.
    int Debug_Listing_Unit = 0;
    std::string Current_Line;
    // The control-file line of each pattern's flags line (pattern p at index p-1), quoted by
    // the limit checks that follow the reading of the flags.
    std::array<int, Max_Patterns> Flags_Line{};

    // The run set-up (refinement/setup): the points of the last Gaussian fit of a scattering
    // table, the agreement factors of each pattern, the incident-spectrum histograms, the site
    // occupation numbers of the phase reported last, the cylinder absorption set, the
    // additional background profiles, the working profile values of the reflection builders,
    // the initial magnetic form factors of the last atom tabulated, the sequential-run flag and
    // the temperature file of a sequential run.
    int Gaussian_Fit_Points = 0;
    std::array<float, Max_Scattering_Points> Gaussian_Fit_S2{};
    std::array<float, Max_Scattering_Points> Gaussian_Fit_Y{};
    std::array<Refinement_Setup::Pattern_Agreement_Record, Max_Patterns> Pattern_Agreement{};
    Refinement_Setup::Incident_Spectrum_Histogram_Table Incident_Spectrum_Histogram;
    std::vector<float> Site_Occupation_Numbers;
    Refinement_Setup::Cylinder_Absorption_Set Cylinder_Absorption{};
    Refinement_Setup::Background_Profile_Store_Record Background_Profile_Store;
    std::array<Refinement_Setup::Working_Profile_Record, Max_Patterns> Working_Profile{};
    std::array<float, 100> Initial_Magnetic_Form_Factors{};
    int Sequential_Mode = 0;  // non-zero in a sequential run: a given ATZ is replaced by the computed one
    std::string Temperature_File_Name;    // 512: the file named after "-temp"
    bool Temperature_File_Given = false;
    // What the observed-data reader keeps from one pattern to the next.
    Refinement_Setup::Observed_Reader_State Observed_Reader_Data;
    // The set-up's work lists: the generated reflections, the sort by position and the
    // azimuth table of the preferred orientation (setup_job_records.hpp).
    Refinement_Setup::Setup_Work_Record Setup_Work;
    Refinement_Setup::Domain_Contribution_Record Domain_Contributions;

    // The structure factors (refinement/calc): the molecules of the molecule groups with their
    // error pair, the rigid-body gradient inputs, the commensurate cell of the last modulated
    // call and the rigid-body model.
    std::array<Refinement_Calc::Rigid_Body_Molecule, Refinement_Calc::Max_Molecule_Groups> Group_Molecules;
    bool Molecule_Error_Flag = false;
    std::string Molecule_Error_Message;
    Refinement_Calc::Rigid_Body_Gradient_Inputs Rigid_Body_Gradients;
    std::array<int, 3> Modulated_Cell_Multiplicities = {1, 1, 1};
    Refinement_Calc::Rigid_Body_Model_Record Rigid_Body_Model;
    // What the structure-factor routines keep from one call to the next (calc_job_records.hpp).
    Refinement_Calc::Structure_Factor_State_Record Structure_Factor_State;
    // The structure-factor routines' work arrays (calc_job_records.hpp).
    Refinement_Calc::Structure_Factor_Work_Record Structure_Factor_Work;
    // Working copies of the molecule conversions, made once and kept between calls; the groups
    // whose failure to place has been reported; the caller's error message kept over a
    // conversion.
    Refinement_Calc::Rigid_Body_Molecule Molecule_Placed_Copy;
    Refinement_Calc::Rigid_Body_Molecule Molecule_Work_Copy;
    std::array<bool, Refinement_Calc::Max_Molecule_Groups> Molecule_Failure_Reported{};
    std::string Molecule_Saved_Error_Message;

    // The cycle (refinement/cycle): what the loop keeps between cycles, the job clock and the
    // seeds of the analysis noise.
    Refinement_Cycle::Cycle_Loop_Record Cycle_Loop_State;
    Refinement_Cycle::Job_Clock_Record Job_Clock_State;
    std::array<int, 2> Analysis_Noise_Seeds{0, 0};
    // The work lists of the routine mode's point and reflection terms (grown only).
    Refinement_Cycle::Routine_Point_Scratch Routine_Point_Work;
    Refinement_Cycle::Routine_Role_Store Routine_Roles_Work;
    Refinement_Cycle::Routine_Slot_Lists Routine_Slot_Work;
    // The derivative rows of the constant-wavelength reflections in the overlap slots.
    Refinement_Cycle::Reflection_Row_Store Reflection_Rows_Work;
    // What the reflection routines of the other modes leave by overlap slot for the point routine.
    Refinement_Cycle::Reflection_Slot_Store Reflection_Slot_Work;
    // The atom quantities already shifted in the current call of the cycle's results (bit k-1
    // for quantity k of atom a at index a-1): a quantity that two blocks list receives its
    // shift once.
    std::array<std::bitset<Atom_Parameter_Slots>, Max_Atoms> Shifted_This_Cycle{};
    // What the current (or last) call of the cycle's results keeps for its listings.
    Refinement_Cycle::Cycle_Results_Work Cycle_Results_State;
    // The cycle routines' work arrays and what the steps of the cycle's results leave for
    // their listings (cycle_job_records.hpp).
    Refinement_Cycle::Cycle_Work_Record Cycle_Work;

    // Integrated intensities (refinement/intensities).
    Refinement_Intensities::Laue_Generated_Reflection_Lists Laue_Generated_Reflections;
    Refinement_Intensities::Laue_Correction_Record Laue_Correction_List;
    std::array<int, Refinement_Intensities::Histogram_Points> Wavelength_Histogram_Counts{};
    std::array<bool, Max_Patterns> Laue_Data_Read{};
    float Max_Dif_Sig = 0.0f;
    Refinement_Intensities::Intensity_Agreement_Values Last_Intensity_Agreement;
    // The derivatives of one observation of the single-crystal cycle.
    std::vector<float> Single_Crystal_Derivatives;
    // The intensity routines' work areas (grown only).
    Refinement_Intensities::Intensity_Work_Record Intensity_Work;

    // The end of the job (refinement/output): the results per pattern and phase, and what the
    // sequential driver tells the end of each run.
    Refinement_Output::Final_Result_Tables Final_Tables;
    int Sequential_Files_Processed = 0;
    std::string Sequential_Option_Letters;  // five yes/no letters; the fifth asks for the .sim file
    // The files of the end of the job while they are written: the per-phase intensity list, the
    // saved-results file, the microstructure file, the TOF resolution template, the structure
    // CIF, the structure-factor and reflection files, and the running indices of the
    // control-file writer's phase blocks.
    Refinement_Output::Phase_List_Export_State Phase_List_Export;
    Refinement_Output::Saved_Results_File_State Saved_Results_File;
    Refinement_Output::Microstructure_File_State Microstructure_File;
    Refinement_Output::TOF_Template_File_State TOF_Template_File;
    Refinement_Output::Structure_CIF_State Structure_CIF_File;
    Refinement_Output::Reflection_Files_State Reflection_Files;
    Refinement_Output::RCF_Phase_Block_State RCF_Phase_Blocks;

    // The searches (refinement/search).
    Refinement_Search::Search_Reference_Lists Search_References;
    std::array<float, Refinement_Search::Max_Solutions + 1> Solution_Costs{};
    std::array<bool, Max_Phases> Mode_Position_Table_Built{};
    // The reference lists of the phase being searched by the simulated annealing.
    Refinement_Search::Search_Reference_Lists Annealing_Reference_Lists;
    // The annealing's output files, and what the search's structure factors keep between calls.
    Refinement_Search::Annealing_Output_State Annealing_Output;
    Refinement_Search::Search_Structure_Factor_State_Record Search_Structure_Factor_State;

    // The unit of the screen lines of the console build: 6 at start, 34 once the output goes to
    // a log file.
    int Screen_Unit = 6;
    // The log of a console run (refx code data logname, a sequential run's code.log) while it
    // waits for the job's inputs: it is opened once they are known, so that it replaces none of
    // them, and the screen lines until then are held for it. Empty names: no log waits.
    std::string Held_Log_Name;
    std::vector<std::string> Held_Log_Lines;
};

// Which build of the model code runs: the refinement programs, or the control-file editor
// (7 patterns at most, Code_ph of 7 columns, a smaller fixed part of the memory count).
enum class Model_Build { Refinement, Editor };

// Console: a line that is not blank and has no "=" in column 1 or 2 gets " => " before
// it. Window: the same with " =>" (three characters). Silent: nothing is shown (the
// control-file editor's build of the model code).
enum class Screen_Flavour { Console, Window, Silent };

// Where a finished screen line goes. Empty: standard output (unit 6). The window program and
// tests install their own.
using Screen_Sink = std::function<void(std::string_view)>;
// The window build's modal stop/warning box (screen_messages.hpp).
using Stop_Warning_Box = void (*)(std::string_view text);
// One line of the user's answer to a prompt (setup_services.hpp). Tests install their own.
using Answer_Source = std::function<std::string()>;

// What the running program sets once for all its jobs, and what it keeps across them.
struct Refinement_Process_Settings {
    Model_Build Model_Build_Kind = Model_Build::Refinement;
    // A ceiling on the storage the model's arrays may take, in bytes of this machine's
    // memory; 0 means the machine's physical memory.
    std::int64_t Array_Storage_Ceiling = 0;
    // The most storage the arrays of one job's dimension limits may take together, checked
    // before any of them is requested, in bytes; 0 means half the machine's physical memory.
    std::int64_t Array_Storage_Budget = 0;
    Screen_Flavour Screen_Message_Flavour = Screen_Flavour::Console;
    Screen_Sink Screen_Message_Sink;
    Stop_Warning_Box Stop_Warning_Box_Hook = nullptr;
    Answer_Source Answer_Line_Source;
    // Where the job clock reads the date and time; empty: the system clock.
    Refinement_Cycle::Date_Time_Source Job_Clock_Source;
    // Where the job clock reads its run-time count (milliseconds, never going back); empty: the
    // system's monotonic clock.
    Refinement_Cycle::Elapsed_Count_Source Job_Elapsed_Source;
    // Called once a job has named every file it reads, before it opens any output: the console
    // opens a log that waits for them there. A job error it sets stops the job.
    std::function<void(Refinement_Job&)> Job_Inputs_Known;

    // Written once per execution of the program, whatever the number of its jobs: the banner of
    // the rigid-body listing and the .ort file of the TLS report (jobs on several threads may
    // read and set them at the same time).
    std::atomic<bool> Rigid_Body_Banner_Written = false;
    std::atomic<bool> Ort_File_Written = false;
    // Jobs whose cycles ended abnormally: the program ends with a failure status when not 0.
    // Counted by jobs that may run at the same time on several threads.
    std::atomic<int> Abnormal_Job_Ends = 0;
    // Jobs whose results stand at bounds that their last cycle still pushed against, or with
    // terms their cycles carried away: they are written, a sequential series goes on, and the
    // program ends with a failure status.
    std::atomic<int> Bound_Held_Job_Ends = 0;
};

inline Refinement_Process_Settings Process_Settings;

}  // namespace Refinement_Model
