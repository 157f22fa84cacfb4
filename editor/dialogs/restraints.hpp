// The Restraints dialog's symmetry-operator entries and translation texts.
#pragma once

#include "refinement/model/model_records.hpp"

#include <string>

namespace Editor {

inline constexpr int Restraints_Dialog = 139;

// Entry (1-based) of the operator list that shows operator index n (its sign is the "C"
// mark): 1 to 24 at n + 2, 25 to 36 at n + 3; 0 for no operator.
int Operator_Entry(int index);
// The operator index of an entry; 0 for the blank entry, the frame headings and beyond.
int Operator_Index(int entry);
// Three reals read one after another; a blank text is 0, 0, 0. False (t unchanged) otherwise.
bool Read_Translation(const std::string& text, Refinement_Model::Real3& t);

}  // namespace Editor
