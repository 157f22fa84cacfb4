// hklmerge: the run's settings, reflection table, groups, twin law and files, shared by every phase.
//
// The program is one job: its state lives in one record (Hklmerge_State) of the records below
// for the whole run and the phases read and fill them in place. Arrays are 0-based in memory;
// reflection and group numbers stored as values (Group_Of, Group_First, Group_Last,
// Sort_Order) are the 1-based numbers the listing prints.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/runtime/program_record.hpp"

namespace Hklmerge {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Propagation_Vectors::Kvector_Group_Record;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// Limits of the run; each one is checked against the input with a message.
inline constexpr int Max_Reflections = 400000;
inline constexpr int Max_Kvectors = 48;      // propagation vectors of an SXD header
inline constexpr int Max_Domains = 24;       // TWIN_mat lines of a twin law
inline constexpr int Max_Group_Members = 256;

// Windows and tolerances of the averaging and of the twin treatment.
inline constexpr float Two_Theta_Window = 0.2f;
inline constexpr float Lambda_Window = 0.1f;
inline constexpr float Angle_Tolerance = 0.5f;  // degrees, angle test of the twin domains
inline constexpr float Domain_Average_Window = 0.4f;
inline constexpr float Default_Epsilon = 0.01f;

// Exit statuses.
inline constexpr int Exit_Success = 0;
inline constexpr int Exit_Stopped = 1;  // the run stopped with a message

// File units: the console (standard output) and the five files of the run.
inline constexpr int Console_Unit = 6;
inline constexpr int Control_Unit = 1;
inline constexpr int Input_Unit = 2;
inline constexpr int Listing_Unit = 3;  // .out
inline constexpr int Int_Unit = 4;      // .int
inline constexpr int Rej_Unit = 7;      // .rej

// Declared lengths of the texts of the run.
inline constexpr std::size_t Line_Length = 132;
// Longest line of a reflection file that is read: a longer one is no record of any format and
// stops the run with its number.
inline constexpr std::size_t Max_Reflection_Line_Length = 1024;
inline constexpr std::size_t Name_Length = 256;
inline constexpr std::size_t Symbol_Length = 20;
inline constexpr std::size_t Reader_Format_Length = 50;

inline constexpr std::string_view Version_Line = "          QXF, version:30-5-2006";

struct Reduction_Settings {
    std::string Control_Code;
    std::string Title;
    std::string Control_File_Name;
    std::string Input_File_Name;
    std::string Output_Code;
    bool Control_File_Given = false;
    Vec3<float> Kvec{};
    bool Kvec_Given = false;
    // New index i = sum over j of M(i,j) times old index j.
    Mat3<float> Transform_Matrix{};
    bool Transform_Given = false;
    float Epsilon = Default_Epsilon;
    bool Epsilon_Given = false;
    float Scale_Factor = 1.0f;
    bool Scale_Given = false;
    bool Statistics_Mode = false;
    std::string Space_Group_Symbol;
    bool Friedel_Law = true;
    Vec3<float> Cell_Lengths{};
    Vec3<float> Cell_Angles{};
    Cell_Type Cell{};
    bool Cell_Given = false;
    float Wavelength = 0.0f;  // angstrom; zero until WAVE or a format-3 file gives one
    bool Wave_Given = false;
    int Hkl_Type = 1;
    float Warning_Threshold = 0.25f;
    bool Twin_Given = false;
    bool Powder_Mode = false;
    bool Domain_Mode = false;
    bool Real_Indices = false;
};

// The reflections as parallel arrays, Max_Reflections entries each once allocated.
struct Reflection_Table {
    int Number_Of_Reflections = 0;
    std::vector<int> Numor;
    std::vector<Vec3<float>> Hkl;
    std::vector<float> Intensity;
    std::vector<float> Sigma;
    std::vector<float> Two_Theta;  // degrees; sin(theta)/lambda for the SXD format
    std::vector<float> Angle_2;
    std::vector<float> Angle_3;
    std::vector<float> Angle_4;
    std::vector<int> Kvec_Index;
    std::vector<int> Sxd_Code;
    std::vector<float> Sxd_Lambda;
    std::vector<float> Sxd_Two_Theta;
    std::vector<float> Sxd_Absorption;
    std::vector<float> Sxd_Tbar;
};

// The groups of equivalent reflections (one per unique reflection) and the per-reflection
// arrays of the averaging, Max_Reflections entries each once allocated.
struct Group_Table {
    std::vector<int> Sort_Order;  // 1-based reflection numbers in ascending Two_Theta
    std::vector<int> Group_Of;    // per reflection: 0, or the number of its group's reference
    std::vector<int> Group_First;
    std::vector<int> Group_Last;
    std::vector<int> Group_Count;
    std::vector<Vec3<int>> Group_Int_Hkl;
    std::vector<int> Kvec_Index;  // per group: star vector of the reference (0: none)
    std::vector<float> Mean_Intensity;
    std::vector<float> Mean_Sigma;
    std::vector<int> Dubious;
    std::vector<int> Used_Group;
};

inline constexpr std::array<std::string_view, 2> Dubious_Text = {"", " <- Dubious reflection"};

// What the averaging leaves for the final statistics.
struct Averaging_Results {
    int Number_Of_Groups = 0;
    int Number_Of_Absences = 0;
    int Number_With_Equivalents = 0;
    float R_Internal = 0.0f;
    float R_Weighted = 0.0f;
    float Sum_Sigma = 0.0f;
    float Average_Sigma = 0.0f;
    float Average_Intensity = 0.0f;
};

struct Twin_Law {
    std::string Twin_Law_Name;
    int Twin_Law_Type = 0;
    int Number_Of_Domains = 0;
    std::array<Mat3<float>, Max_Domains> Domain_Matrix{};
    std::array<Mat3<float>, Max_Domains> Domain_Inverse{};
    std::array<Vec3<float>, Max_Domains> Rotation_Axis{};
    std::array<float, Max_Domains> Rotation_Angle{};
    std::array<Mat3<float>, Max_Domains> Domain_Rotation{};
    Mat3<float> Twin_UB_Matrix{};
    bool Twin_UB_Given = false;
    Mat3<float> Twin_UB_Inverse{};
    Mat3<float> Twin_Cell_Transformation{};
    bool Twin_Trf_Given = false;
    std::string Twin_Mac_Code;
    std::string Domain_Space_Group_Symbol;
    bool Twin_Spg_Given = false;
    bool Twin_Law_Read = false;
    float Twin_Wavelength = 0.0f;
};

// The domain contributions of the current group and the rejections of the twin treatment.
struct Domain_Work {
    std::array<Vec3<float>, Max_Domains> Domain_Hkl{};
    std::array<int, Max_Domains> Domain_Flag{};  // 1 contributes, 0 not, -1 absent
    int Domain_Rejected_Count = 0;
    float Domain_Rejected_Average = 0.0f;
};

// Work texts and vectors of the readers and their rules.
struct Reader_Work {
    std::string Line_Buffer;    // the line being read (132 characters)
    std::string Reader_Format;  // run-time format of formats 5 and 7 (50 characters)
    std::string Last_Line;      // the last line taken from the reflection file
    int Line_Number = 0;        // of the reflection file's line in Line_Buffer
    Vec3<int> Ihkl_Read{};
    Vec3<float> Hkl_Read{};
    Vec3<float> Hkl_Work{};
    Vec3<float> Kvec_Transformed{};
    // Propagation vectors of an SXD header: entry 0 is the zero vector, 1..48 the file's.
    std::array<Vec3<float>, Max_Kvectors + 1> Kvec_List{};
    int Kvec_Count = 0;
};

// The state of one run: the settings read, the reflections and their groups, the results and the
// work records of the readers and the domains. The program's main makes it; Run_Hklmerge installs
// it for the run and every routine reaches it through State().
struct Hklmerge_State {
    Reduction_Settings Settings;
    Reflection_Table Reflections;
    Group_Table Groups;
    Averaging_Results Results;
    Twin_Law Twin;
    Domain_Work Domains;
    Reader_Work Work;
    Symmetry_Group_Type Space_Group;
    Symmetry_Group_Type Domain_Space_Group;
    Kvector_Group_Record Kvec_Group;
};

// The record of the running program: the one installed for the run (a start record when none).
inline Hklmerge_State& State() { return runtime::Current_Record<Hklmerge_State>(); }

// Back to the state of a new run: every record at its defaults, the arrays allocated to
// Max_Reflections and zeroed. The comparison tolerance of the library is not touched.
void Reset_Run_State();
// The same for a process that runs one run after another in its state: only the first
// `slots_written` entries of the arrays are zeroed (all of them while they are not yet
// allocated). A run writes its tables below its reflection count and at the slot after it only
// (a record read and then refused), so the count of the last run plus one is enough.
void Reset_Run_State(int slots_written);
// The part of it without the reflection and group arrays: the settings, results, twin law,
// domain, reader and group records, and no reflections counted. Enough for code that reads
// the control keywords only (the arrays keep what they held, which no keyword reads).
void Reset_Run_Records();

// A stop of the run: the message is already written; Run_Hklmerge catches it and ends the run
// with Exit_Stopped (the files written so far stay).
struct Run_Stopped {};

// One line on the console.
void Console_Line(std::string_view line);
// Writes the line on the console and stops the run.
[[noreturn]] void Stop_With_Message(std::string_view line);
[[noreturn]] void Stop_Run();

}  // namespace Hklmerge
