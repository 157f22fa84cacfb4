// The structure of a CIF file taken into the current state: title, cell with its standard
// uncertainties, space group, the element symbols of the formula and the atom list, with a
// short summary on the screen.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Calculator {

inline constexpr int CIF_KEYWORD_INPUT_UNIT = 55;  // the unit the keyword interpreter opens the CIF on

// mode "NO_OUT" reads only the title and the cell, silently; any other mode ("?", "out") reads
// everything. A file without lines ends the program.
void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING);

// The space group of the CIF lines 1..last into the current group (SYMMETRY_DATA.SPG), as the
// library reads it (LTMD_Structure_Files::Read_Cif_Space_Group); built from operators, the first
// 48 become the calculator's operator list. Says on the screen what was not understood, that no
// symmetry could be read (the group then stays empty: never P 1 by default), and that operators
// gave no tabulated group; with source_messages also which item gave the group.
void Read_Cif_Space_Group_Into_State(std::span<const std::string> lines, int last, bool source_messages);

}  // namespace Calculator
