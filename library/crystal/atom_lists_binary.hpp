// Binary record of an atom list inside unformatted stream files.
#pragma once

#include "library/crystal/atom_lists_records.hpp"

namespace LTMD_Atom_Lists {

// Bytes of one atom block: every field of Site_Atom_Type but Wyckoff_Letter, unaligned.
inline constexpr int Atom_Block_Bytes = 599;

// Atoms a count may claim beyond those the file can hold: a cut file still loads the atoms
// before the cut with default records after them; a larger count is taken as damaged.
inline constexpr long long Max_Unbacked_Atoms = 100000;

// Writes N_Atoms (4 bytes) and one 599-byte block per atom to an open stream unit. Write
// errors are not tested. A count beyond the atoms the array holds is not written: the record
// then carries the atoms held, and the error pair says so.
void Save_Atom_List_Record(const Site_Atom_List_Type& list, int unit);

// Reads the record written by Save_Atom_List_Record. ok false when the count cannot be read
// (the list unchanged) or when the file ends inside the blocks (atoms before complete, the
// failing one partly read, the rest at defaults). A negative count, or one that exceeds both the
// blocks the file can hold and Max_Unbacked_Atoms, is damaged: ok false, the list unchanged, the error pair
// set. So is an atom read with a field out of range (a real that is not finite, a negative
// uncertainty or multiplicity, N_Free outside 0 to Max_Free_Values): ok false, the list
// unchanged, and the error pair names the atom and the field.
void Load_Atom_List_Record(Site_Atom_List_Type& list, int unit, bool& ok);

}  // namespace LTMD_Atom_Lists
