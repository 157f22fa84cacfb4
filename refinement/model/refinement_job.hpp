// The state of one refinement job: the model's records and arrays, the control-file
// reading's line state, the job's error pair and the running counts of the set-up. A job
// starts from a freshly constructed record; nothing of a job is kept elsewhere.
//
// The settings of the running process that are not a job's (which build of the model code
// runs, where screen lines and stop boxes go, where answers come from, the memory ceiling)
// are kept apart in Refinement_Process_Settings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/model_array_types.hpp"
#include "refinement/model/model_record_types.hpp"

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

struct Refinement_Job {
    // The model's fixed records (model_record_types.hpp).
    Job_Control_Record Job;
    std::array<Pattern_Record, Max_Patterns> Per_Pattern_Block;
    std::array<Phase_Record, Max_Phases> Phase;
    std::array<Atom_Record, Max_Atoms> Atom;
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

    // Control-file reading: the unit of the debug listing while it is open ("print_rcf" in
    // the title), else 0, and the last line read through Read_Numbers.
    int Debug_Listing_Unit = 0;
    std::string Current_Line;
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

// What the running program sets once for all its jobs.
struct Refinement_Process_Settings {
    Model_Build Model_Build_Kind = Model_Build::Refinement;
    // A ceiling on the storage the model's arrays may take, in bytes of this machine's
    // memory; 0 means the machine's physical memory.
    std::int64_t Array_Storage_Ceiling = 0;
    Screen_Flavour Screen_Message_Flavour = Screen_Flavour::Console;
    Screen_Sink Screen_Message_Sink;
    Stop_Warning_Box Stop_Warning_Box_Hook = nullptr;
    Answer_Source Answer_Line_Source;
};

inline Refinement_Process_Settings Process_Settings;

// The job of the running program, until every routine is handed the job it works on.
inline Refinement_Job Process_Job;

inline auto& Job = Process_Job.Job;
inline auto& Per_Pattern_Block = Process_Job.Per_Pattern_Block;
inline auto& Phase = Process_Job.Phase;
inline auto& Atom = Process_Job.Atom;
inline auto& Special_Reflections = Process_Job.Special_Reflections;
inline auto& Laue_File_Names = Process_Job.Laue_File_Names;
inline auto& Profile_Intensity_Data = Process_Job.Profile_Intensity_Data;
inline auto& Mode_Vector_Table = Process_Job.Mode_Vector_Table;
inline auto& Parameter_Arrays = Process_Job.Parameter_Arrays;
inline auto& Reflection_Arrays = Process_Job.Reflection_Arrays;
inline auto& Pattern_Point_Arrays = Process_Job.Pattern_Point_Arrays;
inline auto& Refinement_Limits = Process_Job.Refinement_Limits;
inline auto& Array_Memory_Total = Process_Job.Array_Memory_Total;
inline auto& Arrays_Allocated = Process_Job.Arrays_Allocated;
inline auto& Job_Error = Process_Job.Job_Error;
inline auto& Job_Error_Message = Process_Job.Job_Error_Message;
inline auto& Job_File_State = Process_Job.Job_File_State;
inline auto& Maximum_Lcode = Process_Job.Maximum_Lcode;
inline auto& All_Parameter_Names = Process_Job.All_Parameter_Names;
inline auto& Resolution_File_Title = Process_Job.Resolution_File_Title;
inline auto& Resolution_File_Held_Open = Process_Job.Resolution_File_Held_Open;

inline auto& Model_Build_Kind = Process_Settings.Model_Build_Kind;
inline auto& Array_Storage_Ceiling = Process_Settings.Array_Storage_Ceiling;
inline auto& Screen_Message_Flavour = Process_Settings.Screen_Message_Flavour;
inline auto& Screen_Message_Sink = Process_Settings.Screen_Message_Sink;
inline auto& Stop_Warning_Box_Hook = Process_Settings.Stop_Warning_Box_Hook;
inline auto& Answer_Line_Source = Process_Settings.Answer_Line_Source;

}  // namespace Refinement_Model

namespace RCF_Reader {
inline auto& Debug_Listing_Unit = Refinement_Model::Process_Job.Debug_Listing_Unit;
inline auto& Current_Line = Refinement_Model::Process_Job.Current_Line;
}  // namespace RCF_Reader
