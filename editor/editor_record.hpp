// The editor's state: one record, made by the program's main and installed for the run, with one
// part per group (shell, refinement dialogs, section dialogs, output options); each group reaches
// its part through its accessor (Shell_Part() and the others). A reset is a newly made record.
// The refinement model the editor edits is the record's job, the window's job (Editor_Job(),
// editor/model/editor_job.hpp).
#pragma once

#include "editor/dialogs/section_dialogs_state.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/runtime/program_record.hpp"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace Editor {

// What the output-options dialog showed after its fill, by (grid, row, column) and by control,
// and the numbers of cation and anion columns laid out in its distance grid.
struct Output_Options_State {
    std::map<std::tuple<int, int, int>, std::string> Shown_Cells;
    std::map<int, std::string> Shown_Controls;
    int Cation_Columns = 0;
    int Anion_Columns = 0;
};
inline Output_Options_State& Output_Options_Part() { return runtime::Current_Record<Output_Options_State>(); }

struct Editor_State {
    Shell_State Shell;
    Refinement_Dialogs_State Refinement;
    Section_Dialogs_State Dialogs;
    Output_Options_State Output_Options;
    // The job of the control file being edited; the model is large, so it lives on the heap.
    std::unique_ptr<Refinement_Model::Refinement_Job> Model = std::make_unique<Refinement_Model::Refinement_Job>();
};

// Installs every part of a record for the lifetime of the scope (the program's main, or a test),
// then puts back the parts installed before.
class Editor_State_Scope {
public:
    explicit Editor_State_Scope(Editor_State& state)
        : parts_(state.Shell, state.Refinement, state.Dialogs, state.Output_Options, *state.Model) {}

private:
    runtime::Parts_Scope<Shell_State, Refinement_Dialogs_State, Section_Dialogs_State, Output_Options_State,
                         Refinement_Model::Refinement_Job>
        parts_;
};

}  // namespace Editor
