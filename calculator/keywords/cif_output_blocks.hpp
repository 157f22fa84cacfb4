// The CIF output of a session (vernadin.cif) is written piece by piece by many routines, and a
// piece may name an item a second time (a second space group, a second bond listing, atoms
// listed once more). A data block names each item once, so a piece that would name an item of
// the current data block again begins a new data block ("data_<stem>_2", "_3", ...) first: the
// file stays a valid CIF and nothing written is lost.
#pragma once

#include <span>
#include <string>

namespace Calculator {

// The CIF output has just received the line of a new data block: no item is named in it yet.
void Begin_Cif_Output_Block();
// Writes the lines to the CIF output unit (when it is connected), after the line of a new data
// block when one of their items (outside text fields, case aside) is already named in the
// current one. A file connected anew to the unit starts with no item named.
void Write_Cif_Output_Piece(std::span<const std::string> lines);

}  // namespace Calculator
