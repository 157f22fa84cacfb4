// The archive CIF items of the structural report: one pass over the archive that keeps the
// values the report prints, the data-block name, the symmetry operators and two facts about the
// file (SQUEEZE results, the WinGX producer line).
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Reads COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME on unit 41 into STRUCTURAL_REPORT. False when
// the archive does not exist or cannot be opened (said on the screen and in the log); a read
// error keeps what was read so far and is said too, and the result is then true.
bool GET_CIF_PARAMETERS();
// The value of an item: CIF_VALUE_IN (the text after the item name, left-adjusted) without a
// pair of surrounding single quotes; a blank one is taken from the next line of the unit.
void GET_CIF_VALUE(int unit, std::string_view CIF_VALUE_IN, std::string& CIF_VALUE_OUT);

}  // namespace Calculator
