// The 3-D views of a series of profiles: one intensity curve per profile set one behind the
// other along the pattern axis, and the grid as a surface in one of five shadings, each in its
// box with scales and titles, drawn into Plot_Bitmap.
#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/grid_views_draw.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;
using Grid_Views::State;

constexpr Graphics::Colour Black{0, 0, 0, 255};
constexpr Graphics::Colour Blue{0, 0, 255, 255};
constexpr Graphics::Colour Box_Grey{128, 128, 128, 255};
constexpr const char* Intensity_Title = "Intensity (arb. units)";
// Steps of the graduated colour of surface kind 3.
constexpr int Graduated_Steps = 8;

// Mixes each channel linearly and rounds, so 0 to 255 at f = 0.5 gives 127.5 and then 128. The
// result is opaque whatever the alphas of a and b. Unlike Grid_Views::Blend, this one clamps f, so
// a share just outside 0..1 cannot wrap round in the 8-bit channels.
Graphics::Colour Blend(Graphics::Colour a, Graphics::Colour b, double f) {
    f = std::clamp(f, 0.0, 1.0);
    auto mix = [f](int u, int v) { return static_cast<std::uint8_t>(std::lround(u + f * (v - u))); };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), 255};
}

// Scales the channels by light, clamped before the cast to 8 bits: 200 at light 0.45 becomes 90.
// The alpha of c is replaced by 255.
Graphics::Colour Shaded(Graphics::Colour c, double light) {
    auto s = [light](int u) { return static_cast<std::uint8_t>(std::lround(std::clamp(u * light, 0.0, 255.0))); };
    return {s(c.red), s(c.green), s(c.blue), 255};
}

// Starts from reversed limits, so lo > hi at the end means that no finite value was met. A table
// of equal values leaves lo == hi, which callers must allow for before dividing by the span.
void Min_Max(const std::vector<float>& v, double& lo, double& hi) {
    lo = 1e300, hi = -1e300;
    for (const float z : v)
        if (std::isfinite(z)) lo = std::min(lo, double(z)), hi = std::max(hi, double(z));
    if (lo > hi) lo = 0, hi = 1;
}

// The count of points that have both an x and a y: a Point_Count of 500 with 400 x and 450 y
// values gives 400, a negative one 0. Loops up to this count can index both tables unchecked.
int Points_Of(const Diffraction_Pattern& p) {
    return std::clamp(p.Point_Count, 0, static_cast<int>(std::min(p.X.size(), p.Y.size())));
}

// The graph title centred above the plot area.
void Draw_Graph_Title(Graphics::Canvas& canvas, const std::string& title, Graphics::Text_Style t) {
    const double w = canvas.Width(), h = canvas.Height();
    t.align_h = Graphics::Align_H::Centre;
    t.align_v = Graphics::Align_V::Bottom;
    // Canvas y runs downwards while the plot area's fractions run upwards, hence 1 - Top. With h =
    // 1000 and Top = 0.9 the area starts at 100 and the title's bottom edge sits at 88. The text
    // takes the colour last set on the canvas, so the caller sets it first.
    canvas.Text(0.5 * w * (Shared_State().Plot_Area_Left + Shared_State().Plot_Area_Right), h * (1.0 - Shared_State().Plot_Area_Top) - 0.012 * h,
                std::string(Trim_Right(title)), t);
}

