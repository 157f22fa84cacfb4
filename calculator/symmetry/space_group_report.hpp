// The space-group report of SPGR and the SG_INFO, SG_EXTI, SG_SUB and SG_ALL options.
#pragma once

#include <string>
#include <string_view>

#include "calculator/shared/text_row.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

// The three row texts (12 characters each) of an operator text such as "-x+1/2,y,-z".
void Split_Operator_Text(std::string_view text, Text_Row<3>& rows);

// The operator list becomes all operators of the group, given in text form (the row texts from
// the group's operator texts, the matrices read from them): the list SPGR leaves.
void Load_Group_Operator_List(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group);

// Makes the current space group from its symbol and prints what the report options ask for:
// the short summary or the library's description, the reflection conditions, the
// translationengleiche subgroups and, for acentric groups, chirality, polarity and the SHELXL
// inversion. A valid group also replaces the operator list by all of its operators and, with
// CIF output on, writes the cell and space-group blocks.
void SPACE_GROUP_INFO();

}  // namespace Calculator
