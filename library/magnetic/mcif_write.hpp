// Magnetic CIF writer: a magnetic group, a cell and magnetic atoms as an mCIF file.
#pragma once

#include <string>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/magnetic/magnetic_records.hpp"

namespace LTMD_Magnetic_Symmetry {

// Address of the library's source repository, on the fourth header line of a written file. The
// project publishes none of its own, so the line says so unless a deployment sets the address.
inline std::string Latimod_Repository_Address = "source repository address not set";

// Writes the whole file in one pass to a unit already open for writing: header, citation and
// source items, the parent group and the transformations, the BNS and OG items that are not
// blank, the irreducible representations, the cell (the first cell when the group says a
// magnetic cell was given, else second_cell when given, else none), the propagation vectors,
// the moment constraints, the operators (with their time inversion as "+1" or "-1"), the atom
// sites and the moments of the atoms whose Vaviru is at least 0.01. Every file it writes is
// read back by Read_Magnetic_CIF_File. Reports nothing; write errors stay with the run time.
void Write_Magnetic_CIF_File(int unit, const LTMD_Unit_Cell::Cell_Type& cell, const Magnetic_Space_Group_Type& group,
                             const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                             const LTMD_Unit_Cell::Cell_Type* second_cell = nullptr);

}  // namespace LTMD_Magnetic_Symmetry
