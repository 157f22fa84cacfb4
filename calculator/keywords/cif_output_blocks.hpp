// The CIF output of a session (vernadin.cif) is written line by line by many routines, and a
// routine may name an item a second time (a second space-group listing, the atoms listed once
// more, a second bond table). A data block names each item once. In vernadin.cif, whose lines
// are kept, the file describes the session's last state: an item, or a loop, whose name the
// current data block holds already takes the place of the earlier one (the earlier item with
// its value, or the earlier loop that names one of the names with all its rows, is taken out
// and the file rewritten whole, the new lines written at the end). A table of geometry (_geom_
// loops: bonds, angles, torsions) written again with the same columns for the same structure
// (cell, operators and atom sites as they stood when the table was begun) adds its new rows to
// that table instead. In another file the first stands: an item or a loop named again is left
// out with its values and the comment lines just before it, and the block goes on; results that
// supersede earlier ones (Cif_Output_Superseding) go to a data block of their own. No other data
// block is begun here: only a "data_" line a routine writes itself begins one.
#pragma once

#include <array>

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/state_parts.hpp"

namespace Calculator {

// While one lives, what is written supersedes what the current data block holds under the same
// names: the latest operator list, the positions APPLY_OP has just generated. In vernadin.cif
// this is the rule in any case (a geometry table of the same structure aside, which is replaced
// too); in a file whose lines are not kept the new lines go to a data block of their own,
// "data_results_" and the block's number in the file.
class Cif_Output_Superseding {
  public:
    Cif_Output_Superseding();
    ~Cif_Output_Superseding();
    Cif_Output_Superseding(const Cif_Output_Superseding&) = delete;
    Cif_Output_Superseding& operator=(const Cif_Output_Superseding&) = delete;
};

// The CIF output has just received the line of a new data block: no item is named in it yet.
void Begin_Cif_Output_Block();
// The lines of one piece to the CIF output unit (when it is connected), but those of an item or
// a loop that the current data block names already; comment and blank lines of the piece go
// with the item or loop that follows them (left out with it), those that end the piece are
// written. A piece holds the names of a loop whole; the rows may come in later pieces or lines.
// A file connected anew to the unit starts with no item named.
void Write_Cif_Output_Piece(std::span<const std::string> lines);
// One line of the CIF output by the same rules; the names of a loop written line by line wait
// for its first row.
void Write_Cif_Output_Line(std::string_view line);
// True when the current data block of the CIF output names the item (any case).
bool Cif_Output_Names(std::string_view item);
// True when the session's CIF output, as now connected, holds its header (the title and author
// sections a structure input writes first); noted once it is written.
bool Cif_Output_Header_Written();
void Note_Cif_Output_Header_Written();
// A structure read from the file gets a data block of its own when the current one holds a
// cell already (a second structure of the session): "data_" and the file's stem, its folder
// and extension cut and blanks written "_".
void Begin_Cif_Output_Structure(std::string_view file_name);
// A cell other than the one the current block's cell items were written for (a CELL given after
// a structure was read) gets a data block of its own: "data_cell_" and the number of the block
// in the file, so that its items are written rather than left out as names the block holds.
void Begin_Cif_Output_Cell(const std::array<float, 6>& cell);
// Notes the cell the block's cell items are written for.
void Note_Cif_Output_Cell(const std::array<float, 6>& cell);
// The block of a structure read from the file in the session's CIF output (with ACTA, not in
// the archive jobs), begun before anything of that structure is written (its content, its
// crystal size): Begin_Cif_Output_Structure. False when the structure goes to no CIF output.
bool Begin_Structure_In_Cif_Output(std::string_view file_name);
// The structure just read from a CIF or SHELX file in the session's CIF output (with ACTA, not in
// the archive jobs, which write their own): its block (Begin_Cif_Output_Structure), cell and volume
// from its values, space group with the group's operators and atoms with their Uiso or Ueq and
// the tensors of the anisotropic ones.
void Write_Structure_To_Cif_Output(std::string_view file_name);

// After a change of axes (MATR, APPLY_OP's cell aside) the session's CIF output holds the cell,
// the group and the atoms in the new axes: they take the place of the earlier ones.
void Write_New_Axes_To_Cif_Output();

// The CIF output opened after the structure's keywords (ACTA after CELL, SPGR, WAVE, ZUNIT, a
// content or SIZE): its block holds what those keywords would have written with ACTA first, the
// cell with its esds, the group with its operators, the wavelength, Z, the formula, weight and
// density, the crystal size, and F000 and mu when they were computed. The atoms are written at
// the end of the session as with ACTA first.
void Write_State_To_Cif_Output();

// A routine that lends the unit to another file holds the block, and resumes it once the output
// is connected again (appended to), so that the block goes on where it stood.
Cif_Output_Block Held_Cif_Output_Block();
void Resume_Cif_Output_Block(const Cif_Output_Block& block);

}  // namespace Calculator
