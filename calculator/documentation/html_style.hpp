// The style element of the calculator's HTML documents (the user guide and the structural
// report): a user's style-sheet file from the settings folder when there is one, else the
// built-in block.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The calculator's HTML output unit (the user guide and the structural report).
inline constexpr int HTML_UNIT = 46;

// Writes the style element into the HTML document open on UNIT. INPUT_STRING names the
// document: "vernadin" (the user guide, file VERNADIN_css) or "report" (the structural report,
// file VERNADIN_report_css). When that file exists its lines are copied without trailing blanks,
// leaving out blank lines and lines whose first non-blank character is "/" or "*"; otherwise
// the built-in block of 35 records is written. Returns false when a record could not be written
// (the caller reports it).
bool WRITE_HTML_CSS(int UNIT, std::string_view INPUT_STRING);

}  // namespace Calculator

namespace Calculator {

// The text with "&", "<" and ">" written as HTML character references.
std::string HTML_ESCAPE(std::string_view text);

}  // namespace Calculator
