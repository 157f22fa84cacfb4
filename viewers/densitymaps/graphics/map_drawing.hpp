// The pictures of the graphics part: contour lines, filled contours and the 3D contour surface
// of a section, the oblique frame, the masks, the atoms on the section, the status text, and
// the isosurface view.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "viewers/densitymaps/graphics/view_commands.hpp"

namespace Densmap {

// Levels of the last picture, ascending, and their legend texts (15 characters).
struct Drawing_Levels_Type {
    std::vector<float> levels;
    std::vector<std::string> texts;
};
inline Drawing_Levels_Type Drawing_Levels;

// All atoms of the unit cell for the overlay, built once from the input's atoms and group.
inline Site_Atom_List_Type atom_list;
inline bool atom_list_built = false;

// Draws the current view into window_bitmap, copies it to the window, updates Section_View and
// the status text.
void Draw_Map_View();

using Section_Corners = std::array<std::array<float, 2>, 4>;
void Draw_Oblique_Frame(const Section_Corners& corners);
void Mask_Outside_Parallelogram(const Section_Corners& corners, int mask_type);
void Draw_Atoms_On_Section();
void Show_Section_Status();

// Draws the isosurface (and the fragment) into window_bitmap and copies it to the window.
void Draw_Isosurface_View();

}  // namespace Densmap