// A run of a profile's points inside the x window, projected; the line breaks where the
// profile leaves the window.
void Draw_Profile_3D(State& s, const Grid_Views::Projector& p, int j, int m, double lo, double hi) {
    // j counts from 1, the store from 0. The caller keeps m within the points of this profile, so
    // X and Y are not checked again below.
    const Diffraction_Pattern& profile = Shared_State().Profile_Data[std::size_t(j - 1)];
    std::vector<Graphics::Point>& out = s.points;
    out.clear();
    // Ends the present run. A run of one point has no line to draw and is dropped.
    auto flush = [&] {
        if (out.size() >= 2) s.plot.canvas->Polyline(out.data(), out.size());
        out.clear();
    };
    for (int k = 0; k < m; ++k) {
        const double x = profile.X[std::size_t(k)], y = profile.Y[std::size_t(k)];
        // The window test is negated so that a NaN x also breaks the line. A gap therefore stays
        // open instead of being bridged by a straight stroke.
        if (!(x >= lo && x <= hi) || !std::isfinite(y)) {
            flush();
            continue;
        }
        // Profile j stands at j - 1 on the pattern axis, which matches the box of Plot_Graph3d
        // starting at 0.
        out.push_back(Grid_Views::Project(p, j - 1, x, y));
    }
    flush();
}

