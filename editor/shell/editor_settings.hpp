// What the settings file tabex.set offers beside the declarations of editor_state.hpp.
#pragma once

#include <string>

#include "editor/shell/editor_state.hpp"

namespace Editor {

// The full name of tabex.set: in the installation folder (or the current one) on Windows, else
// $HOME/.vpf/tabex.set (the current folder's tabex.set when HOME is unset).
std::string Editor_Settings_File_Name();
// Write_Editor_Settings with its outcome: false after the error box when the file or its folder
// could not be written (the former file, if any, is then left as it was).
bool Write_Editor_Settings_File();
// Shows, once the main window is open, what the reading of tabex.set did not use.
void Show_Settings_Reading_Notes();
// A tool's text as the Tools menu shows it: its first 20 characters (the file keeps it whole).
std::string User_Tool_Menu_Text(const Editor_Tool& tool);
// The menu command of user tool k (1 to 10): 40043 for the first, 40143 + k for the others.
int User_Tool_Menu_Number(int tool);

}  // namespace Editor
