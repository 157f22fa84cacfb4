// The keyword help table: one entry per documented keyword, in the common frame (a blank line,
// the header "  > NAME:", a blank line, the field lines, a closing blank line).
#pragma once

namespace Calculator {

// Writes every entry of TEXT_MODULE.HELP_LINE and its count, under the entry number that the
// start-up gives its keyword (HELP_INDEX).
void DEF_KEYWORDS_LINES();

}  // namespace Calculator
