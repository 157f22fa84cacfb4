// The refinement program's dimension file refinora.dim as the toolbar reads and rewrites it.
//
// Lines 1 to 4 hold, by position, MaxPOINT, MaxREFLX, MaxPARAM and MaxOVERL as
// "key = value ! comment"; the first later line whose key (before its "=") holds "shorten" holds the
// fraction of the screen that the refinement's window build covers. Every other line, and
// every character of the value lines outside their values, is written back as it was.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Tesseron {

// The toolbar's own starting values, used when the file is missing or shorter than 4 lines and
// for a value that cannot be read.
inline constexpr std::array<int, 4> Default_Limits{50000, 20000, 300, 2000};
inline constexpr float Default_Fraction = 0.7f;
// The five lines that stand for a missing or too short file.
extern const std::array<const char*, 5> Dimension_Template;

// What the dialog accepts: limits that fit the file's 7-column field and are at least 1, and
// a window fraction from 0.1 to 1 (written with 3 decimals).
inline constexpr int Min_Limit = 1;
inline constexpr int Max_Limit = 9999999;
inline constexpr float Min_Fraction = 0.1f;
inline constexpr float Max_Fraction = 1.0f;
// A dimension file is a few lines; a larger one is not taken for one.
inline constexpr std::size_t Max_Dimension_File_Bytes = 1 << 20;

struct Dimension_Contents {
    std::vector<std::string> lines;  // the file's lines (or the template's), without line ends
    std::array<int, 4> limits = Default_Limits;
    float fraction = Default_Fraction;
    int fraction_line = -1;          // 0-based index of the "shorten" line, -1 when none
    bool from_template = false;      // the file was missing or had fewer than 4 lines
};

// The contents shown for these lines of a file (none: the file is missing).
Dimension_Contents Dimension_From_Lines(const std::vector<std::string>* file_lines);

// Reads the file. A missing file gives the template. False, with a reason, when the file
// exists but cannot be read or is too large to be a dimension file.
bool Read_Dimension_File(const std::string& path, Dimension_Contents& contents, std::string& reason);

// The lines to write for new values. Lines 1 to 4 get their value right-aligned in 7 columns
// from the column after "=", the text from "!" on kept; the "shorten" line gets the fraction
// as F6.3 after "= ". A file without a "shorten" line gains the template's line when the
// fraction differs from the one shown (so that a typed value is never dropped).
std::vector<std::string> Dimension_Lines_To_Write(const Dimension_Contents& contents, const std::array<int, 4>& limits,
                                                  float fraction);

// Writes the lines whole (temporary file and rename). An empty text, or what went wrong.
std::string Write_Dimension_File(const std::string& path, const std::vector<std::string>& lines);

}  // namespace Tesseron
