// The CIF device, radiation and program texts used when there is no settings file.
#pragma once

namespace Calculator {

// Copies the sixteen device, radiation and computing texts of CIF_PARAMETER_APEX into
// CIF_PARAMETER; in debug mode then writes the applications, the user, the [DEVICE] texts and
// the copied texts to the debug file, one labelled line each, after a line of dashes.
void CIF_DEFAULT_VALUES();

}  // namespace Calculator
