// The graphics part: its own message loop with two toolbars in place of the main menu, the
// commands of its buttons, and the pointer tracking.
#pragma once


#include "platform/gui/kit_messages.hpp"
#include "viewers/densitymaps/ui/input_dialog.hpp"

namespace Densmap {

// Runs the graphics part until the user leaves it.
void Graphics_Window();

void Set_Mode_Contour_2D();
void Set_Mode_Filled_Contour_2D();
void Set_Mode_Contour_3D();
void Next_View_Axis();
void Next_Layer();
void Previous_Layer();
void Show_Layer_Sequence();
void Toggle_Pointer();
void Toggle_Atoms();
void Toggle_Legends();
void Choose_Background_Colour();
void Choose_Foreground_Colour();
// Expose and resize: the picture again from window_bitmap or redrawn.
void Refresh_Graphics_Window();

// A mouse move in the graphics window: read-out of position and density, dragging of the 3D
// contour view and of the isosurface scene.
void Track_Mouse_Motion(const Gui::Message& message);

}  // namespace Densmap
