// The intensity map around a reflection: the measured points within half a lattice unit of it
// in the plane and 0.05 across, interpolated onto a 50 x 50 grid, drawn in a child window of
// 400 x 400 pixels as contour lines or as a surface seen from the two surface angles.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_mouse_keys.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/reciprocal/plot/plot_pen.hpp"
#include "library/maths/text_trim.hpp"

namespace Halbus {

namespace {

// Nodes along each side, so there are 49 x 49 facets between them.
constexpr int Grid_Size = 50;
constexpr int Map_Size = 400;

using Facet = Map_Facet;
// Work storage of the last map, kept in the program's record so that a drag allocates nothing.
Plot_Scratch& Scratch() { return Shared_State().PLOT_SCRATCH; }

// Draw_Surface picks from these by a band of 0 to 6, so their number must match the 7 in its band
// formula.
const Graphics::Colour Band_Colours[7] = {{255, 0, 0, 255},   {255, 255, 0, 255}, {0, 255, 0, 255},
                                          {0, 0, 255, 255},   {0, 255, 255, 255}, {255, 0, 255, 255},
                                          {255, 255, 255, 255}};

std::string Trimmed_Field(int value)
{
    return std::string(LTMD_Text_Utilities::Trim_Left(Pen::Integer_Field(value, 5)));
}

// Copies the finished picture, so a repaint of the child window does not repeat the interpolation.
void Show_Contour_Picture(Graphics::Image& target)
{
    Pen::Show_Picture(Shared_State().CONTOUR_PICTURE, target);
}

// The points of the map: in-plane indices within 0.5 and the index along the view within 0.05.
int Select_Points(const std::array<int, 3>& hkl)
{
    Plot_Scratch& scratch = Scratch();
    Halbus_State& state = Shared_State();
    int axis = -1, first = 0, second = 0;
    // View 2 puts h along x and l along y. Views other than 1 to 3 have no single index across the
    // plane and select nothing, which leaves the map black.
    switch (state.VIEW_DIRECTION) {
    case 1: axis = 0; first = 1; second = 2; break;
    case 2: axis = 1; first = 0; second = 2; break;
    case 3: axis = 2; first = 0; second = 1; break;
    default: return 0;
    }
    int n = 0;
    const std::size_t count = std::min(std::size_t(std::max(state.N_ANGLE_REFL, 0)), state.MEASURED_POINTS.size());
    for (std::size_t p = 0; p < count; ++p) {
        const auto& m = state.MEASURED_POINTS[p];
        auto within = [&](int index, float half) {
            const float v = m[std::size_t(index)], centre = float(hkl[std::size_t(index)]);
            // Both ends are included, so a point at 1.5 belongs to the maps around 1 and around 2.
            return centre - half <= v && v <= centre + half;
        };
        if (!within(first, 0.5f) || !within(second, 0.5f) || !within(axis, 0.05f)) continue;
        // The map arrays hold Max_Map_Points entries; further points are ignored in the order of
        // the list.
        if (n == Max_Map_Points) break;
        scratch.map_x[std::size_t(n)] = m[std::size_t(first)];
        scratch.map_y[std::size_t(n)] = m[std::size_t(second)];
        scratch.map_z[std::size_t(n)] = m[6];
        ++n;
    }
    return n;
}

// Gaussian-weighted mean of the points at each node, distances measured in the gridding
// spacings tx and ty (the kernel's width half a spacing): smooth between points, without the
// spikes of inverse-distance weights. A node far from every point takes its nearest point.
void Interpolate(int n, double tx, double ty)
{
    // The limits of map_grid must be set before the call, and n must be above 0, as the value at a
    // node comes from the points alone.
    Plot_Scratch& scratch = Scratch();
    scratch.map_grid.values.resize(std::size_t(Grid_Size) * Grid_Size);
    for (int j = 0; j < Grid_Size; ++j)
        for (int i = 0; i < Grid_Size; ++i) {
            // Dividing by 49 puts the first node on x0 and the last on x1.
            const double x = scratch.map_grid.x0 + i * (scratch.map_grid.x1 - scratch.map_grid.x0) / (Grid_Size - 1);
            const double y = scratch.map_grid.y0 + j * (scratch.map_grid.y1 - scratch.map_grid.y0) / (Grid_Size - 1);
            double sum = 0.0, weights = 0.0, nearest = std::numeric_limits<double>::max(), nearest_value = 0.0;
            for (int p = 0; p < n; ++p) {
                const double dx = (x - scratch.map_x[std::size_t(p)]) / tx, dy = (y - scratch.map_y[std::size_t(p)]) / ty;
                const double d2 = dx * dx + dy * dy;
                // The weight falls from 1 at the point to 0.61 at half a spacing and 0.14 at a
                // full one.
                const double w = std::exp(-2.0 * d2);
                sum += w * scratch.map_z[std::size_t(p)];
                weights += w;
                if (d2 < nearest) {
                    nearest = d2;
                    nearest_value = scratch.map_z[std::size_t(p)];
                }
            }
            // Beyond about 5.9 spacings from every point the weights may vanish and the quotient
            // would lose its meaning, so the nearest value is used. Values are stored row by row:
            // node i = 3, j = 2 is entry 103.
            scratch.map_grid.values[std::size_t(j) * Grid_Size + std::size_t(i)] = weights > 1e-30 ? sum / weights : nearest_value;
        }
}

void Draw_Contour_Map(Graphics::Plot& plot, double zlo, double zhi)
{
    Plot_Scratch& scratch = Scratch();
    if (!(zhi > zlo)) return;  // a flat map has no contour
    constexpr int levels = 10;
    std::vector<double> level(1);
    for (int k = 1; k <= levels; ++k) {
        // Ten levels divide the range into eleven parts, so none lies on an extreme: a range of 0
        // to 110 gives 10, 20 and so on to 100. Each level is drawn by its own call because it has
        // its own colour.
        level[0] = zlo + k * (zhi - zlo) / (levels + 1);
        const double t = double(k - 1) / (levels - 1);  // blue to green
        Graphics::Graph_Style style;
        style.colour = {0, std::uint8_t(std::lround(255 * t)), std::uint8_t(std::lround(255 * (1 - t))), 255};
        Graphics::Draw_Contours(plot, scratch.map_grid, level, style);
    }
}

void Draw_Surface(Graphics::Plot& plot, double zlo, double zhi)
{
    Plot_Scratch& scratch = Scratch();
    Graphics::View_3D view{Shared_State().SURFACE_ANGLE_2, Shared_State().SURFACE_ANGLE_1};
    // A flat map still needs a box with some height, so it gets a height of 1.
    const double z1 = zhi > zlo ? zhi : zlo + 1.0;
    const Graphics::Box_3D box{scratch.map_grid.x0, scratch.map_grid.x1, scratch.map_grid.y0, scratch.map_grid.y1, zlo, z1};
    const int cells = Grid_Size - 1;
    scratch.facets.resize(std::size_t(cells) * cells);
    scratch.facet_order.resize(scratch.facets.size());
    const double hx = (scratch.map_grid.x1 - scratch.map_grid.x0) / cells, hy = (scratch.map_grid.y1 - scratch.map_grid.y0) / cells;
    auto value = [&](int i, int j) { return scratch.map_grid.values[std::size_t(j) * Grid_Size + std::size_t(i)]; };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            Facet& f = scratch.facets[std::size_t(j) * cells + std::size_t(i)];
            // The corners go round the facet in order; taken row by row, the outline would cross
            // itself.
            static constexpr int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
            double mean = 0.0;
            for (int c = 0; c < 4; ++c) {
                const double x = scratch.map_grid.x0 + (i + di[c]) * hx, y = scratch.map_grid.y0 + (j + dj[c]) * hy;
                const double z = value(i + di[c], j + dj[c]);
                f.corner[c] = Graphics::Project_3D(plot, view, box, x, y, z);
                mean += 0.25 * z;
            }
            f.depth = Graphics::Depth_3D(view, box, scratch.map_grid.x0 + (i + 0.5) * hx, scratch.map_grid.y0 + (j + 0.5) * hy, mean);
            // The band follows the mean of the four corners: with a range of 0 to 70, a mean of 35
            // gives 3. A mean equal to the top would give 7 and is held at 6; a flat map has band
            // 0.
            f.band = zhi > zlo ? std::clamp(int((mean - zlo) / (zhi - zlo) * 7.0), 0, 6) : 0;
        }
    // Only the list of positions is sorted, the facets themselves stay in place. Facets are
    // painted in rising depth, and each one covers what was painted before it.
    std::iota(scratch.facet_order.begin(), scratch.facet_order.end(), 0);
    std::sort(scratch.facet_order.begin(), scratch.facet_order.end(),
              [&scratch](int a, int b) { return scratch.facets[std::size_t(a)].depth < scratch.facets[std::size_t(b)].depth; });
    Graphics::Canvas& canvas = *plot.canvas;
    for (int index : scratch.facet_order) {
        const Facet& f = scratch.facets[std::size_t(index)];
        canvas.Set_Colour(Band_Colours[f.band]);
        canvas.Polygon(f.corner, 4);
        canvas.Set_Colour({0, 0, 0, 255});
        canvas.Set_Line(0, Graphics::Line_Style::Solid);
        // The first corner is repeated to close the outline.
        const Graphics::Point ring[5] = {f.corner[0], f.corner[1], f.corner[2], f.corner[3], f.corner[0]};
        canvas.Polyline(ring, 5);
    }
}

}  // namespace

