// Text report of an atom list with the anisotropic tensors and their eigen-analysis.
#pragma once

#include <optional>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Atom_Lists {

// Writes the atom table on unit (standard output by default): table 0 the short table,
// 1 the long one with moment, charge and active marker, any other value none. For the
// anisotropic atoms follow their tensor in its stored form and in the forms that need no cell;
// with a cell also the forms that need one and an eigen-analysis in the cell's orthonormal
// frame (r.m.s. amplitudes, Uequiv and Bequiv). A label of more than 10 characters is written
// whole, one blank before the rest of its row.
void Write_Atom_List_Report(const Site_Atom_List_Type& list, int table = 0, int unit = 6,
                            const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt);

}  // namespace LTMD_Atom_Lists
