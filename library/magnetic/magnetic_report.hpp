// Text report of a magnetic structure read from the magnetic block of a keyword file.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/magnetic/magnetic_lmk.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "library/propagation_vectors/kvector_group.hpp"

namespace LTMD_Magnetic_Symmetry {

// Writes to the unit the magnetic symmetry (model, lattice, propagation vectors, centring
// vectors, each operator with its symbol and its magnetic operators or basis functions), the
// magnetic asymmetric unit, every atom of the primitive cell with its Fourier coefficients
// worked out from the symmetry, and the domains when they are given. The cell is needed only
// for the moments induced by an applied field. Changes none of its arguments.
void Report_Magnetic_Structure(int unit, const Magnetic_Structure_Record& structure,
                               const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                               const Magnetic_Domain_Set* domains = nullptr,
                               const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt);

// True when k is equivalent to -k for the lattice: 2k is a reciprocal-lattice vector that
// obeys the reflection conditions of the centring (the propagation-vector module's test).
inline bool K_Equivalent_To_Minus_K(const Vec3<float>& k, char lattice) {
    return LTMD_Propagation_Vectors::K_Minus_K_Equivalence_Test(k, std::string_view(&lattice, 1));
}

}  // namespace LTMD_Magnetic_Symmetry
