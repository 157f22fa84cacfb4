// The dated list of the calculator's new features, newest first, by year group, printed on the
// screen, into the news text file or into the HTML user guide.
#pragma once

#include <string_view>

namespace Calculator {

// Writes the header and the year groups KEYWORD_FLAGS.NEWS_YEAR selects ("all", "yy" or
// "20yy"), the expert-only blocks only in expert mode. INPUT_STRING is the output mode:
// "screen", "text" (the log unit) or "html" (the HTML unit, "&", "<" and ">" escaped), in any case, trailing blanks
// ignored; any other mode writes no news and says so on the screen and in the log (installed as
// ACTIONS.WRITE_VERNADIN_NEWS).
void WRITE_VERNADIN_NEWS(std::string_view INPUT_STRING);
// One news line in the given mode.
void WRITE_VERNADIN_NEWS_LINE(std::string_view INPUT_STRING, std::string_view line);

}  // namespace Calculator
