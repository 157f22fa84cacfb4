// The CIF output of a session (vernadin.cif) is written piece by piece by many routines, and a
// piece may name an item a second time (a second space group, a second bond listing, atoms
// listed once more). A data block names each item once, so a piece that would name an item of
// the current data block again begins a new data block ("data_<stem>_2", "_3", ...) first: the
// file stays a valid CIF and nothing written is lost.
#pragma once

#include <set>
#include <span>
#include <string>

namespace Calculator {

// The CIF output has just received the line of a new data block: no item is named in it yet.
void Begin_Cif_Output_Block();
// Writes the lines to the CIF output unit (when it is connected), after the line of a new data
// block when one of their items (outside text fields, case aside) is already named in the
// current one. A file connected anew to the unit starts with no item named.
void Write_Cif_Output_Piece(std::span<const std::string> lines);

// The current data block of the CIF output: the items it names (lower case) and its number.
// A routine that lends the unit to another file holds it, and resumes it once the output is
// connected again (appended to), so that the block goes on where it stood.
struct Cif_Output_Block {
    std::set<std::string> names;
    int number = 1;
};
Cif_Output_Block Held_Cif_Output_Block();
void Resume_Cif_Output_Block(const Cif_Output_Block& block);

}  // namespace Calculator
