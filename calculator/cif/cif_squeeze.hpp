// The result file of PLATON's SQUEEZE procedure: found in the current folder, held line by line
// in CIF_DATA and copied into the CIF output as the SQUEEZE block.
#pragma once

#include <string_view>

namespace Calculator {

// Reads the first of CIF_DATA.SQUEEZE_file ("platon.sqf" until a file was read),
// "platon_sqr.sqf" and <name>.sqz that exists, while SQUEEZE results are wanted
// (SETTINGS_DATA.include_SQUEEZE): its lines (each cut at 256 characters, at most 500 of them,
// with a message when the file holds more) go into CIF_DATA.SQUEEZE_LINES, the file's name into
// CIF_DATA.SQUEEZE_file, and the SQUEEZE block is written to the CIF output unit.
// CIF_DATA.SQUEEZE_found says whether a file was read; with no file nothing is written.
void READ_SQUEEZE_FILE(std::string_view name);

}  // namespace Calculator
