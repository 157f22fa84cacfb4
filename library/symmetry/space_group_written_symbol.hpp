// The group of a space-group symbol in the spellings that people and other programs write.
#pragma once

#include <string>
#include <string_view>

#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Builds `group` from a symbol as it is written in keyword lines, control files and CIFs: first
// as Set_SpaceGroup reads it (a symbol of the table, a Hall symbol, a number), and, when that
// gives no tabulated group, as the table's spelling of it (Table_HM_Spelling: "Pnma", "P21/c",
// "Fm-3m", "P4_2/mnm", "P 21/n 21/m 21/a", "R-3c:R", screw subscripts also in parentheses as in
// "P2(1)/c" and "P2(1)2(1)2(1)"; "P-1" and "P1" also read as Hall symbols of no tabulated setting). Returns the table's spelling when the group was built from it, the error
// pair then cleared; otherwise empty, and the group and the error pair are Set_SpaceGroup's.
std::string Set_SpaceGroup_As_Written(std::string_view symbol, Symmetry_Group_Type& group);

}  // namespace LTMD_Space_Group_Operations
