// numfetch: the institute's raw instrument data files (numors) fetched, listed, added and
// written as pattern files or, for the area-detector single-crystal instruments, as a
// reciprocal-space map.
//
// A run is one or more jobs; each job is one command of options (from the command line or from
// an instruction file given with -fil) and runs in three phases: retrieval of the numors
// (with extraction of compressed ones), grouping of the numors into output files, and the output
// files. The program's main routine makes the run's record (Numfetch_State) and hands it with its
// arguments to Numfetch_Main; everything else lives here so that tests reach it.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/instrument/calibration.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/arrays.hpp"
#include "library/patterns/pattern_record.hpp"
#include "platform/runtime/program_record.hpp"

namespace Numfetch {

// ---- Limits and exit statuses ---------------------------------------------------------------

inline constexpr int Exit_Normal = 0;  // normal end, end of the information mode
inline constexpr int Exit_Fatal = 1;   // a fatal stop: instruction file, options, list, windows
inline constexpr int Exit_Usage = 2;   // started without arguments

inline constexpr std::size_t Command_Text_Length = 1024;
inline constexpr std::size_t Code_Name_Length = 40;
inline constexpr std::size_t UB_File_Length = 80;
inline constexpr std::size_t Output_Name_Length = 120;
inline constexpr int Max_Numor_Blocks = 5;
inline constexpr int Max_Option_Segments = 50;   // unquoted "-" in one command text
inline constexpr int Max_Option_Numbers = 100;   // numbers in one option text
inline constexpr int Max_Numor_Number = 999999;  // numor names have six digits
inline constexpr int Excluded_Detector_Size = 128;
inline constexpr int Excluded_Cell_Size = 6400;
inline constexpr int P03_Cells = 128;
inline constexpr int P03_Tubes = 128;
inline constexpr int P03_Frame_Pixels = P03_Cells * P03_Tubes;
inline constexpr const char* Default_Unzip_Command = "7z e -y";
inline constexpr const char* Log_File_Name = "numfetch.log";

// Thrown by Wait_For_Enter_And_Stop; Numfetch_Main catches it and returns the status.
struct Numfetch_Stop {
    int status = Exit_Normal;
};

// The state of one run: the option settings of the job, the driver's files and the numors, groups
// and output of the job. The program's main makes it; Numfetch_Main installs it for the run and
// every routine reaches it through State().
struct Numfetch_State {
    // Option settings (filled by Parse_Numfetch_Options, read by every phase).
    std::string Instrument_Name;  // 4: as typed
    bool Powder_Instrument = true;
    int Numor_Blocks = 0;
    std::array<std::array<int, 2>, Max_Numor_Blocks> Numor_Range{};  // [k][0] first, [k][1] last of range k+1
    int Numor_Step = 1;
    bool Skip_Multiples = false;
    int Skip_Multiple_Of = 0;
    bool Add_Numors = false;
    float Add_Temperature_Window = 0.0f;
    int Add_Block_Size = 0;
    bool Info_Only = false;
    std::string Data_Directory;  // 1024, ends in a directory separator
    int Year_Number = 0;
    int Cycle_Number = 0;
    bool Year_Cycle_Given = false;
    std::string Code_Name;  // 40
    bool Label_Temperature = false;
    int Detector_Scan_Number = 0;
    bool Format_Given = false;
    int Output_Format = 1;
    std::string Calibration_File;  // 1024
    float Norm_Value = -1.0f;
    float Norm_Signed_Value = 0.0f;  // -v for time normalisation (-tor)
    float Zero_Shift = 0.0f;
    bool Use_Calib_Angles = false;
    bool Use_Alpha_Permutation = false;
    float Vertical_Percentage = 100.0f;
    std::string UB_File;  // 80
    LTMD::Mat3<float> UB_Matrix{};
    float UB_Wavelength = 0.0f;
    bool UB_Wavelength_Given = false;
    bool UB_From_File = false;
    std::array<bool, Excluded_Detector_Size> Excluded_Detector{};  // [n-1]: detector n
    int Excluded_Detector_Count = 0;
    std::array<bool, Excluded_Cell_Size> Excluded_Cell{};  // [n-1]: cell (point) n
    int Excluded_Cell_Count = 0;
    std::string Unzip_Command = Default_Unzip_Command;  // 80

