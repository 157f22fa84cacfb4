// The section dialogs of the editor's main dialog and the dialogs they open, and the import
// of structure files into a new control file. Each dialog is modal over its caller, edits the
// model in place on OK and stores nothing on Cancel. Pattern and phase numbers from 1.
#pragma once

#include <string>

namespace Editor {

// General (103) and its simulated-annealing options (146).
void Edit_General_Information();
void Edit_SimAnn_Options();

// Patterns (107) and the dialogs of one pattern.
void Edit_Patterns_Information();
void Edit_Pattern_Background(int pattern);
void Edit_Excluded_Regions(int pattern);
void Edit_Pattern_Data_File(int pattern);
void Edit_Pattern_Geometry(int pattern);
void Edit_Scattering_Sets(int pattern);

// Structure import into a new one-pattern, one-phase model, from the job code's file.
void Import_Shelx_Structure();
void Import_Cif_Structure();
void Import_Lmk_Structure(const std::string& file);

// Phases (101) and the dialogs of one phase.
void Edit_Phases_Information();
void Edit_Pattern_Contribution(int phase);
void Edit_Phase_Symmetry(int phase, int kind);

// Constraints (129) and restraints (139).
void Edit_Constraints_Definitions();
void Edit_Restraints_Information();

}  // namespace Editor
