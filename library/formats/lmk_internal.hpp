// LMK files: steps shared by the readers of the format (not part of the module's interface).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/formats/lmk_files.hpp"

namespace LTMD_Structure_Files::lmk_detail {

// Phase table: entry k (1-based, k = 1..21) is entries[k - 1]; phase p runs from entry p to
// entry p + 1. False, with the error pair set, when the lines hold more than 21 phase lines.
using Phase_Table = std::array<int, Max_LMK_Phases + 1>;
bool Build_Phase_Table(std::span<const std::string> lines, Phase_Table& table);
// The range of a phase: false, with the error pair set, for a phase outside 1 to 20.
bool Phase_Range(const Phase_Table& table, int phase, int& first, int& last);

// The first n_lines lines (at most all of them) and the line range first..last of phase
// `phase` (default 1) among them; false, with the error pair set, when the phases cannot be
// located or the phase is not there.
bool Phase_Lines(std::span<const std::string> lines, int n_lines, std::optional<int> phase,
                 std::span<const std::string>& text, int& first, int& last);

// Reads the ATOM lines of first..last (keyword in column 1), each followed, when anisotropic
// is true, by its optional anisotropic line (the next line of `lines`, which may lie past
// last). At most capacity atoms. False, with the error pair telling why and `atoms` empty,
// for a bad line or more ATOM lines than capacity.
bool Read_Atom_Range(std::span<const std::string> lines, int first, int last, std::size_t capacity, bool anisotropic,
                     std::vector<Site_Atom_Type>& atoms);

// Number of leading blank-separated words of the text that are numbers written as numbers
// are written: an optional "-", digits with at most one decimal point, an optional exponent
// (E or e, optional sign, digits), then optionally, when with_sigma, an uncertainty of the same
// form in parentheses. The number splitters accept any word made of digits, points and minus
// signs ("1.2.3", "5-3"); a reader takes no more values than this count.
int Well_Formed_Numbers(std::string_view text, bool with_sigma);

// The line left-adjusted, cut to 132 characters, without trailing blanks.
std::string Working_Line(std::string_view line);

// The lines with the job block's free texts (a title, a phase name, a command line) blanked:
// such a line is never a structure keyword line ("TITLE unit cell of silicon" is not the CELL
// line, "TITLE short wave data" not the WAVE line), though the keyword finders, which look for a
// keyword anywhere in a line, would take it for one.
std::vector<std::string> Keyword_Lines(std::span<const std::string> lines);

}  // namespace LTMD_Structure_Files::lmk_detail
