// Binary record of an atom list inside unformatted stream files.
#pragma once

#include "library/crystal/atom_lists_records.hpp"

namespace LTMD_Atom_Lists {

// Bytes of one atom block: every field of Site_Atom_Type but Wyckoff_Letter, unaligned.
inline constexpr int Atom_Block_Bytes = 599;

// Writes N_Atoms (4 bytes) and one 599-byte block per atom to an open stream unit. Write
// errors are not tested. A count beyond the atoms the array holds is not written: the record
// then carries the atoms held, and the error pair says so.
void Save_Atom_List_Record(const Site_Atom_List_Type& list, int unit);

// Reads the record written by Save_Atom_List_Record. ok false when the count cannot be read
// (the list unchanged) or when the file ends inside the blocks (atoms before complete, the
// failing one partly read, the rest at defaults). A negative count, or one that exceeds both the
// blocks the file can hold and 100000, is damaged: ok false, the list unchanged, the error pair
// set.
void Load_Atom_List_Record(Site_Atom_List_Type& list, int unit, bool& ok);

}  // namespace LTMD_Atom_Lists
