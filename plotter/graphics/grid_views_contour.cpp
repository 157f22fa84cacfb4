// The contour map of a series of profiles: the grid's intensities over x and the pattern
// number (or temperature) as contour lines, shaded bands or bands in the custom colour table
// with its key, framed by titles and scales, drawn into Plot_Bitmap.
#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/grid_views_draw.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/graphics/plot_graph2d_draw.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;
using Grid_Views::State;

constexpr Graphics::Colour Black{0, 0, 0, 255};
// Contour lines of kinds 1 and 2, and the bands of the shaded kind 3; kind 4 shades with the
// level count.
constexpr int Line_Levels = 10;
constexpr int Granulated_Bands = 10;
constexpr double Gap_Fraction = 0.006;

using Grid_Views::Blend;

bool Grid_Usable() {
    return Grid_Nx() >= 2 && Grid_Ny() >= 2 && Shared_State().Grid_Z.size() == Shared_State().Grid_X.size() * Shared_State().Grid_Y.size();
}

// The smallest and largest finite value of a table (0 and 1 when it has none).
void Min_Max(const std::vector<float>& v, double& lo, double& hi) {
    lo = 1e300, hi = -1e300;
    for (const float z : v)
        if (std::isfinite(z)) lo = std::min(lo, double(z)), hi = std::max(hi, double(z));
    if (lo > hi) lo = 0, hi = 1;
}

// The grid as the engine's: row j at its own y, the rows evenly spread between the first and
// the last (a decreasing temperature series runs downwards).
void Load_Grid(State& s) {
    Graphics::Grid& g = s.grid;
    g.nx = Grid_Nx();
    g.ny = Grid_Ny();
    g.x0 = Shared_State().Grid_X.front(), g.x1 = Shared_State().Grid_X.back();
    g.y0 = Shared_State().Grid_Y.front(), g.y1 = Shared_State().Grid_Y.back();
    g.values.resize(Shared_State().Grid_Z.size());
    for (std::size_t k = 0; k < Shared_State().Grid_Z.size(); ++k) g.values[k] = Shared_State().Grid_Z[k];
}

// The text height of a style's size (thousandths of the window: height 2 size / 1000) as a
// fraction of the plot area's height, as the engine's scales take it.
double Area_Fraction_Of(int size) {
    const double area = std::max(1e-6, double(Shared_State().Plot_Area_Top) - double(Shared_State().Plot_Area_Bottom));
    return std::max(0.0, double(Font_Height_From_Size(size))) / area;
}

// The cell of a monotonic table (increasing or decreasing) that holds v, and v's fraction
// across it; a value beyond the table's ends falls in its first or last cell.
void Locate(const std::vector<float>& a, double v, int& cell, double& fraction) {
    const int m = static_cast<int>(a.size());
    const bool increasing = a.back() >= a.front();
    int lo = 0, hi = m - 1;  // a[lo] .. a[hi] brackets v
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if ((a[std::size_t(mid)] <= v) == increasing) lo = mid;
        else hi = mid;
    }
    cell = lo;
    const double span = double(a[std::size_t(lo + 1)]) - a[std::size_t(lo)];
    fraction = span != 0 ? std::clamp((v - a[std::size_t(lo)]) / span, 0.0, 1.0) : 0.0;
}