    // Driver state.
    std::string Command_Text;           // 1024
    std::string Instruction_File_Name;  // 1024
    bool Instruction_File_Mode = false;
    bool First_Job = true;
    int Processed_Lines = 0;
    int Instruction_Unit = -1;
    int Log_Unit = -1;
    float Startup_Time = 0.0f;  // processor seconds
    float Job_Start_Time = 0.0f;
    // Where the end prompt and the reciprocal-space dialogue read their answers (standard input).
    std::istream* Console_Input = nullptr;

    // Retrieval of the numors.
    std::vector<LTMD_Instrument_Data::Powder_Numor_Record> Powder_Numors;
    std::vector<LTMD_Instrument_Data::Sxtal_Numor_Record> Sxtal_Numors;
    int Numors_Read = 0;
    int First_Numor = 0;
    int Last_Numor = 0;
    long long Numor_Candidates = 0;
    std::string Numor_Text;       // 6 digits
    std::string Numor_File_Path;  // 1024
    std::vector<bool> Numor_Decompressed;
    bool Directory_Is_Current = false;

    // Grouping.
    std::vector<int> Numor_Group;          // output file of each numor read, 0 for none
    std::vector<bool> Numor_Active;        // the numors of the file being written
    std::vector<float> Numor_Temperature;  // sample temperature kept by the window grouping
    int Output_File_Count = 0;

    // Output files.
    std::string Output_Name;           // 120
    std::string Previous_Output_Name;  // 120
    std::string Buffer_List_File_Name;  // trimmed Code_Name + ".buf"
    int Buffer_List_Unit = -1;             // written whole: closed and kept at the end of the job
    bool Calibration_Read = false;
    LTMD_Instrument_Data::Detector_Calibration_Record Calibration;
    std::array<int, P03_Frame_Pixels> Calibration_Image{};  // cell fastest: [(t-1)*128 + c-1]
    LTMD_Diffraction_Patterns::Diffraction_Pattern Output_Pattern;

