// The refinement dialogs' part of the editor's state (Refinement_Dialogs_State): the work values
// of the value/code cells, the lists of refined quantities and of constraint relations, and what
// the open atoms, size-strain and refinement-information dialogs keep between their messages.
#pragma once

#include "editor/model/editor_limits.hpp"
#include "editor/refinement/constraint_lists.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "platform/runtime/program_record.hpp"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace Editor {

// A value cell of an atoms dialog as it was shown: its text and the model's value behind it.
struct Shown_Atom_Cell {
    std::string text;
    float value = 0.0f;
};

// What the open refinement-information dialog keeps: the pages shown and the pattern pages'
// values not stored yet.
struct Refinement_Hub_State {
    bool open = false;
    int pattern = 0, phase = 0;
    std::array<int, Editor_Max_Patterns> ste{}, iwg{};
};

struct Refinement_Dialogs_State {
    // Work values shared with the dialogs (refinement_codes.hpp).
    float Current_Code = 0.0f;
    float Current_Value = 0.0f;
    std::string Current_Status;
    std::array<Refined_Parameter_List, 4> Refined_Parameter_Lists;
    std::array<Constraint_Relation_List, 4> Constraint_Relations;
    // Called with the dialog's number when an atoms dialog is filled and about to wait for the
    // user (for observers such as the tests' pictures); empty normally.
    std::function<void(int)> Atoms_Dialog_Filled;
    // The atoms dialog whose cells were shown, and its shown cells by (grid, row, column).
    int Atoms_Shown_Dialog = 0;
    std::map<std::tuple<int, int, int>, Shown_Atom_Cell> Atoms_Shown_Cells;
    // Columns shown now in each grid of the size-strain dialog.
    std::map<int, int> Size_Strain_Shown_Columns;
    Refinement_Hub_State Hub;
};
inline Refinement_Dialogs_State& Refinement_Part() { return runtime::Current_Record<Refinement_Dialogs_State>(); }

}  // namespace Editor
