// The pictures of the graphics part: contour lines, filled contours and the 3D contour surface
// of a section, the oblique frame, the masks, the atoms on the section, the status text, and
// the isosurface view.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "library/maps/contour.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/view3d.hpp"
#include "platform/runtime/program_record.hpp"
#include "viewers/densitymaps/graphics/view_commands.hpp"

namespace Densmap {

// Levels of the last picture, ascending, and their legend texts (15 characters).
struct Drawing_Levels_Type {
    std::vector<float> levels;
    std::vector<std::string> texts;
};

// The drawing part of densmap's state (one record, part of the program's record Densmap_State).
struct Drawing_State {
    Drawing_Levels_Type Drawing_Levels;
    // All atoms of the unit cell for the overlay, built once from the input's atoms and group.
    Site_Atom_List_Type atom_list;
    bool atom_list_built = false;
    // The plot of the last picture: its area and units (plot coordinates: fractional for a
    // regular section, Cartesian angstrom for an oblique or plane section, the view box in
    // isosurface mode). The pointer read-out converts window positions with it; its canvas is
    // set only while a picture is being drawn, so the overlay routines draw nothing outside a
    // drawing.
    Graphics::Plot Drawing_Plot;

    // Buffers of the contouring and of the isosurface view, kept between pictures so that a
    // redraw allocates nothing per point: the contour points and their device points, the grid
    // lines of a section, the depth keys and order of the fragment's atoms, and the scene of the
    // 3D mesh view (its arrays keep their capacity).
    std::vector<LTMD_Density_Map::Contour_Point> contour_points;
    std::vector<Graphics::Point> device_points;
    std::vector<float> grid_h, grid_v;
    std::vector<float> depth_keys;
    std::vector<int> depth_order;
    Gui::Mesh scene;

    // The shell's Reset_Drawing_Area, which the reset of the graphics parameters calls; set by
    // Densmap_Main at start-up (the shell sits above this group), skipped while unset.
    std::function<void()> Reset_Drawing_Area_Hook;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Drawing_State& Drawing_Part() { return runtime::Current_Record<Drawing_State>(); }

// Size of window_bitmap when the window has not given one yet.
inline constexpr int Default_Bitmap_Width = 900, Default_Bitmap_Height = 700;

// The colour of a colour number of the drawing: palette entries (0 background, 120
// foreground, the levels) from Palette; 16, 128 and 192 the atoms on, below and above the
// layer; 60 the density scale; 83 to 95 the depth ramp of the isosurface.
Graphics::Colour Kit_Colour(int number);

// A window position (pixels of window_bitmap, from its upper left corner) in plot coordinates
// of the last picture.
void Window_To_Plot(double px, double py, double& h, double& v);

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
