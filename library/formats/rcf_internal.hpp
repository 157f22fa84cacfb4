// Layout and phases of an RCF control file, shared by the phase reader and the block locator.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace LTMD_Structure_Files::rcf_detail {

inline constexpr std::string_view No_Phase_Message =
    " No Phase information was found in this RCF file. Please, check it! ";
inline constexpr std::string_view Locating_Failed_Message = " Locating Phases failed in this RCF. Please, check it!";

// Not blank, and its first non-blank character is not "!".
bool Is_Data_Line(std::string_view line);

// The number of phases the file announces (0 when none is found): the first number after
// "!Nph" in the multi-pattern layout ("NPATT " on a data line), otherwise the third number of
// the first data line from line 2 on that holds at least 4 numbers.
int Announced_Phases(std::span<const std::string> lines);

// The first line (1-based) of each of the first `count` phases: after a line holding
// "Data for PHASE", the first line whose first non-blank character is not "!" (a blank line
// counts). Returns how many were found; starts[k] is the first line of phase k + 1.
int Locate_Phase_Starts(std::span<const std::string> lines, int count, std::span<int> starts);

}  // namespace LTMD_Structure_Files::rcf_detail
