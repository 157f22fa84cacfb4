// hklmergew: the data-reduction control record, its .hkm reader and writer, and the number
// texts shared by the file and the form.
//
// The record holds one control file of hklmerge as the front-end edits it. The reader accepts
// the keys hklmerge reads (compared on the upper-case copy of five characters) and a twin-law
// block; the writer puts the title, input-file and output-code lines first, since hklmerge
// takes these three by position. Failures show an error box and set Command_Status to -1.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "platform/runtime/program_record.hpp"

namespace Hklmergew {

using LTMD::Mat3;
using LTMD::Vec3;

inline constexpr int Max_Domains = 24;

// Field widths of the record's texts.
inline constexpr std::size_t Line_Length = 132;
// The title takes the rest of the first line as hklmerge reads it: "TITLE " and 126 characters.
inline constexpr std::size_t Title_Length = Line_Length - 6;
inline constexpr std::size_t File_Length = 256;
inline constexpr std::size_t Space_Group_Length = 60;
inline constexpr std::size_t Twin_Name_Length = 80;
inline constexpr std::size_t Diffractometer_Length = 20;
inline constexpr std::size_t Twin_Space_Group_Length = 40;

// Every 3x3 matrix is read and written as nine numbers row by row.
struct Reduction_Setup {
    std::string Title;
    std::string Input_File;   // as typed or chosen (may hold a folder)
    std::string Output_Code;  // as read from a file; never edited by the form
    Vec3<float> Cell_Lengths{};
    Vec3<float> Cell_Angles{};  // degrees
    bool Cell_Given = false;
    std::string Space_Group;
    float Wavelength = 0.0f;
    bool Wavelength_Given = false;
    int Data_Format = 0;  // HKL_T: 0 to 9
    Mat3<float> Transformation{};
    bool Transformation_Given = false;
    bool Friedel = true;
    float Scale = 0.0f;
    bool Scale_Given = false;
    bool Powder = false;
    float Epsilon = 0.0f;
    bool Epsilon_Given = false;     // never set by the form
    float Warning_Threshold = 0.0f;  // WARN: read and written back, never shown
    bool Warning_Threshold_Given = false;
    bool Statistics_Mode = false;  // STATI: read and written back, never shown
    Vec3<float> Propagation_Vector{};
    bool Propagation_Vector_Given = false;
    bool Average_K_Domains = false;
    bool Twin = false;
    std::string Twin_Name;
    std::string Diffractometer;
    int Twin_Type = 0;  // 1, 2 or 3
    std::string Twin_Space_Group;
    bool Twin_Space_Group_Given = false;
    int Number_Of_Domains = 0;  // 0 to 24
    std::array<Mat3<float>, Max_Domains> Twin_Matrices{};
    Mat3<float> UB_Matrix{};
    bool UB_Matrix_Given = false;
    Mat3<float> UB_Transformation{};
    bool UB_Transformation_Given = false;
    // The "!" comment lines of the file (outside a twin law), in order, left-adjusted: not on the
    // form, written back after the first three lines.
    std::vector<std::string> Comment_Lines;
};

// The control file's part of the program's record (Hklmergew_State, ui/hklmergew_program.hpp).
struct Reduction_State {
    // The program's status word: 0 no error; 1 the form check before saving failed (the program
    // goes on); -1 end the program. Reset to 0 after every command that did not set -1.
    int Command_Status = 0;
    // The control file's code (its name without folder and extension) and its name without
    // folder, looked up in the current directory.
    std::string Code;
    std::string File_Name;
    Reduction_Setup Job_Setup;
};
inline Reduction_State& Reduction_Part() { return runtime::Current_Record<Reduction_State>(); }

// Blanks the code, the file name and every text of the record, sets every number to 0 and every
// flag off, then Friedel on.
void Clear_Reduction_Setup();
// Reads the file named by File_Name into the record (not cleared first).
void Read_Reduction_File();
// The lines of a twin-law block from the open unit, up to "TWIN_end" or the end of the file;
// false when the block failed (its message shown, status -1).
bool Read_Twin_Law_Block(int unit);
// Writes the record to the file named by File_Name, through a temporary file renamed over it;
// OUTFIL is the output code read from the file, else the code.
void Write_Reduction_File();
// The lines Write_Reduction_File writes, in order.
std::vector<std::string> Reduction_File_Lines(const Reduction_Setup& setup, std::string_view code);

// The output code hklmerge takes from the control file code + ".hkm" (its third line, columns 7
// on, leading and trailing blanks dropped), else the output code of the record, else the code.
std::string Output_Code_For(std::string_view code);

// ---- Number texts ------------------------------------------------------------------------------

// The values fixed-point, each right-aligned in w characters with d decimals, trailing blanks
// of the whole dropped. A value that those decimals do not hold (0.333333 written as 0.3333
// would read back as another number) is written with the shortest text that reads back as it,
// and every value has a blank before it, so that a file or a field saved unchanged keeps its
// values.
std::string Fixed_Values_Text(std::span<const float> values, int width, int decimals);
std::string Matrix_Text(const Mat3<float>& m, int width, int decimals);
// Whether the text, read in free format, gives back exactly the value.
bool Reads_Back(std::string_view text, float value);
// The value written with one real edit descriptor, or where that text reads back as another
// number, the shortest text that reads back as the value, in as many characters.
std::string Kept_Text(float value, std::string_view format);
// Whether every value is finite and is written in w characters with d decimals without the
// stars of a value too wide (which no reader takes back).
bool Fits_Fixed(std::span<const float> values, int width, int decimals);
// Splits a text (read as 120 characters) into numbers with GETNUM. Returns the count; more
// numbers than values holds gives a count above its size, and nothing is stored beyond it.
int Split_Numbers(std::string_view text, std::span<float> values);
// A matrix from nine values row by row.
Mat3<float> Matrix_From(std::span<const float, 9> values);

// The part of a path after its last folder separator ("/" or "\"), and the part up to and
// including it (empty without one).
std::string_view File_Part(std::string_view path);
std::string_view Folder_Part(std::string_view path);
// The name up to, not including, its first "." (the whole name without one).
std::string Code_Of(std::string_view file_name);

}  // namespace Hklmergew