// The facets of the grid from the farthest to the nearest, each in the colour its shading
// gives (kinds: 1 graduated smoothly, 2 uniform with its lattice, 3 graduated in steps, 4 lit
// by the facet's slope, 5 the lattice alone over the second background).
void Draw_Surface(State& s, const Grid_Views::Projector& p, int kind, double zmin, double zmax) {
    const Surface3D_Preferences_Record& pref = Shared_State().Plot_Preferences.Surface3D_Preferences;
    const Graphics::Colour low = To_Graphics_Colour(pref.MinZ_Colour), high = To_Graphics_Colour(pref.MaxZ_Colour);
    const Graphics::Colour lattice_fill = To_Graphics_Colour(pref.Lattice_Colour);
    const int nx = Grid_Nx(), ny = Grid_Ny();
    // Needs at least two columns and two rows, which Plot_Graph3dSurf checks through usable; with
    // fewer, the unsigned product would not be a valid count.
    const std::size_t cells = std::size_t(nx - 1) * std::size_t(ny - 1);
    s.depth.resize(cells);
    s.order.resize(cells);
    // Grid_Z is stored row by row with x running fastest: with 100 columns, i = 3 and j = 2 read
    // element 203.
    auto z_at = [](int i, int j) { return double(Shared_State().Grid_Z[std::size_t(j) * Shared_State().Grid_X.size() + std::size_t(i)]); };
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            // A facet is placed in the drawing order by its centre: the mean of its four corner
            // heights over the middle of its cell.
            const double z = 0.25 * (z_at(i, j) + z_at(i + 1, j) + z_at(i + 1, j + 1) + z_at(i, j + 1));
            s.depth[std::size_t(j) * std::size_t(nx - 1) + std::size_t(i)] =
                Grid_Views::Depth(p, 0.5 * (Shared_State().Grid_X[i] + Shared_State().Grid_X[i + 1]), 0.5 * (Shared_State().Grid_Y[j] + Shared_State().Grid_Y[j + 1]), z);
        }
    std::iota(s.order.begin(), s.order.end(), std::size_t(0));
    // Smaller depths come first, so nearer facets are painted later and cover those behind them.
    std::sort(s.order.begin(), s.order.end(), [&](std::size_t a, std::size_t b) { return s.depth[a] < s.depth[b]; });
    Graphics::Canvas& c = *s.plot.canvas;
    c.Set_Line(0, Graphics::Line_Style::Solid);
    // A flat grid has no span; dividing by 1 then puts every facet at the low end of the colours.
    const double range = zmax > zmin ? zmax - zmin : 1.0;
    // Signed on purpose of the division below: on a decreasing axis the cell step is negative too,
    // and their ratio stays positive.
    const double dx = Shared_State().Grid_X.back() != Shared_State().Grid_X.front() ? Shared_State().Grid_X.back() - Shared_State().Grid_X.front() : 1.0;
    const double dy = Shared_State().Grid_Y.back() != Shared_State().Grid_Y.front() ? Shared_State().Grid_Y.back() - Shared_State().Grid_Y.front() : 1.0;
    for (const std::size_t cell : s.order) {
        if (!std::isfinite(s.depth[cell])) continue;
        // Undoes the numbering used for depth: with 5 columns there are 4 facets to a row, so cell
        // 6 is i = 2, j = 1.
        const int i = int(cell % std::size_t(nx - 1)), j = int(cell / std::size_t(nx - 1));
        const double z00 = z_at(i, j), z10 = z_at(i + 1, j), z11 = z_at(i + 1, j + 1), z01 = z_at(i, j + 1);
        Graphics::Point q[5] = {Grid_Views::Project(p, Shared_State().Grid_X[i], Shared_State().Grid_Y[j], z00),
                                Grid_Views::Project(p, Shared_State().Grid_X[i + 1], Shared_State().Grid_Y[j], z10),
                                Grid_Views::Project(p, Shared_State().Grid_X[i + 1], Shared_State().Grid_Y[j + 1], z11),
                                Grid_Views::Project(p, Shared_State().Grid_X[i], Shared_State().Grid_Y[j + 1], z01)};
        // The corners go round the cell; the fifth repeats the first so that the outline closes,
        // while the polygon takes just four.
        q[4] = q[0];
        const double f = (0.25 * (z00 + z10 + z11 + z01) - zmin) / range;
        // The smooth colour by mean height, kept as it is by kind 1 and unlisted kinds, and the
        // starting colour for the lighting of kind 4.
        Graphics::Colour fill = Blend(low, high, f);
        bool outline = false;
        Graphics::Colour line = high;
        switch (kind) {
        case 2: fill = low, outline = true; break;
        // The cap of 0.999 keeps the top facet in step 7 instead of opening a ninth step. Dividing
        // by 7 lets the last step reach the high colour in full: f = 0.5 gives step 4 and a share
        // of 4/7, f = 1 gives 7/7.
        case 3: fill = Blend(low, high, std::floor(std::clamp(f, 0.0, 0.999) * Graduated_Steps) / (Graduated_Steps - 1)); break;
        case 4: {
            // The slope in fractions of the box: a facet facing up is lit fully.
            const double sx = 0.5 * ((z10 - z00) + (z11 - z01)) / range * dx / (Shared_State().Grid_X[i + 1] - Shared_State().Grid_X[i] + 1e-30) / nx;
            // On evenly spaced rows dy over the step is ny - 1, so the slope comes close to the
            // rise across one cell as a share of the z range. The tiny term avoids a division by
            // zero when two rows share the same y.
            const double sy = 0.5 * ((z01 - z00) + (z11 - z10)) / range * dy / (Shared_State().Grid_Y[j + 1] - Shared_State().Grid_Y[j] + 1e-30) / ny;
            // The light runs from 1 on a level facet down towards 0.45 on a steep one; sx = 1 with
            // sy = 0 gives about 0.84.
            fill = Shaded(fill, 0.45 + 0.55 / std::sqrt(1.0 + sx * sx + sy * sy));
            break;
        }
        // The fill is the colour Plot_Graph3dSurf has painted the plot area with, so just the
        // lines stand out.
        case 5: fill = lattice_fill, outline = true, line = low; break;
        default: break;
        }
        c.Set_Colour(fill);
        c.Polygon(q, 4);
        // The outline is drawn right after its own facet, not in a later pass, so that nearer
        // facets also cover the lattice lines behind them.
        if (outline) {
            c.Set_Colour(line);
            c.Polyline(q, 5);
        }
    }
}

}  // namespace

// Larger turns are not wrapped: -30 becomes 330, but 400 becomes 0 and not 40.
float View_Rotation(float rotation) {
    if (rotation >= 360.0f || rotation <= -360.0f) return 0.0f;
    return rotation < 0.0f ? rotation + 360.0f : rotation;
}

float View_Elevation(float elevation) { return std::clamp(elevation, 0.0f, 45.0f); }

