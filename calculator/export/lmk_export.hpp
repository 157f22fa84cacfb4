// The current structure written as a keyword job file (.LMK) that the calculator reads back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// The lines of the job file: TITL, CELL, then WAVE, ZUNIT, SIZE, SFAC and UNIT, SPGR when their
// values are known, and one ATOM line per atom: label, species, x, y, z, Biso, and the occupancy
// as a fraction of a full site when it is at most 1 (the order the ATOM keyword reads them in).
// Labels and species are written whole; a number keeps the columns of its layout when its text
// reads back to it and takes the digits and columns it needs otherwise (ZUNIT 120.0, a UNIT
// count of 12000.0), so that every value comes back from the file.
std::vector<std::string> Lmk_File_Lines();

// Why the current structure cannot be written so that the keyword reader takes it back as it
// is (an atom label that is blank, longer than 8 characters or holds a blank, a comma or a "!";
// a species of more than 4 characters on an ATOM line or 6 on the SFAC line; more than 20
// species); empty when it can.
std::string Lmk_Unwritable_Reason();

// Writes the job file named after the structure file input_file and its kind
// (<stem>_<kind>.LMK, vernadin_.LMK without one) and reports it. A structure that the file
// cannot hold (Lmk_Unwritable_Reason) writes no file: the screen says why and the write counts
// as failed (the program ends with status 1).
void CREATE_LMK_FILE(std::string_view input_file, std::string_view kind);

}  // namespace Calculator