// The bands between ascending levels, colours[k] between levels[k - 1] and levels[k], as a
// picture of the plot area: every pixel takes the band of the grid's value there, the value
// linear over the two triangles of each cell (split along its diagonal from the lowest x and
// row to the highest), and each row and column at its own x and y in the grid. Drawn pixel by
// pixel, the picture costs the same for any number of bands and points, and the columns of an
// irregular x step or rows of uneven temperatures stand where their values put them.
void Fill_Bands(State& s, const std::vector<double>& levels, const std::vector<Graphics::Colour>& colours) {
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    const int width = std::max(1, int(std::lround(r.right - r.left)));
    const int height = std::max(1, int(std::lround(r.bottom - r.top)));
    Graphics::Image& image = s.bands;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    s.column_cell.resize(std::size_t(width));
    s.column_fraction.resize(std::size_t(width));
    s.row_cell.resize(std::size_t(height));
    s.row_fraction.resize(std::size_t(height));
    for (int c = 0; c < width; ++c) {
        double x = 0, y = 0;
        Graphics::To_Units(s.plot, {r.left + c + 0.5, r.top}, x, y);
        Locate(Shared_State().Grid_X, x, s.column_cell[std::size_t(c)], s.column_fraction[std::size_t(c)]);
    }
    for (int q = 0; q < height; ++q) {
        double x = 0, y = 0;
        Graphics::To_Units(s.plot, {r.left, r.top + q + 0.5}, x, y);
        Locate(Shared_State().Grid_Y, y, s.row_cell[std::size_t(q)], s.row_fraction[std::size_t(q)]);
    }
    const std::uint32_t area = Graphics::To_Argb(To_Graphics_Colour(Shared_State().Plot_Preferences.Contour2D_Preferences.Foreground_Colour));
    const std::size_t nx = Shared_State().Grid_X.size();
    for (int q = 0; q < height; ++q) {
        const std::size_t j = std::size_t(s.row_cell[std::size_t(q)]);
        const double fy = s.row_fraction[std::size_t(q)];
        const float* low = Shared_State().Grid_Z.data() + j * nx;
        const float* high = low + nx;
        std::uint32_t* out = image.pixels.data() + std::size_t(q) * std::size_t(width);
        for (int c = 0; c < width; ++c) {
            const std::size_t i = std::size_t(s.column_cell[std::size_t(c)]);
            const double fx = s.column_fraction[std::size_t(c)];
            const double v00 = low[i], v10 = low[i + 1], v01 = high[i], v11 = high[i + 1];
            const double v = fx >= fy ? v00 + fx * (v10 - v00) + fy * (v11 - v10)
                                      : v00 + fy * (v01 - v00) + fx * (v11 - v01);
            if (!std::isfinite(v)) {
                out[c] = area;
                continue;
            }
            const std::size_t band = std::size_t(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
            out[c] = Graphics::To_Argb(colours[std::min(band, colours.size() - 1)]);
        }
    }
    s.plot.canvas->Draw_Image(r.left, r.top, r.left + width, r.top + height, image);
}

void Draw_Shaded(State& s, int bands, double zmin, double zmax) {
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const Graphics::Colour from = To_Graphics_Colour(c.MinZ_Colour), to = To_Graphics_Colour(c.MaxZ_Colour);
    s.levels.resize(std::size_t(bands - 1));
    s.colours.resize(std::size_t(bands));
    for (int k = 1; k < bands; ++k) s.levels[std::size_t(k - 1)] = zmin + k * (zmax - zmin) / bands;
    for (int k = 0; k < bands; ++k) s.colours[std::size_t(k)] = Blend(from, to, double(k) / (bands - 1));
    Fill_Bands(s, s.levels, s.colours);
}

// The custom bands: band k (1..N) in colour k of the table, up to level k; the counts brought
// into their ranges and stored back.
void Draw_Custom(State& s, double zmin, double zmax) {
    Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const int n = Custom_Contour_Colour_Count(c.Granularity);
    c.Granularity = n;
    c.Levels = std::clamp(c.Levels, Contour_Levels_Min, Contour_Levels_Max);
    const std::vector<double> levels = Filled_Contour_Levels(zmin, zmax, n);
    // The engine's bands lie between the levels: below level 1, ..., above level N - 1.
    s.levels.assign(levels.begin(), levels.end() - 1);
    s.colours.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) s.colours[std::size_t(k)] = To_Graphics_Colour(c.Level_Colours[std::size_t(k)]);
    Fill_Bands(s, s.levels, s.colours);
}

