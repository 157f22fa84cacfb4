// The archive CIF items of the structural report: one pass over the archive that keeps the
// values the report prints, the data-block name, the symmetry operators and two facts about the
// file (SQUEEZE results, the WinGX producer line).
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Reads COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME on unit 41 into STRUCTURAL_REPORT: an item and
// its value are separated by blanks or tabs, the lines of text fields hold no items, and the
// operators are the xyz column of the operator loop, whatever the order of its columns. False when
// the archive does not exist or cannot be opened (said on the screen and in the log); a read
// error keeps what was read so far and is said too, and the result is then true.
bool GET_CIF_PARAMETERS();
// The value of an item: CIF_VALUE_IN (the text after the item name and the blanks or tabs that
// follow it) without a pair of surrounding single quotes; a blank one is taken from the next
// line of the unit, or, when that line opens a text field (";" in its first column), from the
// lines of the field up to its closing ";" line, joined by one blank.
void GET_CIF_VALUE(int unit, std::string_view CIF_VALUE_IN, std::string& CIF_VALUE_OUT);

}  // namespace Calculator
