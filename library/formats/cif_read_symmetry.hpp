// The space group of a CIF block: from its Hermann-Mauguin symbol, its Hall symbol or its
// operator loop.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

// Where the group of a block came from; None when no group could be built.
enum class Cif_Group_Source { None, Hermann_Mauguin, Hall, Operators };

// What Read_Cif_Space_Group found besides the group.
struct Cif_Group_Reading {
    Cif_Group_Source source = Cif_Group_Source::None;
    std::string symbol;                   // the symbol the group was built from (blank for operators)
    std::vector<std::string> operators;   // the operator texts of the block's loop, when they were read
    std::string refused;                  // items tried before the one used that did not build, in words
    std::string failure;                  // with source None: why no group was built
    // With a symbol used and an operator loop beside it: empty when the operators build the
    // symbol's group, else what differs, in words ending with the one used (the symbol). A
    // Hermann-Mauguin symbol without its setting replaced by the Hall symbol's or the loop's
    // setting of the same group type: what was done, in words (source Hall or Operators).
    std::string disagreement;
};

// The group of the CIF lines first_line..last_line (1-based): the Hermann-Mauguin symbol
// (Extract_Cif_HM_Symbol; "R -3 m :R" built as "R -3 m:R"; a compact or full symbol, "Pnma",
// "P21/c", "P 21/n 21/m 21/a", as the table spells it, Set_SpaceGroup_As_Written), else the Hall
// symbol, else the operator texts of the block's operator loop
// (Extract_Cif_Symmetry_Operators, at most max_operators of them) taken as generators; each is
// tried when the one before is absent or does not build. A Hall symbol with a change of basis
// ("-P 2yn (x,y,-x+z)") is the group of its reference symbol with every operator S put in the new
// basis C as C S C^-1 (operators that fall together in the new cell kept once); one whose new
// cell edges are not translations of the group (the new cell would add translations) does not
// build, and the operators are used. No group is ever built from nothing: without a symbol and
// without an operator the source is None and `failure` says so (" => No Space Group/No Symmetry
// information in this file "); when every item given was refused, `failure` holds the group
// module's message. A Hermann-Mauguin symbol written without its setting (no ":", so "F d -3 m"
// and "F d -3 m S" alike) gives way to the Hall symbol, else the operator loop, when that builds
// the same group type in another setting (origin choice, axes). Any other symbol that builds is
// set against the group of the operator loop, when the
// block has one, and `disagreement` says when they are not the same group (the symbol's group is
// kept); `operators` then holds the loop's texts too. The group module's error pair is left as the
// last attempt of a source set it.
Cif_Group_Reading Read_Cif_Space_Group(std::span<const std::string> lines, int first_line, int last_line,
                                       LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                       int max_operators = 192);

// The group of a Hall symbol that carries a change of basis in parentheses with coordinate
// letters ("P 2yb (x,y,-x+z)"), built as Read_Cif_Space_Group says; false (the group module's
// error pair set) when the symbol holds no such change or the group does not build.
bool Hall_Group_With_Change_Of_Basis(std::string_view hall, LTMD_Space_Group_Operations::Symmetry_Group_Type& group);

}  // namespace LTMD_Structure_Files
