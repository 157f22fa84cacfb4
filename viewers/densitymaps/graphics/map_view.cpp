// The picture of a section: contour lines, filled contours or the 3D contour surface of one
// layer, a sum of layers, an oblique layer or a plane section, drawn off screen into
// window_bitmap and then shown in the window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "library/maps/contour.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

namespace {

Graphics::Line_Style Level_Line_Style(int type) {
    switch (type) {
    case 2: return Graphics::Line_Style::Dotted;
    case 3: return Graphics::Line_Style::Dashed;
    case 4: return Graphics::Line_Style::Dash_Dot;
    default: return Graphics::Line_Style::Solid;
    }
}

Graphics::Colour Level_Colour(int level) {  // level 1-based
    return Kit_Colour(Settings_Part().Densmap_Settings.level_styles[std::size_t(level - 1)].colour_number);
}

// Axis indices (0 x, 1 y, 2 z) of the horizontal, vertical and depth direction of a view axis.
std::array<int, 3> View_Axes(int view_axis) {
    switch (view_axis) {
    case 2: return {1, 2, 0};
    case 3: return {2, 0, 1};
    default: return {0, 1, 2};
    }
}

const char* Axis_Title(int axis) { return axis == 0 ? "x/a" : (axis == 1 ? "y/b" : "z/c"); }

// Copies the view limits into the section's axis order and returns the current layer.
int Current_Layer(const std::array<int, 3>& axes) {
    const auto& view = Settings_Part().Map_View_State;
    const int d = axes[2];
    return d == 0 ? view.layer_along_x : (d == 1 ? view.layer_along_y : view.layer_along_z);
}

}  // namespace

int View_Layer() { return Current_Layer(View_Axes(Settings_Part().Map_View_State.view_axis)); }

std::string Fixed_Text(double value, int width, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    std::string text = buffer;
    if (int(text.size()) > width || !std::isfinite(value)) return std::string(std::size_t(width), '*');
    return text;
}

std::string Integer_Text(int value, int width) {
    std::string text = std::to_string(value);
    if (int(text.size()) > width) return std::string(std::size_t(width), '*');
    return std::string(std::size_t(width) - text.size(), ' ') + text;
}

Graphics::Colour Packed_To_Colour(int packed) {
    return {std::uint8_t(packed & 255), std::uint8_t((packed >> 8) & 255), std::uint8_t((packed >> 16) & 255), 255};
}

Graphics::Colour Kit_Colour(int number) {
    switch (number) {
    case 16: return {230, 30, 30, 255};    // atom on the layer
    case 128: return {60, 110, 255, 255};  // atom below the layer
    case 192: return {40, 200, 70, 255};   // atom above the layer
    case 60: return {255, 230, 0, 255};    // density scale of the 3D view
    default: break;
    }
    if (number >= 83 && number <= 95) {
        // The depth ramp: 95 the nearest facets, light; 83 the farthest, dark.
        const double t = double(number - 83) / 12.0;
        return {std::uint8_t(40 + 150 * t), std::uint8_t(60 + 170 * t), std::uint8_t(120 + 135 * t), 255};
    }
    if (number >= 0 && number < Palette_Size) return Packed_To_Colour(Settings_Part().Palette[std::size_t(number)]);
    return Packed_To_Colour(Settings_Part().Palette[Foreground_Entry]);
}

void Ensure_Window_Bitmap() {
    auto& bitmap = Settings_Part().Map_View_State.window_bitmap;
    if (bitmap.width > 0 && bitmap.height > 0 &&
        bitmap.pixels.size() == std::size_t(bitmap.width) * std::size_t(bitmap.height))
        return;
    int width = Default_Bitmap_Width, height = Default_Bitmap_Height;
    int client_width = 0, client_height = 0;
    if (Gui::Application_Started()) Gui::Root_Client_Size(client_width, client_height);
    if (client_width > 0 && client_height > 0) {
        width = client_width;
        height = client_height;
    }
    bitmap = Graphics::Make_Image(width, height, Kit_Colour(Background_Entry));
}

void Clear_Window_Bitmap() {
    Ensure_Window_Bitmap();
    auto& bitmap = Settings_Part().Map_View_State.window_bitmap;
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), Graphics::To_Argb(Kit_Colour(Background_Entry)));
}

