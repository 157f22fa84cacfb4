// Helpers shared by the SHELX readers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Structure_Files::shelx_detail {

// The largest work list of the instruction readers.
inline constexpr int Max_Work_Numbers = 15;

// The 1-based index of the first line from n_ini to n_end (clipped to the array) whose first
// word is the instruction, in any case; 0 when there is none. A SHELX instruction stands at the
// start of its line: "cell" in a TITL text or "symm" in a REM line names none.
int Instruction_Line(std::span<const std::string> lines, int n_ini, int n_end, std::string_view keyword);

// The numbers after the instruction (at most limit <= Max_Work_Numbers of them), as
// Find_Keyword_Numbers reads them from its line, copied into values and integer_values; n_ini
// moves to that line. Returns their count; 0 (n_ini unchanged) when there is no such line or a
// value is not finite; -1 (n_ini unchanged, the structure-file pair set) when the line holds
// more than limit numbers.
int Keyword_Numbers(std::span<const std::string> lines, int& n_ini, int n_end, std::string_view keyword, int limit,
                    std::span<float> values, std::span<int> integer_values);

// The text cut to length characters, without trailing blanks.
std::string Cut(std::string_view text, std::size_t length);

// One instruction or atom of a SHELX file with its continuation lines joined: a line whose
// last non-blank character (before a "!" comment) is "=" continues on the next line when that
// line starts with a blank or a tab (SHELXL's continuation) or holds numbers only (a
// continuation written flush left, as older files have it). The "=" and the comments are left out.
// TITL and REM lines are never continued. A blank line ends a continuation.
struct Joined_Line {
    int first = 0;              // 1-based index of the first line
    int last = 0;               // and of the last line joined to it
    std::string text;           // the words of all of them, blank-separated
    bool continuation_missing = false;  // ended in "=" with no continuation line after it
};

// Lines first..last (1-based, clipped to the array), each cut to width characters, joined.
std::vector<Joined_Line> Join_Lines(std::span<const std::string> lines, int first, int last,
                                    std::size_t width = std::string::npos);

// The blank- or tab-separated words of the text.
std::vector<std::string> Words(std::string_view text);

// True when the word, in any case and without a "_" residue suffix, names a SHELX instruction
// (SHELXL, SHELXS/XT/XD; REM and TITL included).
bool Is_Instruction(std::string_view word);

}  // namespace LTMD_Structure_Files::shelx_detail
