// The refinement dialogs of the editor: the Refinement Information hub and the dialogs it
// opens for a pattern, a phase or a phase in a pattern. Each is modal over its caller, edits
// the model in place on OK and stores nothing on Cancel. Phase and pattern numbers from 1.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Editor {

// The hub (dialog 104) with its pattern and phase pages.
void Refinement_Information_Dialog();
void Show_Pattern_Page(Refinement_Model::Refinement_Job& job, int pattern);
void Show_Phase_Page(Refinement_Model::Refinement_Job& job, int phase);
void Open_Background_Dialog(Refinement_Model::Refinement_Job& job, int pattern);
void Open_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);

// Background.
void Background_Points_Dialog(Refinement_Model::Refinement_Job& job, int pattern);
void Background_Coefficients_Dialog(Refinement_Model::Refinement_Job& job, int pattern);
// Fills the job's pattern's background points from a file; count gets the points read. Result 0
// when the file opened.
int Read_Background_Points_File(Refinement_Model::Refinement_Job& job, const std::string& file, int pattern, int& count);

// Small parameter dialogs.
void Micro_Absorption_Dialog(Refinement_Model::Refinement_Job& job, int pattern);
void Propagation_Vectors_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Further_Parameters_Dialog(Refinement_Model::Refinement_Job& job, int phase, int pattern);
void Integrated_Intensities_Dialog(Refinement_Model::Refinement_Job& job, int phase, int pattern);

// Atoms of every kind of phase.
void Standard_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Magnetic_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Conical_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Rigid_Body_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Nuclear_Magnetic_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Modulated_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);
void Symmetry_Mode_Atoms_Dialog(Refinement_Model::Refinement_Job& job, int phase);

// Phase-in-pattern and pattern dialogs.
void Hkl_Shifts_Dialog(Refinement_Model::Refinement_Job& job, int phase, int pattern);
void Profile_Parameters_Dialog(Refinement_Model::Refinement_Job& job, int phase, int pattern);
void Instrumental_Parameters_Dialog(Refinement_Model::Refinement_Job& job, int pattern);
void Size_Strain_Dialog(Refinement_Model::Refinement_Job& job, int& phase, int& pattern);

}  // namespace Editor
