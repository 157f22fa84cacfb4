// The fixed sections of a deposition CIF that a caller with an open CIF file appends: the author
// and publication section, a postal address as a text field, and the text section.
#pragma once

#include <string_view>

namespace Calculator {

// The data block line ("data_global" in the ARCHIVE.CIF job, else "data_vernadin"), the contact
// author and the one-row author loop from the [USER] settings, and the journal items ("?"), on
// the open unit.
void WRITE_CIF_AUTHOR(int unit);

// The address as a CIF text field: ";", each comma-separated part on its own line after five
// blanks (its own surrounding blanks removed), ";".
void WRITE_CIF_ADDRESS(int unit, std::string_view address);

// The abstract (with the typeset moiety formula), the empty comment, literature and preparation
// fields, and the refinement text, which names the mixed hydrogen treatment and the SQUEEZE
// correction when they apply, on the open unit.
void WRITE_CIF_TEXT(int unit);

}  // namespace Calculator
