// Magnetic CIF reader: cell, magnetic space group and magnetic atoms of an mCIF file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/magnetic/magnetic_records.hpp"

namespace LTMD_Magnetic_Symmetry {

// Room of the line stores of one reading: operator, centring, atom-site and moment loops hold
// 384 data lines each; the representation, propagation-vector, atom-type and moment-
// constraint loops 48 each. A loop with more data lines is refused with a message naming it.
inline constexpr int Max_Mcif_Loop_Lines = 384;
inline constexpr int Max_Mcif_Small_Loop_Lines = 48;
// Lines are kept whole: a value past the 132nd character is read like any other.

// Reads the magnetic CIF file into the cell, the group and the atom list. The atom list and
// the group are emptied first (the group to its zero image, then Reset_Magnetic_Space_Group),
// and the magnetic error pair is cleared. The file is a line scanner's view of CIF: header
// items recognised by the first word of a line, their values read as CIF words (with or without
// quotes: Pnma and "Pnma", a,b,c;0,0,0 and 'a,b,c;0,0,0' are the same value); loops by their
// first item name, the atom-site and moment loops by their label item wherever it stands, in
// the older underscore names, the newer dotted names and the names Write_Magnetic_CIF_File
// writes ("_space_group.magn_symop_id", "_atom_site_moment_label" with their companions). A
// loop's items are all its lines that begin with "_"; its data lines follow them, one row a
// line, and end at a blank line, at a line that begins an item or a loop, or at the end of the
// file; comment lines among them are passed over. The atom-site and moment columns are found
// by their item names, so further items (_atom_site_adp_type, _atom_site_fract_symmform,
// _atom_site_moment.symmform ...) stand anywhere; a moment line holds one word per item. The
// moment and constraint lines find their atom by its whole label (the atom record keeps its
// first 10 characters); atoms that repeat a label take the moment lines of that label in
// order. After the
// scan, in order: the cell (built only when an a-length item was read, a missing parameter
// read as 0; the items read are marked in Magnetic_Cell_Items_Given; six parameters that
// SET_CRYSTAL_CELL refuses fail with " The unit cell of the MCIF file <name> is refused: Bad
// cell parameters (...)"), the operators, the
// group completion (Set_Magnetic_Group_From_Operators), the irreducible representations, the
// propagation vectors, the atoms, the moments, the moment constraints, the atom types and the
// magnetic form factors. An atom named in a moment line, a constraint line or an atom-type
// line with a type is magnetic (Vaviru 99). Site multiplicity comes from its column or from
// the orbit of the position; the occupancy is stored as site multiplicity times occupancy
// over the group's multiplicity. Field mapping in the atom record: Multiplicity is the site
// multiplicity, Uequiv the U read, U_Type "u_ij", Info the moment-constraint line (40
// characters), Rk(0)/Rk_Std(0) the moment along the crystal axes, Ind[0] the 1-based entry of
// the first magnetic form-factor table (0 when none matches).
// A file that is missing, unreadable or empty fails with " The MCIF file <name> cannot be
// read: <why>". Failures set the magnetic error pair (message beginning with a blank) and
// return at once; what was filled before the failure stays.
void Read_Magnetic_CIF_File(std::string_view file_name, LTMD_Unit_Cell::Cell_Type& cell,
                            Magnetic_Space_Group_Type& group, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms);

// True when the species already is a code of FORMFAC_J0 ("MMN2", "jho3"): "M" or "J", the
// element and a charge digit, 3 or 4 characters between blanks. A chemical species (an element,
// with or without its charge) never is one.
bool Is_Magnetic_Form_Factor_Code(std::string_view species);

// Code of the magnetic form factor of a scattering symbol: "J" for the rare-earth ions, "M"
// otherwise, the element and the charge digit (Fe3+ -> MFE3, Mn -> MMN2, Ho3+ -> JHO3), in upper
// case and cut to 6 characters. A symbol that already is a code of FORMFAC_J0 (MMN2, as the
// refinement program's own magnetic CIF types its atoms) is that code, in upper case.
std::string Magnetic_Form_Factor_Key(std::string_view scattering_symbol);

}  // namespace LTMD_Magnetic_Symmetry
