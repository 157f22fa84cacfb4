// The refinement dialogs of the editor: the Refinement Information hub and the dialogs it
// opens for a pattern, a phase or a phase in a pattern. Each is modal over its caller, edits
// the model in place on OK and stores nothing on Cancel. Phase and pattern numbers from 1.
#pragma once

#include <string>

namespace Editor {

// The hub (dialog 104) with its pattern and phase pages.
void Refinement_Information_Dialog();
void Show_Pattern_Page(int pattern);
void Show_Phase_Page(int phase);
void Open_Background_Dialog(int pattern);
void Open_Atoms_Dialog(int phase);

// Background.
void Background_Points_Dialog(int pattern);
void Background_Coefficients_Dialog(int pattern);
// Fills the pattern's background points from a file; count gets the points read. Result 0
// when the file opened.
int Read_Background_Points_File(const std::string& file, int pattern, int& count);

// Small parameter dialogs.
void Micro_Absorption_Dialog(int pattern);
void Propagation_Vectors_Dialog(int phase);
void Further_Parameters_Dialog(int phase, int pattern);
void Integrated_Intensities_Dialog(int phase, int pattern);

// Atoms of every kind of phase.
void Standard_Atoms_Dialog(int phase);
void Magnetic_Atoms_Dialog(int phase);
void Conical_Atoms_Dialog(int phase);
void Rigid_Body_Atoms_Dialog(int phase);
void Nuclear_Magnetic_Atoms_Dialog(int phase);
void Modulated_Atoms_Dialog(int phase);
void Symmetry_Mode_Atoms_Dialog(int phase);

// Phase-in-pattern and pattern dialogs.
void Hkl_Shifts_Dialog(int phase, int pattern);
void Profile_Parameters_Dialog(int phase, int pattern);
void Instrumental_Parameters_Dialog(int pattern);
void Size_Strain_Dialog(int& phase, int& pattern);

}  // namespace Editor
