// The viewer's modeless dialogs and their synchronisation with the scene: symmetry (102), cell
// (105), atoms (107 with pages 109, 114, 113), bonds (112 with pages 115, 116), box (103),
// axes (106), magnetic phase (110), magnetic operators (111), graphics (117), lamp (118),
// moment arrows (120); and the moment-list window.
#pragma once

#include <string>

namespace Scenexa {

// Loads every dialog once at start-up.
void Load_Viewer_Dialogs();
// Fills every dialog from the scene.
void Refresh_Viewer_Dialogs();
// A field-change message of a dialog (also the main dialog's mouse-mode and continuous-reading
// controls).
void Handle_Dialog_Change(int dialog, int field);
// Fill the pages of the atom (or bond) selected in its dialog's list.
void Show_Selected_Atom();
void Show_Selected_Bond();

// Push buttons of the crystal-structure dialogs.
void Symmetry_Dialog_OK();  // dialog 102, button 1: group from the symbol field
void Cell_Dialog_OK();      // dialog 105, button 1: cell from the six fields
void Insert_Atom_Entry();   // dialog 107, button 1070
void Delete_Atom_Entry();   // dialog 107, button 1071, and button 1079 of its Display page
void Insert_Bond_Entry();   // dialog 112, button 1142
void Delete_Bond_Entry();   // dialog 112, button 1140

// Magnetic-structure and option dialogs.
void Refresh_Kvector_List();       // list 1113 and, for a selected vector, fields 1117-1119
void Refresh_Magnetic_Dialog();    // dialog 110: lattice combo, then the vector list
void Refresh_Box_Dialog();         // dialog 103 from the box
void Refresh_Option_Dialogs();     // dialogs 117, 118 and 120 from the render and arrow settings
// A field change of dialogs 103, 110, 117, 118 or 120.
void Handle_Option_Change(int dialog, int field);
void Insert_Kvector_Entry();       // dialog 110, button 1120
void Delete_Kvector_Entry();       // dialog 110, button 1112
void Box_Dialog_OK();              // dialog 103, button 1
void Lamp_Dialog_OK();             // dialog 118, button 1: lamp position from the fields
// Writes the moment list to a new file of a unique name in the temporary folder and shows it in a
// child window of its own (Moment_List_Window_Handle, also Child_Window_Handle); a new list
// replaces the window and the file of the previous one. The window shows the list even when the
// file cannot be written.
void Show_Moment_List();

}  // namespace Scenexa