    // P03 image and pattern.
    // Efficiency and active flag of cell c of tube d at [(d-1)*128 + c-1]; all 1 and all true until a
    // calibration is copied in (the start of each job puts them back).
    std::array<float, P03_Frame_Pixels> P03_Efficiency = [] {
        std::array<float, P03_Frame_Pixels> e;
        e.fill(1.0f);
        return e;
    }();
    std::array<bool, P03_Frame_Pixels> P03_Active_Zone = [] {
        std::array<bool, P03_Frame_Pixels> z;
        z.fill(true);
        return z;
    }();
};

// The record of the running program: the one installed for the run (a start record when none).
inline Numfetch_State& State() { return runtime::Current_Record<Numfetch_State>(); }

// ---- Option settings (filled by Parse_Numfetch_Options, read by every phase) -----------------
// Every setting is reset at the start of each parse, so each job starts from the defaults.

// Puts every option setting (not Unzip_Command) back to its default.
void Reset_Numfetch_Options();

// Fills the settings from the command text (cut at 1024 characters); error 0 on success, 1 on
// failure, with the message shown through Show_Error_Box (none for the silent failures).
void Parse_Numfetch_Options(std::string_view command_text, int& error);

// The usage text on standard output.
void Write_Numfetch_Usage();
std::vector<std::string> Numfetch_Usage_Lines();

// Unzip_Command becomes the trimmed text, or the default "7z e -y" without one.
void Set_Unzip_Command(std::optional<std::string_view> text = std::nullopt);

// Reads the UB-matrix file behind -mat into UB_Matrix, UB_Wavelength and their flags.
void Read_UB_Matrix_File(std::string_view file_name);

// ---- Driver state ------------------------------------------------------------------------------

// The program: arguments as the process received them (argument 0 the program name).
int Numfetch_Main(const std::vector<std::string>& arguments, Numfetch_State& state);

// The job text of a command line: the arguments after the program name joined by one blank;
// an argument that holds a blank, or a "-" after its first character without being a number,
// is put in double quotes, so that a path such as C:\Disk-D\Data stays one value.
std::string Command_Line_Text(const std::vector<std::string>& arguments);

// Reads the next command of the instruction file into Command_Text; false when there is none
// left (the counts line has then been written). Fatal (through Wait_For_Enter_And_Stop) when
// the first command cannot be read.
bool Read_Instruction_Command();

// Runs one job on Command_Text: parse, retrieval, grouping, output files.
void Run_Numfetch_Job();

// An empty line and " => Press <enter> to finish " on standard output, one line read (the end
// of the input serves as well), then the stop with the status given.
[[noreturn]] void Wait_For_Enter_And_Stop(int status = Exit_Normal);

// Processor time used by the process (user and system), in seconds.
float Processor_Time();

// One line to standard output; one line to the log file when it is open.
void Write_Screen(std::string_view line);
void Write_Log(std::string_view line);

// Makes the library's message routines write the console lines of this program.
void Install_Numfetch_Messages();

// ---- Retrieval of the numors -----------------------------------------------------------------

// "info_data_" + trimmed Instrument_Name as typed + ".inf".
std::string Information_File_Name();

// The numor numbers the loop takes, in order: the progression from First_Numor by Numor_Step
// that falls inside a range, without the multiples of Skip_Multiple_Of when skipping.
std::vector<int> Numor_Numbers_To_Fetch();

// Extracts the compressed numor archive into the current directory with Unzip_Command (its
// words, then the archive's path as one more argument; no command interpreter). An empty text
// when the file `extracted` now stands there, otherwise what went wrong.
std::string Extract_Numor_Archive(const std::string& archive, const std::string& extracted);

// The first phase of a job: fills the numor list; ends the program in the information mode.
void Retrieve_Numors();

// The numor files of the job the options describe, where Retrieve_Numors looks for them (the
// data directory and the six-digit number), those that stand there now. Sets First_Numor,
// Last_Numor and Numor_Candidates as Retrieve_Numors does.
std::vector<std::string> Numor_Files_Of_Job();

// ---- Grouping ------------------------------------------------------------------------------

// The numor number and the sample temperature of list position p (1-based), from the list in use.
int Numor_Number_At(int p);
float Numor_Sample_Temperature_At(int p);

// The second phase: Numor_Group and Output_File_Count; stops after the warning listing when a
// numor falls into no temperature window.
void Group_Numors();

// ---- Output files ------------------------------------------------------------------------------

// The name of output file i (1-based), Previous_Output_Name updated: see the naming rules.
std::string Output_File_Name(int i);

// Fills Calibration_Image from a calibration of at least 128 cells by 128 tubes.
void Build_Calibration_Image(const LTMD_Instrument_Data::Detector_Calibration_Record& calibration);
// Writes "calib_p03.bin"; false when it cannot be written whole.
bool Write_Calibration_Image(const std::string& file_name = "calib_p03.bin");

// The third phase: every output file of the job, then the list file closed.
void Write_Output_Files();

// ---- P03 image and pattern -------------------------------------------------------------------

void Reset_P03_Tables();

// The P03 image ("p03.bin") and the vertically integrated pattern of the active numors.
// Failures go to the instrument-data error pair, with the pattern left reset.
void Build_P03_Image_And_Pattern(std::span<const LTMD_Instrument_Data::Powder_Numor_Record> numors, int n,
                                 const std::vector<bool>& active,
                                 const std::array<bool, Excluded_Detector_Size>& excluded_detector,
                                 LTMD_Diffraction_Patterns::Diffraction_Pattern& pattern,
                                 std::optional<float> norm_monitor = std::nullopt,
                                 std::optional<float> percentage = std::nullopt,
                                 const LTMD_Instrument_Data::Detector_Calibration_Record* calibration = nullptr);

// ---- Reciprocal-space map ----------------------------------------------------------------------

// The largest map array accepted, in bytes of 4-byte reals.
inline constexpr long long Max_Map_Bytes = 500000000LL;

// "Z_hkl_<first>_<last>.bin" for the numor numbers of the first and last list entry.
std::string Reciprocal_Map_File_Name(int first_numor, int last_numor);

// Asks for the limits and divisions at the console, builds I(qh,qk,ql) from every pixel of
// every frame of numors 1..n and writes the map file. False when nothing was written.
bool Build_Reciprocal_Space_Map(std::span<const LTMD_Instrument_Data::Sxtal_Numor_Record> numors, int n);

}  // namespace Numfetch
