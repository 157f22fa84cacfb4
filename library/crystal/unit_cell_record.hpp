// The binary cell record of the map files and the text report of a cell.
#pragma once

#include <optional>

#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Unit_Cell {

// Size of the cell record: 74 little-endian 32-bit reals and the frame letter.
inline constexpr int Cell_Record_Bytes = 297;

// Writes the record of the cell to an open binary unit in one statement (one record on a
// sequential unit). Extra_1 and Extra_2 are not part of it. Write failures are the unit's.
void Save_Cell_Record(const Cell_Type& cell, int unit);

// Reads a record from an open binary unit into the cell; ok is false when the record cannot
// be read whole (end of file, short or damaged record), and the cell is then left as it was.
// A record read whole whose contents are out of range (a length, reciprocal length or volume
// not finite and positive, an angle outside (0, 180) degrees, a reciprocal angle outside
// [0, 180], a negative or non-finite uncertainty, a matrix element not finite) is damaged as
// well: ok false, the cell left as it was, and the error pair says which field was wrong.
void Load_Cell_Record(Cell_Type& cell, int unit, bool& ok);

// Writes the metric report of the cell to the unit (standard output by default).
void Write_Cell_Report(const Cell_Type& cell, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Unit_Cell
