// Stand-ins for the viewer's dialogs until they are built: they show and change nothing.
#include "viewers/structure3d/ui/viewer_dialogs.hpp"

namespace Scenexa {

void Load_Viewer_Dialogs() {}
void Refresh_Viewer_Dialogs() {}
void Handle_Dialog_Change(int, int) {}
void Show_Selected_Atom() {}
void Show_Selected_Bond() {}
void Symmetry_Dialog_OK() {}
void Cell_Dialog_OK() {}
void Insert_Atom_Entry() {}
void Delete_Atom_Entry() {}
void Insert_Bond_Entry() {}
void Delete_Bond_Entry() {}
void Refresh_Kvector_List() {}
void Refresh_Magnetic_Dialog() {}
void Refresh_Box_Dialog() {}
void Refresh_Option_Dialogs() {}
void Handle_Option_Change(int, int) {}
void Insert_Kvector_Entry() {}
void Delete_Kvector_Entry() {}
void Box_Dialog_OK() {}
void Lamp_Dialog_OK() {}
void Show_Moment_List() {}

}  // namespace Scenexa
