// Data blocks of a CIF file and phases of an RCF control file: their names and line ranges.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace LTMD_Structure_Files {

// Working widths: a CIF file is seen through its first 150 characters a line, an RCF file
// through its first 80.
inline constexpr std::size_t Cif_Block_Line_Length = 150;
inline constexpr std::size_t Rcf_Block_Line_Length = 80;

// Each of the three clears the structure-file pair, sets n_blocks to 0, every name to blank and
// every range to (0, 0), then fills block k (1-based) as names[k - 1] (cut to name_length) and
// ranges[k - 1] = {first line, last line} (1-based). A file holding more blocks than the shorter
// of the two lists is reported ("More blocks in <file> than the <n> the lists hold") with the
// blocks that fit kept. Messages:
//   "No lines were readen for <file> !!"    missing, unreadable or empty file
//   and those of the RCF phase count and location (see Read_Rcf_Phase_Structure).

// Chooses by the three characters after the last "." of the name, in any case: "CIF" or
// "RCF"; otherwise "No extension was found in the name of the file!" or "Extension for this
// file not valid!".
void Locate_File_Blocks(std::string_view file_name, int& n_blocks, std::span<std::string> names,
                        std::span<std::array<int, 2>> ranges, std::size_t name_length = std::string::npos);

// Blocks open at lines that begin (after their leading blanks) with "data_" in any case, as the
// CIF structure reader counts them: a "data_global" block before the first other block is
// passed over, one after it is a block of its own; the name is the rest of that line. Each
// block runs to the line before the next, the last to the end of the file, so that block k is
// the one Read_Cif_Structure reads as phase k.
void Locate_Cif_Data_Blocks(std::string_view file_name, int& n_blocks, std::span<std::string> names,
                            std::span<std::array<int, 2>> ranges, std::size_t name_length = std::string::npos);

// Phases as the RCF phase reader counts and locates them; the name of a phase is its first
// line, left-adjusted. Every range starts as (1, number of lines); each phase then runs from its
// first line to the line before the next phase, the last to the end of the file.
void Locate_Rcf_Phases(std::string_view file_name, int& n_blocks, std::span<std::string> names,
                       std::span<std::array<int, 2>> ranges, std::size_t name_length = std::string::npos);

}  // namespace LTMD_Structure_Files
