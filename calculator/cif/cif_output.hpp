// The small routines every CIF writer and reader of the calculator shares: one CIF line, the
// accent escapes of a text, a cell item in value(esd) form, the sample identifier of a CIF.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Writes the text without its trailing blanks as one record on the open output unit (a blank
// text gives an empty line).
void WRITE_CIF(int unit, std::string_view text);

// Replaces, in place, every accented letter of the ACCENTS table (ISO 8859-1 bytes) by its CIF
// escape (backslash, accent mark, letter). The text keeps at most 256 characters. ACCENTS must
// be filled (DEF_ACCENTS).
void VERIF_CIF_CHARACTER(std::string& INPUT_STRING);

// Writes cell item n (1 to 7: a, b, c, alpha, beta, gamma, volume) to the CIF output unit: the
// name in 36 columns, the value in F10.m, and its esd in parentheses in units of the last
// decimal when it is not zero.
void WRITE_CIF_CELL_PARAMETER(int n);

// The text written for cell item n, without writing it (the line WRITE_CIF_CELL_PARAMETER
// writes).
std::string Cif_Cell_Parameter_Line(int n);

// Reads the open CIF input unit from its start to the first line that opens with "data_"
// (leading blanks allowed) and sets CIF_PARAMETER.sample_ID to the block name after it; the
// line is left in KEYWORD_FLAGS.READ_LINE. Nothing changes when no such line is found.
void GET_SAMPLE_ID(int unit);

}  // namespace Calculator
