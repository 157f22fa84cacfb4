// The OBV_REV command: obverse/reverse twinning of a rhombohedral crystal on hexagonal axes.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The twinned reflection file written for the reflection file named: its stem (folder kept,
// extension after the last "." of the file name dropped) followed by "_hklf5.hkl".
std::string Obverse_Reverse_File_Name(std::string_view HKL_FILE);

// Sorts the loaded reflections by the obverse and reverse centring conditions, reports the
// count, mean intensity and mean intensity/sigma of each class and the estimated fraction of
// the reverse domain, and writes the reflections as an HKLF 5 file (reflections of both
// classes twice: the twin-related indices of OBV_REV_LAW with batch -2, then their own).
void TWIN_OBVERSE_REVERSE();

}  // namespace Calculator