void Draw_Titles(State& s, double y_numbers_width, double x_numbers_height) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    Grid_Views::Map_Titles titles;
    titles.title = std::string(Trim_Right(Shared_State().Plot_Preferences.Contour2D_Preferences.Title));
    titles.x_title = Grid_Views::Utf8_Of(std::string(Trim_Right(Shared_State().Plot_X_Title)));
    titles.y_title = Shared_State().Grid_Y_Title.find("Patt") != std::string::npos ? "Pattern" : "Temperature";
    // "--" reads upwards at the centre here: the pattern axis always has its title.
    const int position = std::clamp(g.YLabel_Orientation, 1, 10);
    titles.y_code = position == 1 ? "C9" : Grid_Views::Y_Title_Codes[std::size_t(position - 1)];
    Grid_Views::Draw_Map_Titles(*s.plot.canvas, Graphics::Area_Rect(s.plot), titles, y_numbers_width,
                                x_numbers_height);
}

// The scales on the four sides with numbers below and left; the width of the widest y number.
double Draw_Scales(State& s) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    Graphics::Axis_Style x_axis, y_axis;
    x_axis.title.clear();
    y_axis.title.clear();
    x_axis.colour = To_Graphics_Colour(g.XScale_Colour);
    y_axis.colour = To_Graphics_Colour(g.YScale_Colour);
    x_axis.text = Grid_Views::Text_Of(g.XScale_Font, g.XScale_Style, Area_Fraction_Of(g.XScale_Size));
    y_axis.text = Grid_Views::Text_Of(g.YScale_Font, g.YScale_Style, Area_Fraction_Of(g.YScale_Size));
    Graphics::Draw_Axes(s.plot, x_axis, y_axis);
    // The widest y number, as the engine lays them out, for the y title beside them.
    Graphics::Text_Style t = y_axis.text;
    t.height = Graphics::Area_Size(s.plot, y_axis.text.height);
    const double step = Graphics::Nice_Step(s.plot.y1 - s.plot.y0, y_axis.max_intervals);
    double widest = 0;
    for (const double v : Graphics::Tick_Values(std::min(s.plot.y0, s.plot.y1), std::max(s.plot.y0, s.plot.y1), step))
        widest = std::max(widest, s.plot.canvas->Text_Width(Graphics::Tick_Label(v, step), t));
    return widest + Graphics::Area_Size(s.plot, y_axis.tick_length) / 2;
}

}  // namespace

int Custom_Contour_Colour_Count(int count) { return std::clamp(count, 4, Contour_Level_Colours) / 4 * 4; }

std::vector<double> Filled_Contour_Levels(double zmin, double zmax, int n) {
    std::vector<double> levels(std::size_t(std::max(n, 0)));
    for (int k = 1; k <= n; ++k) levels[std::size_t(k - 1)] = zmin + k * (zmax - zmin) / n;
    if (n > 0) levels.back() = zmax;
    return levels;
}

std::vector<std::string> Filled_Contour_Key_Labels(int n) {
    std::vector<std::string> labels;
    for (int k = 1; k <= n; ++k) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", k);
        labels.push_back(k == 1 ? std::string(number) + " Min" : k == n ? std::string(number) + " Max" : number);
    }
    return labels;
}

