// Stand-ins for the graphics part and its commands until they are built: the part returns at
// once and the commands change nothing.
#include "viewers/densitymaps/ui/graphics_window.hpp"

namespace Densmap {

void Graphics_Window() {}
void Set_Mode_Contour_2D() {}
void Set_Mode_Filled_Contour_2D() {}
void Set_Mode_Contour_3D() {}
void Next_View_Axis() {}
void Next_Layer() {}
void Previous_Layer() {}
void Show_Layer_Sequence() {}
void Toggle_Pointer() {}
void Toggle_Atoms() {}
void Toggle_Legends() {}
void Choose_Background_Colour() {}
void Choose_Foreground_Colour() {}
void Refresh_Graphics_Window() {}
void Track_Mouse_Motion(const Gui::Message&) {}

}  // namespace Densmap
