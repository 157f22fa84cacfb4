// The 2-D plot of the loaded profiles into the main window's off-screen picture, and the
// helpers it shares with the other drawing routines.
#pragma once

#include "plotter/shared/profile_store.hpp"

#include "platform/graphics/canvas.hpp"

#include <string>
#include <vector>

namespace Plotter {

// Draws the first n profiles inside the frame x_min..x_max, y_min..y_max (data units).
void plot_graph2d(int n, float x_min, float x_max, float y_min, float y_max);
// The same plot drawn whole on another canvas (a hard copy), its background included; the
// display state and the main window's picture are left as they are.
void Draw_Graph2d_On(Graphics::Canvas& canvas, int n, float x_min, float x_max, float y_min, float y_max);
// Text sizes are thousandths of the graphics area: the character width is size/1000 and the
// height 2 size/1000.
float Font_Width_From_Size(int size);
float Font_Height_From_Size(int size);
// A style row's line type: 0 solid, 1 dotted, 2 dashed, 3 dot-dash, 4 dot-dot-dash (drawn as
// dot-dash).
Graphics::Line_Style Graph2d_Line_Style(int type);
// Cuts the piece of the profile inside excluded region j (from 1) and x_min..x_max into the
// segment buffers; status 0 when a piece of at least two points was cut, -1 otherwise.
void Excluded_Region_Segment(const Diffraction_Pattern& profile, const Profile_File_Record& file, int j, float x_min,
                             float x_max, int& status);

// The title the 2-D plot shows for n profiles (the text drawn when the title is shown): with
// fewer than two, Single_Title unless it is shorter than 5 characters, else the title of
// profile n cut before its first "CELL:"; with two or more, Multi_Title.
std::string Plot_Title_Text(int n);

}  // namespace Plotter
