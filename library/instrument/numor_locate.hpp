// Numor files in the raw-data tree: location, decompression of ".Z" copies, the folder code of
// a reactor cycle, and the header and frame lines of a numor file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Instrument_Data {

// The archiver that writes the decompressed content of a ".Z" file to its standard output: the
// program, then its arguments; the compressed file is added as the last argument. It is started
// with this argument list, never through a shell, so a path with blanks or shell characters
// stays one argument. Empty until set; the first decompression sets the default below.
inline std::vector<std::string> Uncompress_Command;
inline const std::vector<std::string> Default_Uncompress_Command = {"7z", "e", "-y", "-so"};

// Position of the reactor-cycle search: two-digit year and cycle (1 to 7).
inline int Cycle_Year = 0;
inline int Cycle_Number = 0;

// Sets the archiver command: the program and its arguments. An empty program leaves the command
// unset, so that the default is taken at the next decompression.
void Set_Uncompress_Command(std::string_view program, std::span<const std::string> arguments = {});

// Finds the file of a run number (0 to 999999) of an instrument in the raw-data tree under
// Data_Directory: "<root><folder>\<instrument>\<sub-folder><numor>", where the instrument folder
// is the name in lower case (8 characters at most), the sub-folder "<instrument>_<d>\" for p02,
// p14, p07, p10, p13 and p11 (d the second digit of the six-digit numor) and empty otherwise. The
// folders tried are: the cycle of year and cycle when both are given (plain or ".Z" file),
// "data" and "data-1" (plain file only), then every cycle from cycle 7 of the current year back
// to cycle 1 of year 73 (plain or ".Z" file). A ".Z" file is decompressed into
// Temp_Directory as the six-digit numor text; compressed_path then names the ".Z" file, otherwise
// it equals path. The directories are taken from the environment (Set_Data_Directories) while the
// root is not known to exist.
// path is blank when nothing is found, when the root is missing, and when a decompression
// fails; a failed decompression (the temporary directory does not exist, the archiver cannot be
// started, ends with a non-zero status or is stopped by a signal, or its output cannot be
// written) and a run number outside 0 to 999999 also set the error pair. The temporary
// directory is needed only to decompress: a plain file is found without it. A failed
// decompression leaves no copy behind.
void Locate_Numor_File(int numor, std::string_view instrument, std::string& path,
                       std::optional<int> year = std::nullopt, std::optional<int> cycle = std::nullopt,
                       std::string* compressed_path = nullptr);

// Moves the cycle search and gives its cycle code (three characters, "153" for year 2015 or 15,
// cycle 3): reset true restarts at cycle 7 of the current year, reset false keeps the position,
// no reset steps one cycle back (cycle 1 goes to cycle 7 of the year before, year 0 to 99).
// Year 72 gives an empty text: it marks the oldest year of the tree.
void Cycle_Folder_Text(std::string& text, std::optional<bool> reset = std::nullopt);

// The cycle code of a year (two or four digits) and a cycle: the last three characters of the
// year in four digits followed by the cycle in one ("153" for 15 or 2015 and 3). Empty for year
// 72, and for a year outside 0 to 9999 or a cycle outside 0 to 9, which have no code.
std::string Cycle_Code(int year, int cycle);

// Counts the lines of a numor file before its first frame marker (a line whose first ten
// characters are "SSSSSSSSSS") and the lines of its first frame, marker included. Clears the
// error pair; reports " The file <name> does not exist.", " <name> has no header." and
// " <name> has no frame.". The file is closed on every path.
void Count_Numor_Lines(std::string_view file_name, int& header_lines, int& frame_lines);

}  // namespace LTMD_Instrument_Data
