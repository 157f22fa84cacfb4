// The HTML report nreport.html that the diffractometer's software leaves in a data folder,
// shown in the browser or as plain text.
#pragma once

#include <string>

namespace Calculator {

// Shows nreport.html of the current folder: in the browser when BROWSE was asked for and a
// browser is set, otherwise line by line without its mark-up on the screen and in the log.
void READ_NREPORT_HTML();

// Removes or replaces the report's mark-up in the line, in place (33 fixed rules in order).
void HTML_TO_TEXT(std::string& line);

}  // namespace Calculator
