// The binary space-group record: one block of little-endian items in an unformatted stream.
#pragma once

#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Writes the block of the group at the current position of a unit opened for unformatted
// stream output. Generalised_Hall and the orbit multiplicities are not part of the block.
// Missing array entries are written as zeros and blanks; at most 26 orbits of 48 positions.
void Save_Space_Group_Record(const Symmetry_Group_Type& group, int unit);

// Reads a block at the current position of a unit opened for unformatted stream input. ok
// becomes false at the first failed read; the record then holds its reset values with the
// items read so far. A block whose contents do not make a space group is refused: ok false,
// the error pair saying why, the record left as it was. Refused are counts that are negative
// or do not fit the record (192 lattice points, 192 operators, 26 orbits, 48 positions),
// Num_Ops beyond Multiplicity, lattice points and centric code that do not agree with the
// counts, rotation entries outside -1..1, determinants other than +-1 and non-finite reals.
// The error pair is cleared on entry.
void Load_Space_Group_Record(Symmetry_Group_Type& group, int unit, bool& ok);

}  // namespace LTMD_Space_Group_Operations
