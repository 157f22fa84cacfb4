// The SETTING keyword's listing: the settings in force, section by section under the section
// names of vernadin.ini, on the screen and in the log.
#pragma once

namespace Calculator {

// Lists the settings read at start-up and changed since; changes nothing. Without a settings
// file it says so in one line between two empty lines.
void OUTPUT_SETTING();

}  // namespace Calculator
