// Helpers shared by the SHELX readers.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace LTMD_Structure_Files::shelx_detail {

// The largest work list of the instruction readers.
inline constexpr int Max_Work_Numbers = 15;

// The numbers after the keyword (at most limit <= Max_Work_Numbers of them), as
// Find_Keyword_Numbers reads them, copied into values and integer_values. Returns their
// count; 0 (n_ini unchanged) when a value is not finite; -1 (n_ini unchanged, the
// structure-file pair set) when the line holds more than limit numbers.
int Keyword_Numbers(std::span<const std::string> lines, int& n_ini, int n_end, std::string_view keyword, int limit,
                    std::span<float> values, std::span<int> integer_values);

// True when the line, left-adjusted, is neither blank nor a "!" comment and holds the keyword
// in any case.
bool Line_Holds_Keyword(std::string_view line, std::string_view keyword);

// The text cut to length characters, without trailing blanks.
std::string Cut(std::string_view text, std::size_t length);

}  // namespace LTMD_Structure_Files::shelx_detail