void Show_Window_Bitmap() {
    if (!Gui::Root_Graphics_Set()) return;
    // The window shows window_bitmap scaled over its drawing area. The shell's reset of the
    // drawing area (on every expose and resize, on the reset command and on leaving isosurface
    // mode) puts an empty picture there, so the bitmap's picture goes back in each time.
    Gui::Set_Root_Graphics([](Gui::Image& target) {
        const auto& shown = Settings_Part().Map_View_State.window_bitmap;
        if (shown.width <= 0 || shown.height <= 0) return;
        Graphics::Draw_On_Image(target, [&](Graphics::Canvas& canvas) {
            canvas.Draw_Image(0, 0, canvas.Width(), canvas.Height(), shown);
        }, false);
    });
    const auto& bitmap = Settings_Part().Map_View_State.window_bitmap;
    // Mouse positions come in pixels of the bitmap, y downwards, as the plot's device units.
    Gui::Data_Window units;
    units.x0 = 0.0;
    units.x1 = bitmap.width;
    units.y0 = bitmap.height;
    units.y1 = 0.0;
    Gui::Set_Data_Window(0, units);
    Gui::Redraw_Graphics_Window(0);
}

void Window_To_Plot(double px, double py, double& h, double& v) {
    Graphics::To_Units(Drawing_Part().Drawing_Plot, {px, py}, h, v);
}

