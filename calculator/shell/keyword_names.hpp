// The keyword name table: the 137 canonical keyword names in the order of the keyword list,
// the working copy the help request fills, and the help index of each keyword (the number under
// which its help lines are stored). Aliases are not part of the table: the keyword readers and
// the help output recognise them by their own comparisons.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/state_parts.hpp"

namespace Calculator {

inline constexpr std::size_t Keyword_Name_Length = 19;

// Fills the table, in this order: NB_HELP = 137, every WRITE_KEYS entry true, HELP_STRING,
// HELP_ARG as a copy of HELP_STRING, then the help indices numbered 1 to 137 in help order.
// The last steps of VERNADIN_INIT.
void DEF_KEYWORD_NAMES();

// The help index of a canonical keyword name (trailing blanks ignored, exact case); 0 for a
// text that is no canonical name.
int Help_Index_Of(std::string_view keyword);

}  // namespace Calculator
