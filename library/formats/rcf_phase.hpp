// The structure of one phase of an RCF refinement control file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

// Phases of one control file at most (the phase start table holds one entry more, the end mark).
inline constexpr int Rcf_Max_Phases = 20;

// Cell, space group and atoms of phase number `phase` (1 when absent) of the control file held
// in lines 1..n_lines (line i is lines[i - 1]). A lenient scan within the phase's lines for a
// few markers: the line after the one holding "alpha" and "gamma" (a, b, c, alpha, beta,
// gamma), the text before "<--Space" (the space-group symbol), the data line after "!Nat"
// (the number of atoms, first 5 characters) and the atom lines after the "!Atom ... Typ"
// header (label, type, x, y, z, Biso, occupancy, ..., a code 2 in the eighth number for
// anisotropic betas two lines below), each followed by its codes line. The cell is built with
// the frame when given (the constructor's "C" otherwise); atoms get U-type "beta", thermal type
// "isotr" or "aniso" and their site multiplicity. The atom list and group are reset first, the
// cell only when a cell line is read. Does not clear the structure-file pair; sets it with
//   " No Phase information was found in this RCF file. Please, check it! "
//   " Locating Phases failed in this RCF. Please, check it!"  (also: more than 20 phases, or a
//                                                             phase number out of range)
//   " => Problems reading Cell Parameters on RCF file "     (not 6 numbers, or a refused cell)
//   " => Problems reading Space group on RCF file "         (blank or unknown symbol)
//   " => Only k of the n atoms of the phase were found on the RCF file" (list of n atoms kept,
//                                                             the last ones at their defaults)
void Read_Rcf_Phase_Structure(std::span<const std::string> lines, int n_lines, LTMD_Unit_Cell::Cell_Type& cell,
                              LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                              LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                              std::optional<std::string_view> frame = std::nullopt,
                              std::optional<int> phase = std::nullopt);

}  // namespace LTMD_Structure_Files