namespace {

// What the steps of a section picture share: the map's grid, the view's axes, the plot area,
// the kind of section, the section grid's size and the level range.
struct Section_Layout {
    std::array<int, 3> n{};
    bool have_map = false;
    int axis = 1;
    int ah = 0, av = 1, ad = 2;
    double width = 0.0, height = 0.0;
    double centre = 0.5;
    double hx = 0.0, hy = 0.0;
    bool plane = false, oblique = false;
    int layer = 1;
    std::array<double, 4> plot_limits{};
    int mh = 1, mv = 1;
    std::size_t grid_points = 0;
    float low = 0.0f, high = 0.0f;
    int level_count = 1;
    int point_count = 0;
};

// The view limits and steps in the section's axis order.
void Set_Section_Limits(const Section_Layout& layout, const std::array<int, 3>& axes) {
    const auto& view = Settings_Part().Map_View_State;
    auto& section = Data_Part().Section_View;
    for (int k = 0; k < 3; ++k) {
        const int a = axes[std::size_t(k)];
        section.view_limits[std::size_t(2 * k)] = view.map_limits[std::size_t(2 * a)];
        section.view_limits[std::size_t(2 * k + 1)] = view.map_limits[std::size_t(2 * a + 1)];
        const int count = std::max(layout.n[std::size_t(a)], 1);
        section.view_steps[std::size_t(k)] =
            std::fabs(view.map_limits[std::size_t(2 * a + 1)] - view.map_limits[std::size_t(2 * a)]) / float(count);
    }
}

// The corners of the section in plot units, the plot limits and the mask of a plane or
// oblique section (whose Cartesian box the view keeps).
void Set_Section_Corners(Section_Layout& layout) {
    auto& view = Settings_Part().Map_View_State;
    auto& section = Data_Part().Section_View;
    const auto& lim = section.view_limits;
    const auto& n = layout.n;
    const int ah = layout.ah, av = layout.av, ad = layout.ad;
    layout.plot_limits = {lim[0], lim[1], lim[2], lim[3]};
    auto& corners = section.corners;
    if (layout.plane) {
        const auto& w = view.plane_window;
        corners = {{{w[0], w[2]}, {w[0], w[3]}, {w[1], w[3]}, {w[1], w[2]}}};
        layout.plot_limits = {w[0], w[1], w[2], w[3]};
        layout.mh = layout.mv = Plane_Section_Points;
    } else if (layout.oblique) {
        const float d = float(layout.layer - 1) * section.view_steps[2] + lim[4];
        const std::array<std::array<float, 2>, 4> fractional{
            {{lim[0], lim[2]}, {lim[0], lim[3]}, {lim[1], lim[3]}, {lim[1], lim[2]}}};
        float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
        for (int c = 0; c < 4; ++c) {
            std::array<float, 3> f{};
            f[std::size_t(ah)] = fractional[std::size_t(c)][0];
            f[std::size_t(av)] = fractional[std::size_t(c)][1];
            f[std::size_t(ad)] = d;
            const Point3 p = Fractional_To_Cartesian({f[0], f[1], f[2]});
            const std::array<float, 3> cart{p.x, p.y, p.z};
            corners[std::size_t(c)] = {cart[std::size_t(ah)], cart[std::size_t(av)]};
            x0 = std::min(x0, corners[std::size_t(c)][0]);
            x1 = std::max(x1, corners[std::size_t(c)][0]);
            y0 = std::min(y0, corners[std::size_t(c)][1]);
            y1 = std::max(y1, corners[std::size_t(c)][1]);
        }
        view.view_box = {x0, x1, y0, y1};
        section.plot_box_steps = {(x1 - x0) / float(2 * std::max(n[std::size_t(ah)], 1)),
                                  (y1 - y0) / float(2 * std::max(n[std::size_t(av)], 1))};
        layout.plot_limits = {x0, x1, y0, y1};
    } else {
        corners = {{{lim[0], lim[2]}, {lim[0], lim[3]}, {lim[1], lim[3]}, {lim[1], lim[2]}}};
    }
    if (layout.plane || layout.oblique) {
        if (std::fabs(corners[3][1] - corners[0][1]) <= 1.0e-4f) section.mask_type = 2;
        else if (std::fabs(corners[1][0] - corners[0][0]) <= 1.0e-4f) section.mask_type = 1;
        else section.mask_type = 0;
    }
}

// The plot area's half sizes (fractions of the picture) that keep the true proportions of the
// section.
void Set_Plot_Area(Section_Layout& layout, double available_w, double available_h) {
    const auto& input = Settings_Part().Fourier_Input_Data;
    const auto& plot_limits = layout.plot_limits;
    double extent_h = std::fabs(plot_limits[1] - plot_limits[0]);
    double extent_v = std::fabs(plot_limits[3] - plot_limits[2]);
    if (!layout.plane && !layout.oblique) {
        extent_h *= input.cell.Lengths[layout.ah];
        extent_v *= input.cell.Lengths[layout.av];
    }
    if (!(extent_h > 0.0)) extent_h = 1.0;
    if (!(extent_v > 0.0)) extent_v = 1.0;
    const double scale = std::min(available_w / extent_h, available_h / extent_v);
    layout.hx = extent_h * scale * 0.5 / layout.width;
    layout.hy = extent_v * scale * 0.5 / layout.height;
}

// The layers (1-based, along the depth axis) whose sum the section shows: the current one, or
// the one or two ranges of the layer sum.
int Summed_Layer_Ranges(const Section_Layout& layout, std::array<std::array<int, 2>, 2>& ranges) {
    auto& view = Settings_Part().Map_View_State;
    const auto& section = Data_Part().Section_View;
    const auto& lim = section.view_limits;
    const int nd = layout.n[std::size_t(layout.ad)];
    int range_count = 1;
    if (!view.layer_sum_on) {
        view.sum_range_count = 1;
        const int k = std::clamp(layout.layer, 1, nd + 1);
        ranges[0] = {k, k};
    } else {
        range_count = std::clamp(view.sum_range_count, 1, 2);
        const float step = section.view_steps[2];
        for (int r = 0; r < range_count; ++r)
            for (int e = 0; e < 2; ++e) {
                const float h = view.sum_ranges[std::size_t(r)][std::size_t(e)];
                const int k = step > 0.0f ? int(std::lround((h - lim[4]) / step)) + 1 : 1;
                ranges[std::size_t(r)][std::size_t(e)] = std::clamp(k, 1, nd);
            }
    }
    return range_count;
}

// Adds layer k of the map to the section grid, the values of the chosen sign only.
void Add_Straight_Layer(const Section_Layout& layout, int k) {
    const auto& view = Settings_Part().Map_View_State;
    const auto& map = Data_Part().Loaded_Density_Map;
    auto& section = Data_Part().Section_View;
    const auto& n = layout.n;
    const int nx1 = n[0] + 1, ny1 = n[1] + 1;
    const std::size_t display_size = std::size_t(nx1) * std::size_t(ny1) * std::size_t(n[2] + 1);
    if (map.display_grid.size() != display_size) return;
    const int mh = layout.mh, mv = layout.mv;
    for (int j = 1; j <= mv; ++j)
        for (int i = 1; i <= mh; ++i) {
            std::size_t index;
            if (layout.axis == 1) index = Loaded_Density_Map_Type::Index(i, j, k, nx1, ny1);
            else if (layout.axis == 2) index = Loaded_Density_Map_Type::Index(k, i, j, nx1, ny1);
            else index = Loaded_Density_Map_Type::Index(j, k, i, nx1, ny1);
            const float value = map.display_grid[index];
            if (view.sum_sign == Sum_Sign::All || (view.sum_sign == Sum_Sign::Positive && value >= 0.0f) ||
                (view.sum_sign == Sum_Sign::Negative && value < 0.0f))
                section.section_grid[std::size_t(i - 1) + std::size_t(mh) * std::size_t(j - 1)] += value;
        }
}

// The section grid: the plane section sampled, or the sum of the chosen layers (an oblique
// layer on its own finer grid, whose size it sets).
void Fill_Section_Grid(Section_Layout& layout) {
    auto& section = Data_Part().Section_View;
    if (layout.oblique) {
        layout.mh = 2 * layout.mh - 1;
        layout.mv = 2 * layout.mv - 1;
    }
    section.section_grid.assign(std::size_t(layout.mh) * std::size_t(layout.mv), 0.0f);
    section.points_h = layout.mh;
    section.points_v = layout.mv;
    if (layout.plane) {
        if (layout.have_map) Sample_Plane_Section();
    } else if (layout.have_map) {
        std::array<std::array<int, 2>, 2> ranges{};
        const int range_count = Summed_Layer_Ranges(layout, ranges);
        for (int r = 0; r < range_count; ++r) {
            const int k0 = std::min(ranges[std::size_t(r)][0], ranges[std::size_t(r)][1]);
            const int k1 = std::max(ranges[std::size_t(r)][0], ranges[std::size_t(r)][1]);
            for (int k = k0; k <= k1; ++k) {
                if (layout.oblique) {
                    const std::array<int, 2> size = Add_Oblique_Layer(k);
                    if (size[0] >= 2 && size[1] >= 2 &&
                        std::size_t(size[0]) * std::size_t(size[1]) <= section.section_grid.size()) {
                        layout.mh = section.points_h = size[0];
                        layout.mv = section.points_v = size[1];
                    }
                    continue;
                }
                Add_Straight_Layer(layout, k);
            }
        }
    }
    layout.grid_points = std::size_t(layout.mh) * std::size_t(layout.mv);
}

// The range of the levels (the user's, the map's, or the layer sum's) and the levels evenly
// inside it, with their legend texts.
void Set_Levels(Section_Layout& layout) {
    const auto& view = Settings_Part().Map_View_State;
    const auto& map = Data_Part().Loaded_Density_Map;
    const auto& section = Data_Part().Section_View;
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    if (view.user_level_range) {
        const auto& bounds = view.level_type == Level_Type::Density_Values ? view.density_bounds : view.sigma_bounds;
        low = bounds[0];
        high = bounds[1];
    } else if (!map.density.empty()) {
        const auto [lo, hi] = std::minmax_element(map.density.begin(), map.density.end());
        low = *lo;
        high = *hi;
    }
    if (view.layer_sum_on && layout.grid_points > 0) {
        const auto [lo, hi] = std::minmax_element(section.section_grid.begin(),
                                                  section.section_grid.begin() + std::ptrdiff_t(layout.grid_points));
        low = *lo;
        high = *hi;
    }
    // Bounds typed the wrong way round give the same levels, ascending, as the filled
    // contours need them (descending ones drew no band at all).
    if (low > high) std::swap(low, high);
    layout.low = low;
    layout.high = high;
    const int level_count = std::clamp(view.level_count, 1, Level_Count_Max);
    layout.level_count = level_count;
    auto& levels = Drawing_Part().Drawing_Levels.levels;
    levels.resize(std::size_t(level_count));
    for (int i = 1; i <= level_count; ++i)
        levels[std::size_t(i - 1)] = float(double(low) + (double(high) - double(low)) * i / (level_count + 1));
    if (view.show_legends) {
        Drawing_Part().Drawing_Levels.texts.resize(std::size_t(level_count));
        for (int i = 0; i < level_count; ++i) {
            const std::string t = Fixed_Text(levels[std::size_t(i)], 10, 3);
            Drawing_Part().Drawing_Levels.texts[std::size_t(i)] = t + std::string(15 - t.size(), ' ');
        }
    }
}

// The coordinates of the grid points along the plot axes, and the contour segments of every
// level through the library (pairs of points with their level number).
void Trace_Contours(Section_Layout& layout) {
    Drawing_State& buffers = Drawing_Part();
    const auto& view = Settings_Part().Map_View_State;
    const auto& section = Data_Part().Section_View;
    const int mh = layout.mh, mv = layout.mv;
    const auto& plot_limits = layout.plot_limits;
    buffers.grid_h.resize(std::size_t(std::max(mh, 1)));
    buffers.grid_v.resize(std::size_t(std::max(mv, 1)));
    for (int i = 0; i < mh; ++i)
        buffers.grid_h[std::size_t(i)] = float(plot_limits[0] + (plot_limits[1] - plot_limits[0]) * i / std::max(mh - 1, 1));
    for (int j = 0; j < mv; ++j)
        buffers.grid_v[std::size_t(j)] = float(plot_limits[2] + (plot_limits[3] - plot_limits[2]) * j / std::max(mv - 1, 1));

    layout.point_count = 0;
    if (buffers.contour_points.size() != std::size_t(LTMD_Density_Map::Contour_Point_Capacity))
        buffers.contour_points.assign(std::size_t(LTMD_Density_Map::Contour_Point_Capacity), {});
    if (layout.have_map && mh >= 2 && mv >= 2 && view.display_mode != 2) {
        LTMD::Matrix<float> d(mh, mv);
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mh; ++i) d(i, j) = section.section_grid[std::size_t(i) + std::size_t(mh) * std::size_t(j)];
        LTMD_Density_Map::Contour_Grid_Lines({d, 0, mh - 1, 0, mv - 1, std::span<const float>(buffers.grid_h.data(), std::size_t(mh)),
                                              std::span<const float>(buffers.grid_v.data(), std::size_t(mv))},
                                             Drawing_Part().Drawing_Levels.levels, layout.point_count, buffers.contour_points);
    }
}

