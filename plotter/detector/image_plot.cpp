// The detector image plot: a zone of the current map drawn by the plotter's 2-D contour
// preferences (contour lines, graded cells or custom bands with their key), with titles,
// scales and a border, into the drawing pane's picture, which the pane then shows whole.
#include "plotter/detector/image_plot.hpp"

#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/grid_views_draw.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr Graphics::Colour Black{0, 0, 0, 255};
// Graded bands of the granulated and the smooth cell fill.
constexpr int Granulated_Bands = 10;
constexpr int Smooth_Bands = 64;

// The drawing's plot and buffers, kept in the detector's part between drawings so a redraw does
// not allocate per point.
Image_Plot_Buffers& Buffers() { return Detector_Part().Image_Buffers; }

using Grid_Views::Blend;

// The map index of a pixel bound: the nearest integer, halves away from zero.
int Pixel_Index(float bound) { return static_cast<int>(std::lround(bound)); }

// The value tables of the grid along the map's horizontal and vertical axes.
void Reciprocal_Axes(View_Axis_Kind view, const std::vector<float>*& x, const std::vector<float>*& y) {
    const Reciprocal_Map_Grid_Record& g = Detector_Part().Reciprocal_Map_Grid;
    switch (view) {
        case View_Axis_Kind::L: x = &g.H_Values, y = &g.K_Values; break;
        case View_Axis_Kind::K: x = &g.H_Values, y = &g.L_Values; break;
        case View_Axis_Kind::H: x = &g.K_Values, y = &g.L_Values; break;
    }
}

// The zone in map indexes (from 1), kept inside the map and ordered, so that no bound given
// by a caller reads outside the map's values.
struct Zone {
    int i1 = 1, i2 = 1, j1 = 1, j2 = 1;
    int Nx() const { return i2 - i1 + 1; }
    int Ny() const { return j2 - j1 + 1; }
};
Zone Zone_Of(float x_from, float x_to, float y_from, float y_to, int columns, int rows) {
    const Detector_View_State_Record& state = Detector_Part().Detector_View_State;
    Zone z;
    if (!state.Space) {
        z.i1 = Pixel_Index(x_from), z.i2 = Pixel_Index(x_to);
        z.j1 = Pixel_Index(y_from), z.j2 = Pixel_Index(y_to);
    } else {
        const std::vector<float>* x = nullptr;
        const std::vector<float>* y = nullptr;
        Reciprocal_Axes(state.View_Axis, x, y);
        z.i1 = LTMD_Numerics::Table_Interval_Index(*x, x_from), z.i2 = LTMD_Numerics::Table_Interval_Index(*x, x_to);
        z.j1 = LTMD_Numerics::Table_Interval_Index(*y, y_from), z.j2 = LTMD_Numerics::Table_Interval_Index(*y, y_to);
    }
    if (z.i2 < z.i1) std::swap(z.i1, z.i2);
    if (z.j2 < z.j1) std::swap(z.j1, z.j2);
    z.i1 = std::clamp(z.i1, 1, columns), z.i2 = std::clamp(z.i2, 1, columns);
    z.j1 = std::clamp(z.j1, 1, rows), z.j2 = std::clamp(z.j2, 1, rows);
    return z;
}

// The zone's values, x fastest, into the grid, placed at the map's own axis values; and their
// smallest and largest finite value.
void Load_Zone(Graphics::Grid& grid, const Zone& z, double& zmin, double& zmax) {
    const Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    grid.nx = z.Nx(), grid.ny = z.Ny();
    grid.x0 = map.Axis_1[std::size_t(z.i1 - 1)], grid.x1 = map.Axis_1[std::size_t(z.i2 - 1)];
    grid.y0 = map.Axis_2[std::size_t(z.j1 - 1)], grid.y1 = map.Axis_2[std::size_t(z.j2 - 1)];
    grid.values.resize(std::size_t(grid.nx) * std::size_t(grid.ny));
    zmin = 1e300, zmax = -1e300;
    std::size_t k = 0;
    for (int j = z.j1; j <= z.j2; ++j)
        for (int i = z.i1; i <= z.i2; ++i) {
            const double v = map.At(i, j);
            grid.values[k++] = v;
            if (std::isfinite(v)) zmin = std::min(zmin, v), zmax = std::max(zmax, v);
        }
    if (zmin > zmax) zmin = zmax = 0;
}