void Draw_Contour_Plot(int, float x_min, float x_max, int first_profile, int last_profile) {
    Shared_State().Drawn_Xmin = x_min;
    Shared_State().Drawn_Xmax = x_max;
    Shared_State().Drawn_First_Profile = first_profile;
    Shared_State().Drawn_Last_Profile = last_profile;
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    Create_Plot_Bitmap(To_Graphics_Colour(c.Background_Colour));
    const bool usable = Grid_Usable();
    if (!usable)
        Plotter_Fault("plotter_graphics", "Draw_Contour_Plot", 1, "no grid of patterns to draw: the frame only");
    State& s = Grid_Views::The_State();
    double x0 = x_min, x1 = x_max, y0 = first_profile, y1 = last_profile, zmin = 0, zmax = 1;
    if (usable) {
        Min_Max(Shared_State().Grid_X, x0, x1);
        Min_Max(Shared_State().Grid_Y, y0, y1);
        Min_Max(Shared_State().Grid_Z, zmin, zmax);
    }
    const int kind = c.Graph_Type;
    // The area and the bands are drawn without smoothing, so that neighbouring cells meet
    // without seams; the texts and scales smoothed.
    auto pass = [&](bool smooth, const auto& steps) {
        Graphics::Draw_On_Image(
            Shared_State().Plot_Bitmap,
            [&](Graphics::Canvas& canvas) {
                Grid_Views::Begin(s, canvas);
                if (!Graphics::Set_Units(s.plot, x0, x1, y0, y1)) Graphics::Set_Units(s.plot, 0, 1, 0, 1);
                steps(canvas, Graphics::Area_Rect(s.plot));
            },
            smooth);
    };
    pass(false, [&](Graphics::Canvas& canvas, const Graphics::Device_Rect& r) {
        canvas.Set_Colour(To_Graphics_Colour(c.Foreground_Colour));
        canvas.Rectangle(r.left, r.top, r.right, r.bottom, true);
        if (!usable) return;
        Load_Grid(s);
        switch (kind) {
        case 1:
        case 2: Grid_Views::Draw_Graded_Lines(s.plot, s.grid, s.levels, kind, zmin, zmax); break;
        case 3: Draw_Shaded(s, Granulated_Bands, zmin, zmax); break;
        case 4: Draw_Shaded(s, std::clamp(c.Levels, Contour_Levels_Min, Contour_Levels_Max), zmin, zmax); break;
        case 5:
            Draw_Custom(s, zmin, zmax);
            Grid_Views::Draw_Custom_Key(s.plot, Custom_Contour_Colour_Count(c.Granularity), Grid_Views::Key_Part::Swatches);
            break;
        default: break;  // no contour: frame, titles and scales only
        }
    });
    pass(true, [&](Graphics::Canvas&, const Graphics::Device_Rect&) {
        if (usable && kind == 5)
            Grid_Views::Draw_Custom_Key(s.plot, Custom_Contour_Colour_Count(c.Granularity), Grid_Views::Key_Part::Labels);
        const double widest = Draw_Scales(s);
        const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
        Draw_Titles(s, widest, Graphics::Area_Size(s.plot, Area_Fraction_Of(g.XScale_Size)));
    });
    pass(false, [&](Graphics::Canvas& canvas, const Graphics::Device_Rect& r) {
        canvas.Set_Colour(Black);
        canvas.Set_Line(2, Graphics::Line_Style::Solid);
        canvas.Rectangle(r.left, r.top, r.right, r.bottom, false);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
    });
    Put_Plot_Bitmap();
}


namespace Grid_Views {
namespace {

// Horizontal place of a title by its position 2 "Left", 4 "Right", else centred.
void Place(const Graphics::Device_Rect& r, int position, double& x, Graphics::Align_H& align) {
    if (position == 2) x = r.left, align = Graphics::Align_H::Left;
    else if (position == 4) x = r.right, align = Graphics::Align_H::Right;
    else x = 0.5 * (r.left + r.right), align = Graphics::Align_H::Centre;
}

}  // namespace

Graphics::Colour Blend(Graphics::Colour a, Graphics::Colour b, double f) {
    auto mix = [f](int u, int v) { return static_cast<std::uint8_t>(std::lround(u + f * (v - u))); };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), 255};
}