// The 3D contour view: the surface over the transposed grid (the plot's x runs along the
// section's vertical axis, its y along the horizontal one), the contours at their heights in
// the level colours, the box, the axis titles and the tick values.
void Draw_Surface_View(const Section_Layout& layout, Graphics::Plot& plot, Graphics::Canvas& canvas,
                       const Graphics::Text_Style& text) {
    const auto& view = Settings_Part().Map_View_State;
    const auto& section = Data_Part().Section_View;
    const auto& lim = section.view_limits;
    const auto& levels = Drawing_Part().Drawing_Levels.levels;
    const auto& plot_limits = layout.plot_limits;
    const int mh = layout.mh, mv = layout.mv;
    const Graphics::Colour foreground = Kit_Colour(Foreground_Entry);
    Graphics::Set_Area(plot, 0.1, 0.9, 0.1, 0.9);
    Graphics::Set_Units(plot, 0.0, 1.0, 0.0, 1.0);
    const Graphics::View_3D eye{view.view_angle_1, view.view_angle_2};
    Graphics::Box_3D box{lim[2], lim[3], lim[0], lim[1], layout.low, layout.high};
    if (!(box.x1 > box.x0)) box.x1 = box.x0 + 1;
    if (!(box.y1 > box.y0)) box.y1 = box.y0 + 1;
    if (!(box.z1 > box.z0) || !std::isfinite(box.z0) || !std::isfinite(box.z1)) {
        box.z0 = 0;
        box.z1 = 1;
    }
    if (layout.have_map && mh >= 2 && mv >= 2) {
        Graphics::Grid surface;
        surface.nx = mv;
        surface.ny = mh;
        surface.x0 = box.x0;
        surface.x1 = box.x1;
        surface.y0 = box.y0;
        surface.y1 = box.y1;
        surface.values.resize(layout.grid_points);
        for (int i = 0; i < mh; ++i)
            for (int j = 0; j < mv; ++j)
                surface.values[std::size_t(i) * std::size_t(mv) + std::size_t(j)] =
                    section.section_grid[std::size_t(i) + std::size_t(mh) * std::size_t(j)];
        Graphics::Draw_Surface_3D(plot, eye, box, surface, foreground, Kit_Colour(Background_Entry));
        // The contours at their heights on the surface, in the level colours.
        const double sh = (box.y1 - box.y0) / (plot_limits[1] - plot_limits[0] != 0 ? plot_limits[1] - plot_limits[0] : 1);
        const double sv = (box.x1 - box.x0) / (plot_limits[3] - plot_limits[2] != 0 ? plot_limits[3] - plot_limits[2] : 1);
        Drawing_State& buffers = Drawing_Part();
        for (int level = 1; level <= layout.level_count; ++level) {
            buffers.device_points.clear();
            const double z = levels[std::size_t(level - 1)];
            for (int p = 0; p + 1 < layout.point_count; p += 2) {
                if (int(std::lround(buffers.contour_points[std::size_t(p)][2])) != level) continue;
                for (int e = 0; e < 2; ++e) {
                    const auto& q = buffers.contour_points[std::size_t(p + e)];
                    buffers.device_points.push_back(Graphics::Project_3D(plot, eye, box, box.x0 + (q[1] - plot_limits[2]) * sv,
                                                                 box.y0 + (q[0] - plot_limits[0]) * sh, z));
                }
            }
            canvas.Set_Colour(Level_Colour(level));
            canvas.Set_Line(1.5, Graphics::Line_Style::Solid);
            if (!buffers.device_points.empty()) canvas.Segments(buffers.device_points.data(), buffers.device_points.size());
        }
    }
    Graphics::Draw_Box_3D(plot, eye, box, foreground);
    canvas.Set_Colour(foreground);
    Graphics::Text_Style title = text;
    title.align_h = Graphics::Align_H::Centre;
    const auto x_end = Graphics::Project_3D(plot, eye, box, box.x1, box.y0, box.z0);
    const auto y_end = Graphics::Project_3D(plot, eye, box, box.x0, box.y1, box.z0);
    const auto z_end = Graphics::Project_3D(plot, eye, box, box.x0, box.y0, box.z1);
    const double text_height = Graphics::Area_Size(plot, text.height);
    Graphics::Text_Style device_text = title;
    device_text.height = text_height;
    canvas.Text(x_end.x, x_end.y + text_height, Axis_Title(layout.av), device_text);
    canvas.Text(y_end.x, y_end.y + text_height, Axis_Title(layout.ah), device_text);
    // Eleven tick values along each base axis, from its maximum down by tenths of its range,
    // and the density scale in its own colour.
    Graphics::Text_Style tick_text = device_text;
    tick_text.height = 0.7 * text_height;
    for (int k = 0; k <= 10; ++k) {
        const double xv = box.x1 - k * 0.1 * std::fabs(box.x1 - box.x0);
        const double yv = box.y1 - k * 0.1 * std::fabs(box.y1 - box.y0);
        const auto px = Graphics::Project_3D(plot, eye, box, xv, box.y0, box.z0);
        const auto py = Graphics::Project_3D(plot, eye, box, box.x0, yv, box.z0);
        canvas.Text(px.x, px.y + 0.6 * text_height, Fixed_Text(xv, 5, 2), tick_text);
        canvas.Text(py.x, py.y + 0.6 * text_height, Fixed_Text(yv, 5, 2), tick_text);
    }
    canvas.Set_Colour(Kit_Colour(60));
    tick_text.align_h = Graphics::Align_H::Right;
    for (int k = 0; k <= 4; ++k) {
        const double zv = box.z0 + k * 0.25 * (box.z1 - box.z0);
        const auto pz = Graphics::Project_3D(plot, eye, box, box.x0, box.y0, zv);
        canvas.Text(pz.x - 4, pz.y, Fixed_Text(zv, 8, 3), tick_text);
    }
    canvas.Text(z_end.x, z_end.y - 0.5 * text_height, "Density", device_text);
}

