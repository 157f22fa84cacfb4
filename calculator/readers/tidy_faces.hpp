// Two readers of other programs' text files: the output of the structure-standardisation
// program STIDY (space group, cell and atoms), and a crystal-faces file (cell and faces).
#pragma once

#include <string_view>

namespace Calculator {

// The unit on which the caller opens the STIDY output before READ_TIDY_OUT_INPUT_FILE, and the
// unit of the faces file.
inline constexpr int TIDY_INPUT_UNIT = 65;
inline constexpr int FACES_INPUT_UNIT = 57;

// Reads the STIDY output open on TIDY_INPUT_UNIT (the name is not used) until its end marker:
// the standardised space group (also Z and the title), the cell read by its crystal system and
// the atoms with their multiplicity, species and occupancy.
void READ_TIDY_OUT_INPUT_FILE(std::string_view file_name);

// Reads the faces file (opened on FACES_INPUT_UNIT unless that unit is already connected; the
// caller closes it): its CELL line and its FACE lines, each echoed.
void READ_FACES_FILE(std::string_view file_name);

}  // namespace Calculator
