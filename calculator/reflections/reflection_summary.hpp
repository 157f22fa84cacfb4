// The end of every reflection-file load: the data file and its SHELX-format copy closed, the
// summary of the loaded reflections, the report of the copy and the CIF blocks of the data.
#pragma once

#include "calculator/reflections/reflection_readers.hpp"

namespace Calculator {

// Closes units 12 and 31 and prints the summary. data_ok becomes false when no reflection was
// stored (then only the total is printed); otherwise it is left as it is.
void END_READ_DATA_FILE(bool& data_ok);

}  // namespace Calculator
