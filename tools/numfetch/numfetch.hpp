// numfetch: the institute's raw instrument data files (numors) fetched, listed, added and
// written as pattern files or, for the area-detector single-crystal instruments, as a
// reciprocal-space map.
//
// A run is one or more jobs; each job is one command of options (from the command line or from
// an instruction file given with -fil) and runs in three phases: retrieval of the numors
// (with extraction of compressed ones), grouping of the numors into output files, and the output
// files. The program's main routine hands its arguments to Numfetch_Main; everything else lives
// here so that tests reach it.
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

// ---- Option settings (filled by Parse_Numfetch_Options, read by every phase) -----------------
// Every setting is reset at the start of each parse, so each job starts from the defaults.

inline std::string Instrument_Name;  // 4: as typed
inline bool Powder_Instrument = true;
inline int Numor_Blocks = 0;
inline std::array<std::array<int, 2>, Max_Numor_Blocks> Numor_Range{};  // [k][0] first, [k][1] last of range k+1
inline int Numor_Step = 1;
inline bool Skip_Multiples = false;
inline int Skip_Multiple_Of = 0;
inline bool Add_Numors = false;
inline float Add_Temperature_Window = 0.0f;
inline int Add_Block_Size = 0;
inline bool Info_Only = false;
inline std::string Data_Directory;  // 1024, ends in a directory separator
inline int Year_Number = 0;
inline int Cycle_Number = 0;
inline bool Year_Cycle_Given = false;
inline std::string Code_Name;  // 40
inline bool Label_Temperature = false;
inline int Detector_Scan_Number = 0;
inline bool Format_Given = false;
inline int Output_Format = 1;
inline std::string Calibration_File;  // 1024
inline float Norm_Value = -1.0f;
inline float Norm_Signed_Value = 0.0f;  // -v for time normalisation (-tor)
inline float Zero_Shift = 0.0f;
inline bool Use_Calib_Angles = false;
inline bool Use_Alpha_Permutation = false;
inline float Vertical_Percentage = 100.0f;
inline std::string UB_File;  // 80
inline LTMD::Mat3<float> UB_Matrix{};
inline float UB_Wavelength = 0.0f;
inline bool UB_Wavelength_Given = false;
inline bool UB_From_File = false;
inline std::array<bool, Excluded_Detector_Size> Excluded_Detector{};  // [n-1]: detector n
inline int Excluded_Detector_Count = 0;
inline std::array<bool, Excluded_Cell_Size> Excluded_Cell{};  // [n-1]: cell (point) n
inline int Excluded_Cell_Count = 0;
inline std::string Unzip_Command = Default_Unzip_Command;  // 80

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

inline std::string Command_Text;           // 1024
inline std::string Instruction_File_Name;  // 1024
inline bool Instruction_File_Mode = false;
inline bool First_Job = true;
inline int Processed_Lines = 0;
inline int Instruction_Unit = -1;
inline int Log_Unit = -1;
inline float Startup_Time = 0.0f;  // processor seconds
inline float Job_Start_Time = 0.0f;

// Where the end prompt and the reciprocal-space dialogue read their answers (standard input).
inline std::istream* Console_Input = nullptr;

// The program: arguments as the process received them (argument 0 the program name).
int Numfetch_Main(const std::vector<std::string>& arguments);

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

inline std::vector<LTMD_Instrument_Data::Powder_Numor_Record> Powder_Numors;
inline std::vector<LTMD_Instrument_Data::Sxtal_Numor_Record> Sxtal_Numors;
inline int Numors_Read = 0;
inline int First_Numor = 0;
inline int Last_Numor = 0;
inline long long Numor_Candidates = 0;
inline std::string Numor_Text;       // 6 digits
inline std::string Numor_File_Path;  // 1024
inline std::vector<bool> Numor_Decompressed;
inline bool Directory_Is_Current = false;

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

// ---- Grouping ------------------------------------------------------------------------------

inline std::vector<int> Numor_Group;          // output file of each numor read, 0 for none
inline std::vector<bool> Numor_Active;        // the numors of the file being written
inline std::vector<float> Numor_Temperature;  // sample temperature kept by the window grouping
inline int Output_File_Count = 0;

// The numor number and the sample temperature of list position p (1-based), from the list in use.
int Numor_Number_At(int p);
float Numor_Sample_Temperature_At(int p);

// The second phase: Numor_Group and Output_File_Count; stops after the warning listing when a
// numor falls into no temperature window.
void Group_Numors();

// ---- Output files ------------------------------------------------------------------------------

inline std::string Output_Name;           // 120
inline std::string Previous_Output_Name;  // 120
inline std::string Buffer_List_File_Name;  // trimmed Code_Name + ".buf"
inline int Buffer_List_Unit = -1;             // written whole: closed and kept at the end of the job
inline bool Calibration_Read = false;
inline LTMD_Instrument_Data::Detector_Calibration_Record Calibration;
inline std::array<int, P03_Frame_Pixels> Calibration_Image{};  // cell fastest: [(t-1)*128 + c-1]
inline LTMD_Diffraction_Patterns::Diffraction_Pattern Output_Pattern;

// The name of output file i (1-based), Previous_Output_Name updated: see the naming rules.
std::string Output_File_Name(int i);

// Fills Calibration_Image from a calibration of at least 128 cells by 128 tubes.
void Build_Calibration_Image(const LTMD_Instrument_Data::Detector_Calibration_Record& calibration);
// Writes "calib_p03.bin"; false when it cannot be written whole.
bool Write_Calibration_Image(const std::string& file_name = "calib_p03.bin");

// The third phase: every output file of the job, then the list file closed.
void Write_Output_Files();

// ---- P03 image and pattern -------------------------------------------------------------------

// Efficiency and active flag of cell c of tube d at [(d-1)*128 + c-1]; all 1 and all true until a
// calibration is copied in (the start of each job puts them back).
inline std::array<float, P03_Frame_Pixels> P03_Efficiency = [] {
    std::array<float, P03_Frame_Pixels> e;
    e.fill(1.0f);
    return e;
}();
inline std::array<bool, P03_Frame_Pixels> P03_Active_Zone = [] {
    std::array<bool, P03_Frame_Pixels> z;
    z.fill(true);
    return z;
}();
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
