// Stand-ins for the program and the file commands until they are built: the program ends at
// once and the commands do nothing.
#include "viewers/structure3d/ui/viewer_program.hpp"

namespace Scenexa {

int Viewer_Main(int, char**) { return 0; }
void Open_Scene() {}
void Reload_Scene() {}
void Save_Scene() {}
void Save_Scene_As() {}
void Close_Scene() {}
void Edit_Scene_File() {}
void Export_Bitmap() {}
void Continuous_Reading_Step() {}

}  // namespace Scenexa