void Draw_Graded_Lines(Graphics::Plot& plot, const Graphics::Grid& grid, std::vector<double>& levels, int kind,
                       double zmin, double zmax) {
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const Graphics::Colour from = To_Graphics_Colour(c.MinZ_Colour), to = To_Graphics_Colour(c.MaxZ_Colour);
    Graphics::Graph_Style style;
    style.line_width = kind == 2 ? 2 : 1;
    for (int k = 1; k <= Line_Levels; ++k) {
        levels.assign(1, zmin + k * (zmax - zmin) / (Line_Levels + 1));
        style.colour = Blend(from, to, double(k - 1) / (Line_Levels - 1));
        Graphics::Draw_Contours(plot, grid, levels, style);
    }
}

void Draw_Custom_Key(Graphics::Plot& plot, int n, Key_Part part) {
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    Graphics::Canvas& canvas = *plot.canvas;
    const Graphics::Device_Rect r = Graphics::Area_Rect(plot);
    // The labels in the y numbers' colour, family and style at 0.8 times their size.
    Graphics::Text_Style t = Text_Of(g.YScale_Font, g.YScale_Style, 1.6 * g.YScale_Size / 1000.0 * canvas.Height());
    t.align_h = Graphics::Align_H::Left;
    t.align_v = Graphics::Align_V::Middle;
    const std::vector<std::string> labels = Filled_Contour_Key_Labels(n);
    const double row = (r.bottom - r.top) / n;
    const double left = r.right + 0.012 * canvas.Width(), swatch = 0.025 * canvas.Width();
    for (int k = 0; k < n; ++k) {
        const double bottom = r.bottom - k * row;
        if (part != Key_Part::Labels) {
            canvas.Set_Colour(To_Graphics_Colour(c.Level_Colours[std::size_t(k)]));
            canvas.Rectangle(left, bottom - row, left + swatch, bottom, true);
            canvas.Set_Colour(Black);
            canvas.Set_Line(1, Graphics::Line_Style::Solid);
            canvas.Rectangle(left, bottom - row, left + swatch, bottom, false);
        }
        if (part != Key_Part::Swatches) {
            canvas.Set_Colour(To_Graphics_Colour(g.YScale_Colour));
            canvas.Text(left + swatch + Gap_Fraction * canvas.Height(), bottom - 0.5 * row, labels[std::size_t(k)], t);
        }
    }
}

void Draw_Map_Titles(Graphics::Canvas& c, const Graphics::Device_Rect& r, const Map_Titles& titles,
                     double y_numbers_width, double x_numbers_height) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const double h = c.Height(), gap = Gap_Fraction * h;
    if (g.Title_Position != 1) {
        Graphics::Text_Style t = Text_Of(g.Title_Font, g.Title_Style, Font_Height_From_Size(g.Title_Size) * h);
        double x = 0;
        Place(r, g.Title_Position, x, t.align_h);
        t.align_v = Graphics::Align_V::Bottom;
        c.Set_Colour(To_Graphics_Colour(g.Title_Colour));
        c.Text(x, r.top - 2 * gap, titles.title, t);
    }
    if (!(titles.x_none_hides && g.XLabel_Position == 1)) {
        Graphics::Text_Style t = Text_Of(g.XLabel_Font, g.XLabel_Style, Font_Height_From_Size(g.XLabel_Size) * h);
        double x = 0;
        Place(r, g.XLabel_Position, x, t.align_h);
        t.align_v = Graphics::Align_V::Top;
        c.Set_Colour(To_Graphics_Colour(g.XLabel_Colour));
        c.Text(x, r.bottom + 2 * gap + 1.3 * x_numbers_height, titles.x_title, t);
    }
    const std::string_view code = titles.y_code;
    if (code.size() != 2 || code == "--") return;
    Graphics::Text_Style t = Text_Of(g.YLabel_Font, g.YLabel_Style, Font_Height_From_Size(g.YLabel_Size) * h);
    const double x = r.left - 2 * gap - y_numbers_width;
    const double y = Graph2d::Aim_Y_Title(r, code, t);
    c.Set_Colour(To_Graphics_Colour(g.YLabel_Colour));
    c.Text(x, y, titles.y_title, t);
}

}  // namespace Grid_Views

}  // namespace Plotter