// Draws in two passes over the same bitmap: box and curves with smoothing off, then scales and
// titles on top. Both passes call Begin and build the projector from the same view and box, so the
// scales line up with the curves.
void Plot_Graph3d(int profile_count, float y_low, float y_high, float z_low, float z_high, float rotation,
                  float elevation) {
    Create_Plot_Bitmap(To_Graphics_Colour(Shared_State().Plot_Preferences.Graph3D_Preferences.Background_Colour));
    const int loaded = std::clamp(Shared_State().nperfiles, 0, Max_Profiles);
    int count = profile_count;
    // A wrong count is reported, then cut to what is loaded: 12 asked with 8 loaded draws 8, and 0
    // draws the box without curves.
    if (count < 1 || count > loaded) {
        Plotter_Fault("plotter_graphics", "Plot_Graph3d", 1, "the profiles to draw are not all loaded");
        count = std::clamp(count, 0, loaded);
    }
    // All curves stop at the point count of the shortest profile: 1000, 1000 and 800 points give
    // 800. One profile without points therefore leaves the box without curves.
    int m = count > 0 ? Points_Of(Shared_State().Profile_Data[0]) : 0;
    for (int j = 2; j <= count; ++j) m = std::min(m, Points_Of(Shared_State().Profile_Data[std::size_t(j - 1)]));

    State& s = Grid_Views::The_State();
    const Graphics::View_3D view{View_Rotation(rotation), View_Elevation(elevation)};
    // The pattern axis runs from 0 to count - 1, so five profiles stand at 0..4. A single profile
    // still gets an axis of length 1 rather than one of no length.
    const Graphics::Box_3D box{0, double(std::max(count - 1, 1)), y_low, y_high, z_low, z_high};
    // The x limits may come in either order: the box keeps the order given, while the window test
    // needs them sorted.
    const double lo = std::min(y_low, y_high), hi = std::max(y_low, y_high);
    Graphics::Draw_On_Image(Shared_State().Plot_Bitmap, [&](Graphics::Canvas& canvas) {
        Grid_Views::Begin(s, canvas);
        const Grid_Views::Projector p = Grid_Views::Make_Projector(s.plot, view, box);
        Graphics::Draw_Box_3D(s.plot, view, box, Black);
        Graphics::Clip_To_Area(s.plot);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
        for (int j = 1; j <= count; ++j) {
            // The line styles repeat once there are more profiles than style rows.
            canvas.Set_Colour(To_Graphics_Colour(Shared_State().Plot_Preferences.Profile_Style[std::size_t((j - 1) % Profile_Style_Rows)].Line_Colour));
            Draw_Profile_3D(s, p, j, m, lo, hi);
        }
        Graphics::No_Clip(s.plot);
    }, false);
    Graphics::Draw_On_Image(Shared_State().Plot_Bitmap, [&](Graphics::Canvas& canvas) {
        Grid_Views::Begin(s, canvas);
        const Grid_Views::Projector p = Grid_Views::Make_Projector(s.plot, view, box);
        Grid_Views::Axis_3D x, y, z;
        Grid_Views::Axis_Edges(p, x, y, z);
        // The names here are those of the box's axes: x carries the patterns, y the profiles' x
        // values and z the intensity. The pattern axis shows no numbers; its positions start at 0,
        // not at the first profile number.
        x.lo = box.x0, x.hi = box.x1, x.numbers = false, x.title = "Patterns", x.title_at = 0.6;
        y.lo = y_low, y.hi = y_high, y.title = std::string(Trim_Right(Shared_State().Plot_X_Title)), y.title_at = 0.6;
        z.lo = z_low, z.hi = z_high, z.title = Intensity_Title, z.title_at = 0.8;
        const Graphics::Text_Style t = Grid_Views::Kit_Font(102, 0.03, canvas);
        Graphics::Text_Style title = Grid_Views::Kit_Font(102, 0.04, canvas);
        for (const Grid_Views::Axis_3D* a : {&x, &y, &z}) Grid_Views::Draw_Axis_3D(s, p, *a, t, t, Black);
        canvas.Set_Colour(Black);
        Draw_Graph_Title(canvas, Shared_State().Plot_Preferences.Graph3D_Preferences.Title, title);
    });
    Put_Plot_Bitmap();
}

