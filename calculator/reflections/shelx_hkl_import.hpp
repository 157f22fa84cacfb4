// The reflections of a SAINT data reduction appended to import.cif as a CIF reflection loop:
// from the SHELX .hkl file of the P4P job, and (through the same layout) from a .RAW file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

inline constexpr int P4P_HKL_UNIT = 66;
inline constexpr int IMPORT_CIF_UNIT = 67;

// The .hkl file of the P4P job: the reflection file named on the command line, else the .P4P
// name cut after the first "." of its file name (a folder's counts for nothing) with "HKL"
// appended.
std::string P4P_Hkl_File_Name();

// "cos": reads the first reflection and sets with_dir_cos (a cosine of at least 0.000001);
// a read format "(3I4,2F8.2)..." is replaced by the SHELX default first. Any other text appends
// the reflection loop to import.cif, up to the first blank line or the 0 0 0 terminator; a line
// that does not convert is reported with its number and skipped. A missing .hkl file, or an
// unreadable first record in the "cos" pass, stops the program.
void READ_SHELX_HKL(std::string_view INPUT_STRING);

// Lines of the loop: the banner and items (with the six cosine items when with_cos), one
// reflection row (I4,2I5,2F9.2,I5) and one cosine row (F8.5,5(1X,F8.5)).
std::vector<std::string> Cif_Reflection_Loop_Head(bool with_cos);
std::string Cif_Reflection_Row(int h, int k, int l, float F2, float sig, int code);
std::string Cif_Cosine_Row(const std::array<float, 6>& cos);
// Appends the lines to import.cif (created when missing); false with a message on failure.
bool Append_To_Import_Cif(const std::vector<std::string>& lines);

}  // namespace Calculator
