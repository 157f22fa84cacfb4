// Helpers the pictures and the graphics window share: the off-screen bitmap, fixed-width number
// texts and the layer of the current view axis.
#pragma once

#include <string>

#include "viewers/densitymaps/graphics/map_drawing.hpp"

namespace Densmap {

// Sizes window_bitmap to the window (or the default size) when it holds no picture.
void Ensure_Window_Bitmap();
// window_bitmap, sized, filled with the background colour.
void Clear_Window_Bitmap();
// Shows window_bitmap in the window (when the window's graphics are set) with mouse positions
// in its pixels.
void Show_Window_Bitmap();

// The current layer of the view axis (layer_along_z, _x or _y for axis 1, 2, 3).
int View_Layer();

// A real in a field of width characters with the decimals given, right-justified; a value that
// does not fit fills the field with "*".
std::string Fixed_Text(double value, int width, int decimals);
// An integer right-justified in width characters ("*" when it does not fit).
std::string Integer_Text(int value, int width);

Graphics::Colour Packed_To_Colour(int packed);

// Entries of an isosurface group of the given code (the library's group sizes); 1 for a code
// outside 1 to 6, which is skipped.
int Mesh_Group_Entries(int code);

// The 100-character text Show_Section_Status puts into the status bar.
std::string Section_Status_Text();

}  // namespace Densmap