bool Map_Usable() {
    const Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    return map.Columns() >= 1 && map.Rows() >= 1 &&
           map.Values.size() == std::size_t(map.Columns()) * std::size_t(map.Rows());
}

// Cells graded in bands between the minimum-Z and the maximum-Z colour.
void Draw_Graded(Image_Plot_Buffers& b, int bands, double zmin, double zmax) {
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const Graphics::Colour from = To_Graphics_Colour(c.MinZ_Colour), to = To_Graphics_Colour(c.MaxZ_Colour);
    b.levels.resize(std::size_t(bands - 1));
    b.colours.resize(std::size_t(bands));
    for (int k = 1; k < bands; ++k) b.levels[std::size_t(k - 1)] = zmin + k * (zmax - zmin) / bands;
    for (int k = 0; k < bands; ++k) b.colours[std::size_t(k)] = Blend(from, to, double(k) / (bands - 1));
    Graphics::Draw_Filled_Contours(b.plot, b.grid, b.levels, b.colours);
}

// Custom bands: band k (1..n) in custom colour k up to level k = zmin + k (zmax - zmin) / n.
void Draw_Custom(Image_Plot_Buffers& b, int n, double zmin, double zmax) {
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const std::vector<double> levels = Filled_Contour_Levels(zmin, zmax, n);
    b.levels.assign(levels.begin(), levels.end() - 1);
    b.colours.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) b.colours[std::size_t(k)] = To_Graphics_Colour(c.Level_Colours[std::size_t(k)]);
    Graphics::Draw_Filled_Contours(b.plot, b.grid, b.levels, b.colours);
}

// The plot title, the x title below the numbers and the y title left of them; position 1
// ("-none-") of each leaves it out.
void Draw_Titles(Image_Plot_Buffers& b, const std::string& x_title, const std::string& y_title) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    Graphics::Canvas& c = *b.plot.canvas;
    Grid_Views::Map_Titles titles;
    titles.title = Grid_Views::Utf8_Of(std::string(Trim_Right(Shared_State().Plot_Preferences.Contour2D_Preferences.Title)));
    titles.x_title = x_title;
    titles.y_title = y_title;
    titles.x_none_hides = true;
    titles.y_code = Grid_Views::Y_Title_Codes[std::size_t(std::clamp(g.YLabel_Orientation, 1, 10) - 1)];
    // Beside the widest y number the scale may write (six characters of the numbers' size).
    Grid_Views::Draw_Map_Titles(c, Graphics::Area_Rect(b.plot), titles,
                                6 * Font_Width_From_Size(g.YScale_Size) * c.Width(),
                                Font_Height_From_Size(g.XScale_Size) * c.Height());
}

// The frame with ticks and numbers on both axes, in the numbers' attributes.
void Draw_Scales(Image_Plot_Buffers& b) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const double area = std::max(1e-6, b.plot.area.y1 - b.plot.area.y0);
    Graphics::Axis_Style x_axis, y_axis;
    x_axis.title.clear();
    y_axis.title.clear();
    x_axis.colour = To_Graphics_Colour(g.XScale_Colour);
    y_axis.colour = To_Graphics_Colour(g.YScale_Colour);
    x_axis.text = Grid_Views::Text_Of(g.XScale_Font, g.XScale_Style, Font_Height_From_Size(g.XScale_Size) / area);
    y_axis.text = Grid_Views::Text_Of(g.YScale_Font, g.YScale_Style, Font_Height_From_Size(g.YScale_Size) / area);
    Graphics::Draw_Axes(b.plot, x_axis, y_axis);
}

}  // namespace

std::pair<std::string, std::string> Detector_Image_Axis_Titles(bool reciprocal_space, View_Axis_Kind view) {
    if (!reciprocal_space) return {"X-Horizontal PIXEL", "Y-Vertical PIXEL"};
    return {view == View_Axis_Kind::H ? " K-(r.l.u.)" : " H-(r.l.u.)",
            view == View_Axis_Kind::L ? " K-(r.l.u.)" : " L-(r.l.u.)"};
}

