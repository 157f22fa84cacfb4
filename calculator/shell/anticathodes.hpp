// The X-ray anticathode of a radiation name, and the editing of a file in the editor of the
// settings.
#pragma once

#include <string_view>

namespace Calculator {

// A name of three characters "X" + anode symbol ("XAG", "XMO", "XCU", "XNI", "XCO", "XFE",
// "XCR") or of four with an underscore ("X_AG" ... "X_CR"), trailing blanks ignored and letter
// case too, selects that anode of X_TARGET: the wavelength becomes its Ka1 line, only its
// selected flag is set, and KEYWORD_WAVE and ANTICATHODE_SELECTED are raised. Any other name
// clears the seven selected flags, KEYWORD_WAVE and ANTICATHODE_SELECTED and leaves the
// wavelength as it was.
void GET_X_RADIATION(std::string_view name);

// Starts the editor of the settings on EDIT_FILE_NAME and waits for it; without an editor
// prints an empty line, "  No editor defined in the VERNADIN.ini setting file ." and an empty
// line.
void EDIT_A_FILE();

}  // namespace Calculator
