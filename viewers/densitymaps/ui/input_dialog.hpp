// The Input Data dialog (116 with its eight tabs), the level colours and line styles dialogs
// and the level definition command.
#pragma once

#include <string>

#include "platform/gui/kit_dialogs.hpp"
#include "viewers/densitymaps/ui/densmap_program.hpp"

namespace Densmap {

// Tab numbers of dialog 116, in the order they are shown.
inline constexpr int Tab_Data_Files = 102, Tab_Cell = 103, Tab_Space_Group = 104, Tab_Fourier = 106,
                     Tab_Atoms = 118, Tab_Reflections = 115, Tab_Peaks = 109, Tab_Output = 105;
// Passed as tab: open on the first tab with the current values.
inline constexpr int First_Tab = -1;
// Passed as tab: open with initial values.
inline constexpr int No_Tab = 0;

// Opens dialog 116: with No_Tab every tab gets its initial values, otherwise the current ones
// and a positive tab number is selected; OK reads every tab back, Cancel sets input_cancelled.
void Input_Data_Dialog(int tab = No_Tab);

// Tab handlers; the action's first letter, lower-cased, chooses: i(nit), w(rite), r(ead),
// m(odify), b(utton). "read" sets input_error (after its message) when a value is refused.
void Data_Files_Tab(const std::string& action);
void Cell_Tab(const std::string& action);
void Space_Group_Tab(const std::string& action);
void Fourier_Tab(const std::string& action);
void Atoms_Tab(const std::string& action);
void Reflections_Tab(const std::string& action);
void Peaks_Tab(const std::string& action);
void Output_Tab(const std::string& action);

// The New command (40025): a new input through the dialog, then saved.
void New_Fourier_Input();
// An Edit-menu command: opens the dialog on the tab that command names.
void Edit_Input_Tab(int command);

// The number a dialog field holds, in single precision; false when the field holds none or one
// beyond single precision (1e39 would be kept as infinity).
bool Single_Precision_Field(const Gui::Field_Read<double>& read, float& value);

// Dialog 112 "Levels Colours" and dialog 117 "Levels Type".
void Level_Colours_Dialog();
void Level_Styles_Dialog();

// "Defining Levels on Maps": dialog 114 (or 120 "IsoSurface Level" in isosurface mode).
void Define_Map_Levels();

}  // namespace Densmap