void Plot_Detector_Image(float& x_from, float& x_to, float& y_from, float& y_to) {
    Detector_View_State_Record& state = Detector_Part().Detector_View_State;
    state.Data_Window = {x_from, x_to, y_from, y_to};
    // An empty map (nothing read or built yet) and a flat one are data, not faults: they draw
    // the frame, titles and axes only.
    const bool usable = Map_Usable();

    // The plotter's units, and the plotting area with equal horizontal and vertical margins.
    Set_Plot_Viewport(Viewport_Image, {.Units_X = {Shared_State().Window_Origin_X, Shared_State().Window_Width_Units},
                                       .Units_Y = {Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units}});
    Shared_State().Plot_Area_Left = Shared_State().Plot_Area_Bottom;
    Shared_State().Plot_Area_Right = 1.0f - Shared_State().Plot_Area_Bottom;

    Image_Plot_Buffers& b = Buffers();
    double zmin = 0, zmax = 0;
    Zone zone;
    if (usable) {
        zone = Zone_Of(x_from, x_to, y_from, y_to, Detector_Part().Intensity_Map_2D.Columns(), Detector_Part().Intensity_Map_2D.Rows());
        Load_Zone(b.grid, zone, zmin, zmax);
    }
    Set_Plot_Viewport(Viewport_Image, {.Area_X = {Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right},
                                       .Area_Y = {Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top},
                                       .Range_X = {x_from, x_to},
                                       .Range_Y = {y_from, y_to},
                                       .Intensity_Range = {float(zmin), float(zmax)}});

    Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const int type = c.Graph_Type;
    int custom_levels = 0;
    if (type == 5) {
        custom_levels = Custom_Contour_Colour_Count(c.Granularity);
        c.Granularity = custom_levels;
        c.Levels = std::clamp(c.Levels, Contour_Levels_Min, Contour_Levels_Max);
    }
    // A zone of one line or one column, or of one value, has no contours to draw.
    const bool drawable = usable && zone.Nx() >= 2 && zone.Ny() >= 2 && zmax > zmin;
    const auto [x_title, y_title] = Detector_Image_Axis_Titles(state.Space, state.View_Axis);

    Create_Detector_Bitmap();
    Graphics::Image& bitmap = state.Pane_Bitmap;
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), Graphics::To_Argb(To_Graphics_Colour(c.Background_Colour)));
    // The area and the bands without smoothing, so that neighbouring cells meet without seams;
    // texts and scales smoothed.
    auto pass = [&](bool smooth, const auto& steps) {
        Graphics::Draw_On_Image(
            bitmap,
            [&](Graphics::Canvas& canvas) {
                if (b.plot.canvas == nullptr) b.plot = Graphics::Make_Plot(canvas);
                Graphics::Set_Canvas(b.plot, canvas);
                Graphics::Set_Area(b.plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
                if (!Graphics::Set_Units(b.plot, x_from, x_to, y_from, y_to)) Graphics::Set_Units(b.plot, 0, 1, 0, 1);
                steps(canvas, Graphics::Area_Rect(b.plot));
            },
            smooth);
    };
    pass(false, [&](Graphics::Canvas& canvas, const Graphics::Device_Rect& r) {
        canvas.Set_Colour(To_Graphics_Colour(c.Foreground_Colour));
        canvas.Rectangle(r.left, r.top, r.right, r.bottom, true);
        if (!drawable) return;
        switch (type) {
            case 1:
            case 2: Grid_Views::Draw_Graded_Lines(b.plot, b.grid, b.levels, type, zmin, zmax); break;
            case 3: Draw_Graded(b, Granulated_Bands, zmin, zmax); break;
            case 4: Draw_Graded(b, Smooth_Bands, zmin, zmax); break;
            case 5: Draw_Custom(b, custom_levels, zmin, zmax); break;
            default: break;  // no map: frame, titles and scales only
        }
    });
    pass(true, [&](Graphics::Canvas&, const Graphics::Device_Rect&) {
        if (drawable && type == 5) Grid_Views::Draw_Custom_Key(b.plot, custom_levels, Grid_Views::Key_Part::Both);
        Draw_Titles(b, x_title, y_title);
        Draw_Scales(b);
    });
    pass(false, [&](Graphics::Canvas& canvas, const Graphics::Device_Rect& r) {
        canvas.Set_Colour(Black);
        canvas.Set_Line(2, Graphics::Line_Style::Solid);
        canvas.Rectangle(r.left, r.top, r.right, r.bottom, false);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
    });
    Put_Detector_Bitmap();
}

}  // namespace Plotter
