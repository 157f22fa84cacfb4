// Steps the structure readers share when they complete an atom.
#pragma once

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Structure_Files::structure_detail {

// Anisotropic values read as U_ij or B_ij become beta coefficients, their uncertainties by the
// same factors (the conversions are linear, component by component); U-type "beta" after.
inline void Anisotropic_To_Beta(LTMD_Atom_Lists::Site_Atom_Type& atom, const LTMD_Unit_Cell::Cell_Type& cell) {
    if (atom.U_Type == "u_ij") {
        atom.U = LTMD_Unit_Cell::Beta_From_U(atom.U, cell);
        atom.U_Std = LTMD_Unit_Cell::Beta_From_U(atom.U_Std, cell);
    } else if (atom.U_Type == "b_ij") {
        atom.U = LTMD_Unit_Cell::Beta_From_B(atom.U, cell);
        atom.U_Std = LTMD_Unit_Cell::Beta_From_B(atom.U_Std, cell);
    }
    atom.U_Type = "beta";
}

}  // namespace LTMD_Structure_Files::structure_detail