// The contour lines of every level in its colour and line style.
void Draw_Contour_Lines(const Section_Layout& layout, Graphics::Plot& plot, Graphics::Canvas& canvas) {
    Drawing_State& buffers = Drawing_Part();
    for (int level = 1; level <= layout.level_count; ++level) {
        buffers.device_points.clear();
        for (int p = 0; p + 1 < layout.point_count; p += 2) {
            if (int(std::lround(buffers.contour_points[std::size_t(p)][2])) != level) continue;
            for (int e = 0; e < 2; ++e) {
                const auto& q = buffers.contour_points[std::size_t(p + e)];
                buffers.device_points.push_back(Graphics::To_Device(plot, q[0], q[1]));
            }
        }
        const auto& style = Settings_Part().Densmap_Settings.level_styles[std::size_t(level - 1)];
        canvas.Set_Colour(Level_Colour(level));
        canvas.Set_Line(1.0, Level_Line_Style(style.line_type));
        if (!buffers.device_points.empty()) canvas.Segments(buffers.device_points.data(), buffers.device_points.size());
    }
}

// The 2D views: filled contours or contour lines clipped to the plot area, the atoms, the mask
// outside a parallelogram section, and its frame or the axes.
void Draw_Flat_View(const Section_Layout& layout, Graphics::Plot& plot, Graphics::Canvas& canvas,
                    const Graphics::Text_Style& text) {
    const auto& view = Settings_Part().Map_View_State;
    const auto& section = Data_Part().Section_View;
    const auto& levels = Drawing_Part().Drawing_Levels.levels;
    const auto& plot_limits = layout.plot_limits;
    const Graphics::Colour foreground = Kit_Colour(Foreground_Entry);
    Graphics::Clip_To_Area(plot);
    if (view.display_mode == 2 && layout.have_map && layout.mh >= 2 && layout.mv >= 2) {
        Graphics::Grid grid;
        grid.nx = layout.mh;
        grid.ny = layout.mv;
        grid.x0 = plot_limits[0];
        grid.x1 = plot_limits[1];
        grid.y0 = plot_limits[2];
        grid.y1 = plot_limits[3];
        grid.values.assign(section.section_grid.begin(), section.section_grid.begin() + std::ptrdiff_t(layout.grid_points));
        std::vector<double> bands(levels.begin(), levels.end());
        std::vector<Graphics::Colour> colours(std::size_t(layout.level_count) + 1);
        colours[0] = Kit_Colour(Background_Entry);
        for (int i = 1; i <= layout.level_count; ++i) colours[std::size_t(i)] = Level_Colour(i);
        Graphics::Draw_Filled_Contours(plot, grid, bands, colours);
    } else {
        Draw_Contour_Lines(layout, plot, canvas);
    }
    Graphics::No_Clip(plot);
    canvas.Set_Line(1.0, Graphics::Line_Style::Solid);
    const bool parallelogram = layout.oblique || layout.plane;
    if (view.show_atoms) Draw_Atoms_On_Section();
    if (parallelogram) Mask_Outside_Parallelogram(section.corners, section.mask_type);

    canvas.Set_Colour(foreground);
    if (parallelogram) {
        Draw_Oblique_Frame(section.corners);
    } else {
        Graphics::Axis_Style x_axis, y_axis;
        x_axis.title = Axis_Title(layout.ah);
        y_axis.title = Axis_Title(layout.av);
        x_axis.colour = y_axis.colour = foreground;
        Graphics::Draw_Axes(plot, x_axis, y_axis);
    }
    if (layout.oblique) {
        Graphics::Text_Style t = text;
        t.align_h = Graphics::Align_H::Centre;
        Graphics::Draw_Surface_Text(plot, 0.65, 0.5 - layout.hy - 0.06, Axis_Title(layout.ah), t);
        t.angle = 90;
        Graphics::Draw_Surface_Text(plot, layout.centre - layout.hx - 0.06, 0.45 + 0.05, Axis_Title(layout.av), t);
    }
}

