// Ready-made CIF lines of one diffractometer, one set of data-processing programs or one
// absorption-correction program, shown on the screen, or handed to the CIF writer while a job
// completes an archive CIF.
#pragma once

#include <string_view>

namespace Calculator {

// INPUT_STRING holds one key, upper case, from its first character (trailing blanks are
// ignored): "KCCD", "APEX", "X2S", "D8_VENTURE_CU", "D8_VENTURE_MO", "XCALIBUR", "SUPERNOVA",
// "EVAL", "DENZO", "SADABS" or "ABS_CRYSALIS". Any other text writes nothing.
void WRITE_REF(std::string_view INPUT_STRING);

}  // namespace Calculator
