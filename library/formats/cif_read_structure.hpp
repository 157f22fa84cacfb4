// CIF structure reader: cell, space group and atoms of one data block.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

// Data blocks a file may hold from its first structure block on.
inline constexpr int Max_Cif_Blocks = 20;
// Operator texts kept from an operator loop, and their width.
inline constexpr int Max_Cif_Operators = 192;
inline constexpr std::size_t Cif_Structure_Operator_Length = 60;

// Reads data block `phase` (1 to 20, default 1) of the CIF lines[0..n_lines-1] into the cell,
// the space group and the atom list. Blocks open at lines beginning "data_" (any case), counted
// from the first that is not "data_global"; a file without such a line is one block. Within the
// block: the cell (frame letter given to SET_CRYSTAL_CELL, "A" when absent), the atoms
// (Extract_Cif_Atoms), the group as Read_Cif_Space_Group builds it (the Hermann-Mauguin symbol,
// else the Hall symbol, else the operator loop). Item names written with a full stop between category and attribute
// ("_cell.length_a", as cctbx writes them) are read as their underscore forms. Each atom then gets its site multiplicity m, its
// occupancy (and its uncertainty) times m/M with M the general multiplicity (a zero occupancy
// counts as full), Biso = 8 pi^2 Uiso for an isotropic atom, and for an anisotropic one its U_ij
// (and their uncertainties) as beta with U-type "beta" and Uequiv the equivalent isotropic U of
// the tensor (Equivalent_Isotropic_U), whatever the file wrote for it.
// The atom list and the group are reset first; the cell keeps its value until it is built. The
// reader does not clear the error pair and stops, leaving what it had filled, when it finds the
// pair already set after reading the cell values. Errors (the structure-file pair), in the order
// of the checks; after the atom step the atoms are left as read:
//   " => Too many phases in this file "                       more than 20 blocks;
//   " => Phase number N is outside 1 to 20 "                  a phase number out of range;
//   " Error reading atoms..."                                 from Extract_Cif_Atoms;
//   " => Bad cell parameter in this file: <item> <value>"     a cell length missing ("missing")
//                                                             or any cell item given but not one
//                                                             number;
//   " => Bad cell parameters (...)"                           a cell SET_CRYSTAL_CELL refuses;
//   " => No Space Group/No Symmetry information in this file " no symbol and no operator;
//   " => Space group not built: " + the group module's message the symbols and operators given
//                                                             all refused.
// The lines with every item name written with a full stop between category and attribute
// ("_cell.length_a", "_space_group_symop.operation_xyz", as DDLm dictionaries and cctbx write
// them) in the underscore form the readers search ("_cell_length_a"); in the core dictionary
// both spell the same item. Only the name at the start of a line changes. Every reader of a CIF
// structure reads its lines through this, so that both spellings read alike everywhere.
std::vector<std::string> Cif_Underscore_Names(std::span<const std::string> lines);
// The same for one line, in place.
void Cif_Underscore_Name(std::string& line);

// The names (the text after "data_") of the data blocks of the lines that give a cell length a
// ("_cell_length_a" at the start of a line), in file order: the structures the file holds. Lines
// before the first "data_" line are a block without a name; "data_global" is no structure.
std::vector<std::string> Cif_Structure_Block_Names(std::span<const std::string> lines);

// The six cell values of lines first..last (1-based) as Read_Cif_Structure reads them, value(su),
// with 1, 1, 1, 90, 90, 90 (uncertainty 0) for an item not read. Returns the first problem, empty
// when there is none: "<item> missing" for a cell length the block does not give, "<item>
// <value>" for any cell item given but not one number.
std::string Read_Cif_Cell_Values(std::span<const std::string> lines, int first, int last, std::array<float, 6>& values,
                                 std::array<float, 6>& sigmas);

void Read_Cif_Structure(std::span<const std::string> lines, int n_lines, LTMD_Unit_Cell::Cell_Type& cell,
                        LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                        LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                        std::optional<std::string_view> frame = std::nullopt, std::optional<int> phase = std::nullopt);

}  // namespace LTMD_Structure_Files