// The title of the input and the key of the levels.
void Draw_Legends(const Section_Layout& layout, Graphics::Plot& plot, Graphics::Canvas& canvas,
                  const Graphics::Text_Style& text) {
    canvas.Set_Colour(Kit_Colour(Foreground_Entry));
    Graphics::Text_Style t = text;
    std::string title = Settings_Part().Fourier_Input_Data.title;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    Graphics::Draw_Surface_Text(plot, 0.02, 0.95, title, t);
    std::vector<Graphics::Key_Entry> entries(static_cast<std::size_t>(layout.level_count));
    for (int i = 0; i < layout.level_count; ++i) {
        entries[std::size_t(i)].text = Drawing_Part().Drawing_Levels.texts[std::size_t(i)];
        entries[std::size_t(i)].style.colour = Level_Colour(i + 1);
    }
    const auto& a = plot.area;
    const double fx = (0.85 - a.x0) / (a.x1 - a.x0), fy = (0.9 - a.y0) / (a.y1 - a.y0);
    Graphics::Text_Style key = text;
    key.height = 0.03;
    Graphics::Draw_Key(plot, entries, fx, fy, key);
}

}  // namespace

void Draw_Map_View() {
    auto& view = Settings_Part().Map_View_State;
    if (view.display_mode == 4) {
        Draw_Isosurface_View();
        return;
    }
    Clear_Window_Bitmap();

    Section_Layout layout;
    // The section is sized from the grid only while the loaded arrays are of that grid: a
    // record whose grid no map backs draws an empty frame and allocates nothing from its grid.
    const auto& grid = Settings_Part().Fourier_Input_Data.grid;
    const auto& map = Data_Part().Loaded_Density_Map;
    layout.have_map = Map_Loaded() && map.display_grid.size() == std::size_t(grid[0] + 1) * std::size_t(grid[1] + 1) *
                                                                    std::size_t(grid[2] + 1);
    if (layout.have_map) layout.n = grid;
    const auto& n = layout.n;
    layout.axis = std::clamp(view.view_axis, 1, 3);
    const std::array<int, 3> axes = View_Axes(layout.axis);
    layout.ah = axes[0];
    layout.av = axes[1];
    layout.ad = axes[2];
    Set_Section_Limits(layout, axes);
    layout.mh = std::max(n[std::size_t(layout.ah)], 0) + 1;
    layout.mv = std::max(n[std::size_t(layout.av)], 0) + 1;

    Ensure_Window_Bitmap();
    layout.width = view.window_bitmap.width;
    layout.height = view.window_bitmap.height;
    const double available_h = 0.68 * layout.height;
    const double available_w = (view.show_legends ? 0.68 : 0.75) * layout.width;
    layout.centre = view.show_legends ? 0.45 : 0.5;

    layout.plane = view.plane_mode;
    layout.oblique = !layout.plane && Data_Part().Loaded_Density_Map.oblique_axis[std::size_t(layout.axis - 1)] == 1;
    layout.layer = Current_Layer(axes);
    Set_Section_Corners(layout);
    Set_Plot_Area(layout, available_w, available_h);
    Fill_Section_Grid(layout);
    Set_Levels(layout);
    Trace_Contours(layout);

    Graphics::Draw_On_Image(view.window_bitmap, [&](Graphics::Canvas& canvas) {
        Graphics::Plot& plot = Drawing_Part().Drawing_Plot;
        Graphics::Set_Canvas(plot, canvas);
        Graphics::Set_Area(plot, layout.centre - layout.hx, layout.centre + layout.hx, 0.5 - layout.hy, 0.5 + layout.hy);
        const auto& limits = layout.plot_limits;
        if (!Graphics::Set_Units(plot, limits[0], limits[1], limits[2], limits[3]))
            Graphics::Set_Units(plot, 0.0, 1.0, 0.0, 1.0);
        Graphics::Text_Style text;
        text.height = 0.035;
        if (view.display_mode == 3) Draw_Surface_View(layout, plot, canvas, text);
        else Draw_Flat_View(layout, plot, canvas, text);
        if (view.show_legends) Draw_Legends(layout, plot, canvas, text);
        plot.canvas = nullptr;
    });
    Show_Window_Bitmap();
    Show_Section_Status();
}

}  // namespace Densmap
