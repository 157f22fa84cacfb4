// CIF atom-site tables: the "_atom_site_" and "_atom_site_aniso_" loops read into an atom list.
#pragma once

#include <span>
#include <string>

#include "library/crystal/atom_lists_records.hpp"

namespace LTMD_Structure_Files {

// Reads the atoms of lines first_line..last_line (1-based, last beyond the array counts as its
// size) into `atoms` (emptied first), in the order of the rows of the "_atom_site_" table:
// label, chemical and scattering symbol (type symbol "Fe3+" gives Fe and Fe3+; without a
// type-symbol column both come from the label: "CL3" gives Cl), x, y, z, occupancy (1 without
// its column, not rescaled), the equivalent isotropic U (from "_atom_site_B_iso_or_equiv" as
// B / 8 pi^2 when the table has no U column) and Biso = 8 pi^2 U, each with its standard
// uncertainty (value(su)); U-type "u_ij". Rows of the "_atom_site_aniso_" table that has label
// and all six U_ij columns (else all six B_ij, read as B_ij / 8 pi^2) give the atom of the same
// label its six U_ij, thermal type "aniso" and Biso 0; its Uequiv stays as the atom-site table
// gave it (the structure reader computes it from the tensor). The item names are recognised at
// the start of a line, case-sensitive. A table's values are one stream, as CIF separates them by
// any white space: a row may run over several lines or share a line with the next, blank lines
// and "#" comments are white space, a text field (";" lines) is one value; each run of as many
// values as the table has names is a row. A table ends at an item name, "loop_", "data_",
// "save_", "global_" or "stop_". A row value in single or double quotes ('fixed site') is one
// value without its quotes. "?" and "." stand for an unknown value (0). The two tables may stand
// in either order: an anisotropic table before the atom sites is passed over in the search for
// them and read after them.
// Errors (the structure-file pair; the reader does not clear it), no atoms returned:
//   " Error reading atoms"   no x, y or z column in the first "_atom_site_" table that is not an
//                            anisotropic one;
//   " Error reading atoms: ..." a value that is not a number (atom and text quoted), or a table
//                              whose values end inside a row (a file cut short).
// On return n_atoms is the number of atoms and first_line the line of the last anisotropic row
// used, or the line where the atom-site table ended.
void Extract_Cif_Atoms(std::span<const std::string> lines, int& first_line, int last_line, int& n_atoms,
                       LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

}  // namespace LTMD_Structure_Files
