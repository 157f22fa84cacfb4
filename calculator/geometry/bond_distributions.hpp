// The bond-length distributions of the connectivity listing: per ordered pair of chemical
// species, the distinct neighbour distances of the coordination table with their bond counts.
#pragma once

#include "library/crystal/atom_lists_records.hpp"

namespace Calculator {

// Appends to the listing on unit the block headed "{--- BONDS DISTRIBUTIONS (UP TO d_max ) ---}"
// from the library's coordination table of atoms (as the distance search left it). Distances
// within 0.001 A of the smallest member of their group form one row. Writes nothing for an empty
// list; a 21st species or an 8001st distance of one pair ends the block with its overflow line.
void CALC_PDB(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, float d_max, int unit);

}  // namespace Calculator