// Opens the child window if needed, selects and interpolates the points, and draws them into
// CONTOUR_PICTURE, which the window's callback shows. Without a window nothing is computed and
// CONTOUR_POINT_COUNT keeps its value.
void PLOT_CONTOUR(const std::array<int, 3>& hkl, std::optional<int> form_argument)
{
    Plot_Scratch& scratch = Scratch();
    Halbus_State& state = Shared_State();
    const int form = form_argument.value_or(0);
    if (state.CONTOUR_WINDOW < 0) {
        if (Gui::Application_Started())
            state.CONTOUR_WINDOW = Gui::Create_Graphics_Window("HKL", Show_Contour_Picture,
                                                         Gui::Window_Place{0, 0, Map_Size, Map_Size});
        // A result of 0 counts as no window; storing -1 makes the next call try again.
        if (state.CONTOUR_WINDOW == 0) state.CONTOUR_WINDOW = -1;
    }
    if (state.CONTOUR_WINDOW <= 0) return;
    Gui::Set_Child_Title(state.CONTOUR_WINDOW, "HKL " + Trimmed_Field(hkl[0]) + "  " + Trimmed_Field(hkl[1]) + "  " +
                                             Trimmed_Field(hkl[2]));
    scratch.map_x.fill(0.0f);
    scratch.map_y.fill(0.0f);
    scratch.map_z.fill(0.0f);
    const int n = Select_Points(hkl);
    state.CONTOUR_POINT_COUNT = n;
    // The new black picture replaces the old one even when no point was found, so the map of an
    // earlier reflection does not stay on view.
    state.CONTOUR_PICTURE = Graphics::Make_Image(Map_Size, Map_Size, {0, 0, 0, 255});
    if (n > 0) {
        // Only the first n entries count: the zeros behind them would pull the limits towards 0.
        const auto [xlo, xhi] = std::minmax_element(scratch.map_x.begin(), scratch.map_x.begin() + n);
        const auto [ylo, yhi] = std::minmax_element(scratch.map_y.begin(), scratch.map_y.begin() + n);
        const auto z_range = std::minmax_element(scratch.map_z.begin(), scratch.map_z.begin() + n);
        const double z_low = *z_range.first, z_high = *z_range.second;
        // Select_Points keeps each in-plane index within 0.5 of the centre, so a range is at most
        // 1 and its twentieth at most 0.05; the lower bound of 0.2 is then the spacing in force.
        const double tx = std::max((double(*xhi) - *xlo) / 20.0, 0.2), ty = std::max((double(*yhi) - *ylo) / 20.0, 0.2);
        // Points that share one x or one y span no range: the map is widened by half a lattice
        // unit round them.
        double x0 = *xlo, x1 = *xhi, y0 = *ylo, y1 = *yhi;
        if (!(x1 > x0)) { x0 -= 0.5; x1 += 0.5; }
        if (!(y1 > y0)) { y0 -= 0.5; y1 += 0.5; }
        scratch.map_grid.nx = scratch.map_grid.ny = Grid_Size;
        scratch.map_grid.x0 = x0; scratch.map_grid.x1 = x1; scratch.map_grid.y0 = y0; scratch.map_grid.y1 = y1;
        Interpolate(n, tx, ty);
        Graphics::Draw_On_Image(state.CONTOUR_PICTURE, [&](Graphics::Canvas& canvas) {
            Graphics::Plot plot = Graphics::Make_Plot(canvas);
            Graphics::Set_Area(plot, 0.05, 0.95, 0.05, 0.95);
            Graphics::Set_Units(plot, x0, x1, y0, y1);
            // Any form other than 0 and 1 leaves the area empty.
            if (form == 0) Draw_Contour_Map(plot, z_low, z_high);
            else if (form == 1) Draw_Surface(plot, z_low, z_high);
        });
        // The window gets the same units and area as the plot above; if the two differed,
        // positions in the window would no longer match the map.
        Gui::Set_Data_Window(state.CONTOUR_WINDOW, {x0, x1, y0, y1, 0.05, 0.95, 0.05, 0.95});
    }
    // Done with and without points, so that the black picture is shown as well.
    Gui::Redraw_Graphics_Window(state.CONTOUR_WINDOW);
}

}  // namespace Halbus