// Takes its ranges from the stored grid, not from arguments, so Check_Patterns_For_Grid_Plot has
// to have built the grid beforehand.
void Plot_Graph3dSurf(float rotation, float elevation) {
    const Surface3D_Preferences_Record& pref = Shared_State().Plot_Preferences.Surface3D_Preferences;
    Create_Plot_Bitmap(To_Graphics_Colour(pref.Background_Colour));
    // Two columns and two rows make the first facet. The size test matters because Draw_Surface
    // indexes Grid_Z from the lengths of Grid_X and Grid_Y without checking.
    const bool usable = Grid_Nx() >= 2 && Grid_Ny() >= 2 && Shared_State().Grid_Z.size() == Shared_State().Grid_X.size() * Shared_State().Grid_Y.size();
    if (!usable) Plotter_Fault("plotter_graphics", "Plot_Graph3dSurf", 1, "no grid of patterns to draw: the box only");
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1, zmin = 0, zmax = 1;
    if (usable) {
        Min_Max(Shared_State().Grid_X, x0, x1);
        // The rows can be labelled by falling temperatures, so the limits are searched for rather
        // than taken from the first and last row.
        Min_Max(Shared_State().Grid_Y, y0, y1);
        Min_Max(Shared_State().Grid_Z, zmin, zmax);
    }
    State& s = Grid_Views::The_State();
    const Graphics::View_3D view{View_Rotation(rotation), View_Elevation(elevation)};
    const Graphics::Box_3D box{x0, x1, y0, y1, zmin, zmax};
    Graphics::Draw_On_Image(Shared_State().Plot_Bitmap, [&](Graphics::Canvas& canvas) {
        Grid_Views::Begin(s, canvas);
        const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
        canvas.Set_Colour(To_Graphics_Colour(pref.Lattice_Colour));
        // Painted before the box and the facets, which it would otherwise cover.
        canvas.Rectangle(r.left, r.top, r.right, r.bottom, true);
        const Grid_Views::Projector p = Grid_Views::Make_Projector(s.plot, view, box);
        Graphics::Draw_Box_3D(s.plot, view, box, Box_Grey);
        if (usable) Draw_Surface(s, p, pref.Shading_Type, zmin, zmax);
    }, false);
    Graphics::Draw_On_Image(Shared_State().Plot_Bitmap, [&](Graphics::Canvas& canvas) {
        Grid_Views::Begin(s, canvas);
        const Grid_Views::Projector p = Grid_Views::Make_Projector(s.plot, view, box);
        // Set before the title, since Draw_Graph_Title sets no colour itself.
        canvas.Set_Colour(Blue);
        Draw_Graph_Title(canvas, pref.Title, Grid_Views::Kit_Font(103, 0.04, canvas));
        Grid_Views::Axis_3D x, y, z;
        Grid_Views::Axis_Edges(p, x, y, z);
        x.lo = x0, x.hi = x1, x.number_angle = -30, x.title = std::string(Trim_Right(Shared_State().Plot_X_Title));
        // Grid_Y_Title comes from the grid check and says whether the rows stand at temperatures
        // or at pattern numbers.
        y.lo = y0, y.hi = y1, y.number_angle = 30, y.title = std::string(Trim_Right(Shared_State().Grid_Y_Title));
        z.lo = zmin, z.hi = zmax, z.title = Intensity_Title, z.title_at = 0.8;
        const Graphics::Text_Style t = Grid_Views::Kit_Font(101, 0.03, canvas);
        for (const Grid_Views::Axis_3D* a : {&x, &y, &z}) Grid_Views::Draw_Axis_3D(s, p, *a, t, t, Black);
    });
    // Comes after both passes, once the scales and titles are in the bitmap too.
    Put_Plot_Bitmap();
}

}  // namespace Plotter
