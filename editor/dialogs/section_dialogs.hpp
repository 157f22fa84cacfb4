// The section dialogs of the editor's main dialog and the dialogs they open, and the import
// of structure files into a new control file. Each dialog is modal over its caller, edits the
// model in place on OK and stores nothing on Cancel. Pattern and phase numbers from 1.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Editor {

// General (103) and its simulated-annealing options (146).
void Edit_General_Information();
void Edit_SimAnn_Options(Refinement_Model::Refinement_Job& job);

// Patterns (107) and the dialogs of one pattern.
void Edit_Patterns_Information();
void Edit_Pattern_Background(Refinement_Model::Refinement_Job& job, int pattern);
void Edit_Excluded_Regions(Refinement_Model::Refinement_Job& job, int pattern);
void Edit_Pattern_Data_File(Refinement_Model::Refinement_Job& job, int pattern);
void Edit_Pattern_Geometry(Refinement_Model::Refinement_Job& job, int pattern);
void Edit_Scattering_Sets(Refinement_Model::Refinement_Job& job, int pattern);

// Structure import into a new one-pattern, one-phase model, from the job code's file.
void Import_Shelx_Structure(Refinement_Model::Refinement_Job& job);
void Import_Cif_Structure(Refinement_Model::Refinement_Job& job);
void Import_Lmk_Structure(Refinement_Model::Refinement_Job& job, const std::string& file);

// Phases (101) and the dialogs of one phase.
void Edit_Phases_Information();
void Edit_Pattern_Contribution(Refinement_Model::Refinement_Job& job, int phase);
void Edit_Phase_Symmetry(Refinement_Model::Refinement_Job& job, int phase, int kind);

// Constraints (129) and restraints (139).
void Edit_Constraints_Definitions();
void Edit_Restraints_Information();

}  // namespace Editor
