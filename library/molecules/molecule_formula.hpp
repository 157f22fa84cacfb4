// Sum formula and molecular weight of an atom list, a molecular crystal or a molecule.
#pragma once

#include <string>

#include "library/crystal/atom_lists_records.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// The formula lists the species of the element table in table order (by atomic number, the
// pseudo-entries BS, ZE and D last), each symbol with its count, a count of one included:
// "C1H4". Symbols are matched without regard to case; one that matches no entry is left out
// without a message. The weight (optional) is the sum of count x atomic weight in single
// precision, 0 when nothing was counted. The formula is cut at formula_length characters, the
// declared length of the caller's text; a count of any size is written whole. The element
// table is loaded when it is not and then released again; a table loaded before the call is
// used as it stands and left loaded. No error is reported.

// Species: the chemical symbols of atoms 1 .. N_Atoms.
void Formula_Of_Atom_List(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::string& formula,
                          float* weight = nullptr, std::size_t formula_length = std::string::npos);

// Species: the chemical symbols of the free atoms, then the first two characters of the
// Atom_Species of every molecule's atoms as they stand (so "C12" gives "C1" and matches nothing).
void Formula_Of_Molecular_Crystal(const Molecular_Crystal_Record& crystal, std::string& formula,
                                  float* weight = nullptr, std::size_t formula_length = std::string::npos);

// Species: the element symbol of each Atom_Species ("C12" and "Fe3+" give C and Fe).
void Formula_Of_Molecule(const Molecule_Record& molecule, std::string& formula, float* weight = nullptr,
                         std::size_t formula_length = std::string::npos);

}  // namespace LTMD_Molecules
