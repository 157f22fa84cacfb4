// Stand-ins for the pictures until they are built: nothing is drawn.
#include "viewers/densitymaps/graphics/map_drawing.hpp"

namespace Densmap {

void Draw_Map_View() {}
void Draw_Oblique_Frame(const Section_Corners&) {}
void Mask_Outside_Parallelogram(const Section_Corners&, int) {}
void Draw_Atoms_On_Section() {}
void Show_Section_Status() {}
void Draw_Isosurface_View() {}

}  // namespace Densmap
