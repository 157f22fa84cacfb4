// The CIF block writer: WRITE_CIF_FILE_BLOCKS writes the named block of CIF lines about the
// current data to the CIF output unit (unit 41). It is installed as SERVICES.WRITE_CIF_FILE.
#pragma once

#include <string_view>

namespace Calculator {

// Writes the block whose key equals the name (case kept, trailing blanks ignored); any other
// name writes one empty line.
void WRITE_CIF_FILE_BLOCKS(std::string_view key);

// The three families of blocks; each writes the block of its key and returns true, or returns
// false when the key is none of its own.
bool Write_Experiment_Block(std::string_view key);  // absorption, SQUEEZE, devices and programs
bool Write_Structure_Block(std::string_view key);   // symmetry, cell, atoms, import headers, geometry
bool Write_Reflection_Block(std::string_view key);  // reflections, crystal, chemistry, single items

}  // namespace Calculator
