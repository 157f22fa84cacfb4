// The steps the three grid views share: the plot of one drawing with its buffers, the texts of
// the style tables, and the affine projection of a 3-D box into the plot area.
#pragma once

#include "platform/graphics/plot.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter::Grid_Views {

// The engine's plot and the buffers of the grid views, kept from one drawing to the next so
// that a redraw allocates nothing per point once they have grown.
struct State {
    Graphics::Plot plot;
    Graphics::Grid grid;
    std::vector<double> levels;
    std::vector<Graphics::Colour> colours;
    std::vector<Graphics::Point> points;
    std::vector<double> depth;
    std::vector<std::size_t> order;
    // The picture of the filled bands over the plot area, and the grid cell (and the fraction
    // across it) of each of its columns and rows.
    Graphics::Image bands;
    std::vector<int> column_cell, row_cell;
    std::vector<double> column_fraction, row_fraction;
};
State& The_State();

// A text of the style tables: font 1 to 4 (kit fonts 101 to 104: Courier, Helvetica, Times,
// Symbol), style 1 to 9 (bold and italic by the style's flags), height in device units.
Graphics::Text_Style Text_Of(int font, int style, double height);
// The kit font 101 to 104 at a character height that is a fraction of the canvas.
Graphics::Text_Style Kit_Font(int kit_font, double height_fraction, const Graphics::Canvas& canvas);
// Axis titles are single bytes (Windows-1252); the engine takes UTF-8.
std::string Utf8_Of(const std::string& text);

// Binds the plot to the canvas with the main plot's area fractions; the whole window is the
// drawable.
void Begin(State& s, Graphics::Canvas& canvas);

// A 3-D box seen at a view, as the plot area shows it. Orthographic projection is affine, so
// a point is the projected origin plus the projected steps along the three axes; the depth
// likewise (larger is nearer the eye).
struct Projector {
    Graphics::Box_3D box;
    Graphics::Point origin, step_x, step_y, step_z;  // per unit fraction of each axis
    double depth0 = 0, depth_x = 0, depth_y = 0, depth_z = 0;
};
Projector Make_Projector(const Graphics::Plot& plot, const Graphics::View_3D& view, const Graphics::Box_3D& box);
Graphics::Point Project(const Projector& p, double x, double y, double z);
double Depth(const Projector& p, double x, double y, double z);

// One axis of a 3-D box along the edge from a to b (box corners, in units), its value running
// from lo to hi: ticks and, when asked, numbers outside the box; a title at a fraction of the
// edge's length beyond the numbers.
struct Axis_3D {
    double a[3], b[3];
    double lo = 0, hi = 1;
    bool numbers = true;
    double number_angle = 0;
    std::string title;
    double title_at = 0.5;
};
void Draw_Axis_3D(State& s, const Projector& p, const Axis_3D& axis, const Graphics::Text_Style& numbers,
                  const Graphics::Text_Style& title, Graphics::Colour colour);
// The box edges that carry the three axes, chosen from the view: the x and y axes on the bottom
// edges nearest the eye, the z axis on the vertical edge at the left of the picture.
void Axis_Edges(const Projector& p, Axis_3D& x, Axis_3D& y, Axis_3D& z);

// The colour a fraction f of the way from a to b.
Graphics::Colour Blend(Graphics::Colour a, Graphics::Colour b, double f);
// Contour kinds 1 and 2 of a grid: ten lines graded from the minimum-Z to the maximum-Z colour,
// kind 2 twice as thick; levels is the caller's buffer.
void Draw_Graded_Lines(Graphics::Plot& plot, const Graphics::Grid& grid, std::vector<double>& levels, int kind,
                       double zmin, double zmax);
// The key of n custom bands right of the plot area, "1 Min" at the bottom to "n Max" at the top:
// the swatches (drawn without smoothing), their labels, or both.
enum class Key_Part { Swatches, Labels, Both };
void Draw_Custom_Key(Graphics::Plot& plot, int n, Key_Part part);

// The titles of a map in the plot area r: the graph title above the area (left out at its
// position 1 "-none-"), the x title below the numbers, x_numbers_height under the frame (left
// out at position 1 when x_none_hides), and the y title left of the numbers, y_numbers_width from
// the frame, by its position code: top, centre or bottom of the frame, horizontal ("V"), reading
// downwards ("R") or upwards ("9"); the code "--" leaves it out. Fonts, colours and positions
// are those of the 2-D preferences.
inline constexpr std::array<std::string_view, 10> Y_Title_Codes{"--", "TV", "TR", "T9", "CV",
                                                                "CR", "C9", "BV", "BR", "B9"};
struct Map_Titles {
    std::string title, x_title, y_title;
    bool x_none_hides = false;
    std::string_view y_code = "C9";
};
void Draw_Map_Titles(Graphics::Canvas& c, const Graphics::Device_Rect& r, const Map_Titles& titles,
                     double y_numbers_width, double x_numbers_height);

}  // namespace Plotter::Grid_Views
