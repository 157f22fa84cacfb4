// Instrument directories (raw-data root, one instrument's data, geometry files) and the update
// of the wavelength and UB matrix in an instrument definition file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Instrument_Data {

// Directory of one instrument's data, ending in "\"; blank after a failed check.
inline std::string Instrm_Directory;
inline bool Instrm_Directory_Set = false;
// Directory of instrument geometry files, ending in "\"; blank when not given or not found.
inline std::string Instrm_Geometry_Directory;
inline bool Instrm_Geometry_Directory_Set = false;
// Three-character code of the data cycle last asked of Set_Instrm_Directory.
inline std::string Cycle_Text;

// Sets Data_Directory to the path with "\" appended (a blank path leaves the root blank and
// counts as set) and Data_Directory_Exists to whether it exists. Clears the error pair; reports
// "The QXF directory: '<root>' doesn't exist" (the text stays in Data_Directory).
void Set_Data_Root_Directory(std::string_view path);

// Sets Instrm_Directory: the working directory when given (then nothing else is looked at),
// otherwise "<root><cycle>\<instrument>\" with the cycle code of year and cycle (the last three
// characters of the year in four digits followed by the cycle) when both are given, else
// "<root>data\<instrument>\". Clears the error pair; reports "Provided working directory string
// is empty", "A working directory or an instrument name must be at least provided.", "An
// instrument name must be at least provided", "The year <y> and cycle <c> give no data cycle"
// (a year outside 0 to 9999 or a cycle outside 0 to 9) and "The INSTRM directory: '<dir>'
// doesn't exist" (Instrm_Directory then blank).
void Set_Instrm_Directory(std::optional<std::string_view> working_directory = std::nullopt,
                          std::optional<std::string_view> instrument = std::nullopt,
                          std::optional<int> year = std::nullopt, std::optional<int> cycle = std::nullopt);

// Sets Instrm_Geometry_Directory ("\" appended); without a path it is blank and counts as set.
// A directory that does not exist is reported ("The INSTRM Geometry directory doesn't exist,
// current directory assumed") and leaves it blank.
void Set_Instrm_Geometry_Directory(std::optional<std::string_view> path = std::nullopt);

// Writes a new wavelength and UB matrix into an instrument definition file and makes them the
// current orientation (with the current instrument's setting matrix). The value after the first
// WAVE keyword becomes the wavelength (F10.5) and the three lines after the first UBMAT line the
// rows of the matrix (3F12.7); comment lines ("!" or "#" first) are passed over, every other
// line is kept whole. The old file is first copied to "<file>.bak"; the new content is written to
// a temporary file renamed over the file, so a failure leaves the old file in place.
// Reports (error pair, not cleared here):
//   " Current Instrument not set! (call subroutine: Read_Current_Instrm) "
//   "Error opening the file: <file> => ZERO lines found!"   missing or empty file
//   "Error in file: <file>, no WAVE line to update"
//   "Error in file: <file>, no UBMAT line with three rows after it to update"
//   "Error opening the backup file: <file>.bak"           the backup cannot be written
//   "Error updating the file: <file>"                      the rewrite failed
// The file and its backup are untouched by the first four.
void Update_Current_Instrm_File(std::string_view file_name, const LTMD::Mat3<float>& ub, float wavelength);

}  // namespace LTMD_Instrument_Data
