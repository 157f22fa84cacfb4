// The 2D plot of a reciprocal-lattice plane: display set-up and logo, the scale fitted to the
// window, the cell grid, the reflections and absences, resolution and intensity circles, the
// axis legend and the plane label.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/maths/numerics_norms.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/reciprocal/plot/plot_pen.hpp"
#include "library/maths/text_trim.hpp"

namespace Halbus {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks;

// Copies GR of the first cell into the matrix type passed to Metric_Length_Real and
// Metric_Dot_Real. The grid and the axis legend both measure with it, so the angle between their
// two directions comes out the same for the same pair of vectors.
LTMD::Matrix<float> Metric_Of_Cell_1()
{
    LTMD::Matrix<float> g(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g(i, j) = Shared_State().CELLS[0].GR[std::size_t(i)][std::size_t(j)];
    return g;
}

// Reflections of the plane list that have coordinates too.
std::size_t Plane_Count()
{
    Halbus_State& state = Shared_State();
    // NRef is raised to 0 before the cast, since a negative count would turn into a huge unsigned
    // one. The smallest of the three sizes then bounds every loop over the plane: NRef 120 with
    // 200 records and 100 coordinates gives 100.
    const std::size_t n = std::size_t(std::max(state.HKL_PLANE.NRef, 0));
    return std::min({n, state.HKL_PLANE.Ref.size(), state.PLANE_COORDS.size()});
}


// The hkl of a plane record as drawn: in views 1 to 3 the index of the view is the layer's.
LTMD::Vec3<int> Shown_Indices(std::size_t i)
{
    Halbus_State& state = Shared_State();
    LTMD::Vec3<int> h = state.HKL_PLANE.Ref[i].Hkl;
    // The absence test must see the indices of the layer on show. In view 3 with LAYER[2] = 1, a
    // record (2, 0, 0) is tested as (2, 0, 1). In view 4 the record's own three indices are used.
    if (state.VIEW_DIRECTION >= 1 && state.VIEW_DIRECTION <= 3)
        h[std::size_t(state.VIEW_DIRECTION - 1)] = state.LAYER[std::size_t(state.VIEW_DIRECTION - 1)];
    return h;
}

// Joins three fields of width 4 without a separator; the callers trim the result.
std::string Index_Fields(const std::array<int, 3>& v)
{
    return Pen::Integer_Field(v[0], 4) + Pen::Integer_Field(v[1], 4) + Pen::Integer_Field(v[2], 4);
}

// The units of an overlay: 0 to 1 across the area; the previous ones come back at the end.
struct Overlay_Units {
    // This initialiser runs before the constructor's body, so it keeps the caller's units and not
    // the 0 to 1 set there.
    Plot_Units saved = Shared_State().PLOT_UNITS;
    Overlay_Units() { Shared_State().PLOT_UNITS = {0.0, 0.0, 1.0, 1.0}; }
    ~Overlay_Units()
    {
        // The destructor runs on every way out of the scope, so the pixel units return even after
        // an early return. The font is set to a fixed one, not to the one in use before.
        Shared_State().PLOT_UNITS = saved;
        Pen::Set_Font({101, 0, 0.033333});
    }
};

}  // namespace

// The units are set before the picture is cleared, and they stay at 0 to 1 until SET_SCALE_LIMITS
// finds a usable scale or other code sets them.
void INIT_DISPLAY()
{
    Shared_State().PLOT_UNITS = {0.0, 0.0, 1.0, 1.0};
    // The routines that begin a picture pass true and clear it first; those that add a layer to it
    // pass false.
    Pen::On_Picture(Shared_State().MAIN_PICTURE, true, [] { Pen::Clear(); });
}

// The text positions are fractions of the window, so units of 0 to 1 must be in force, as
// INIT_DISPLAY leaves them. This routine does not set them itself.
void WRITE_LOGO_HALBUS()
{
    Pen::On_Picture(Shared_State().MAIN_PICTURE, true, [] {
        Pen::Clear();
        Pen::Colour(RGB(255, 255, 0));
        Pen::Align(Graphics::Align_H::Centre);
        Pen::Set_Font({103, 1, 0.06});
        Pen::Text(0.5, 0.65, "Reciprocal Lattice Visualizer");
        Pen::Set_Font({101, 1, 0.03});
        Pen::Text(0.5, 0.35, std::string(Trim_Right(HALBUS_VERSION)) + "  " + std::string(Trim_Right(HALBUS_DATE)));
        Pen::Set_Font({101, 0, 0.03});
    });
}

// Finds the data limits, fits them into 90 % of the window with one scale for both directions, and
// centres them. It has to run after the coordinates or the window size change, because the plot
// routines only read SCALE_FACTOR and PLOT_UNITS.
void SET_SCALE_LIMITS()
{
    Halbus_State& state = Shared_State();
    int width = 0, height = 0;
    PLOT_WINDOW_SIZE(width, height);
    const double w = width, h = height;
    constexpr float big = std::numeric_limits<float>::max();
    // The limits start inverted, so the first point replaces all four.
    float xmin = big, xmax = -big, ymin = big, ymax = -big;
    bool any = false;
    if (state.MODE_2D) {
        const std::size_t n = Plane_Count();
        for (std::size_t i = 0; i < n; ++i) {
            xmin = std::min(xmin, state.PLANE_COORDS[i][0]);
            xmax = std::max(xmax, state.PLANE_COORDS[i][0]);
            ymin = std::min(ymin, state.PLANE_COORDS[i][1]);
            ymax = std::max(ymax, state.PLANE_COORDS[i][1]);
        }
        any = n > 0;
    }
    if (state.MODE_3D) {
        // The 3D limits take the place of those found for the 2D plot when both modes are on.
        any = false;
        if (state.ED_DATA) {
            // For ED_DATA the limits come from DMIN alone: a DMIN of 0.5 gives -2 to 2 in both
            // directions. A DMIN of zero or less leaves the previous scale in force.
            if (state.DMIN > 0.0f) {
                xmin = ymin = -1.0f / state.DMIN;
                xmax = ymax = 1.0f / state.DMIN;
                any = true;
            }
        } else {
            xmin = ymin = big;
            xmax = ymax = -big;
            const std::size_t n = std::min(std::size_t(std::max(state.N_REFL_3D, 0)), state.POINTS_3D.size());
            for (std::size_t i = 0; i < n; ++i) {
                xmin = std::min(xmin, state.POINTS_3D[i][0]);
                xmax = std::max(xmax, state.POINTS_3D[i][0]);
                ymin = std::min(ymin, state.POINTS_3D[i][1]);
                ymax = std::max(ymax, state.POINTS_3D[i][1]);
            }
            any = n > 0;
            if (any) {
                // The limit of larger magnitude is mirrored, so that the origin falls in the
                // middle of the window: -3 to 2 becomes -3 to 3.
                if (std::fabs(xmin) >= std::fabs(xmax)) xmax = -xmin; else xmin = -xmax;
                if (std::fabs(ymin) >= std::fabs(ymax)) ymax = -ymin; else ymin = -ymax;
            }
        }
    }
    // No data, or a single point: the scale has no meaning and the previous one stays. One
    // extent of zero (a row of points) is fitted by the other alone.
    if (!any) return;
    const double dx = double(xmax) - xmin, dy = double(ymax) - ymin;
    // Starting from infinity lets a direction without extent drop out of the minimum; if both drop
    // out, the finite test below returns with the old scale kept.
    double s = std::numeric_limits<double>::infinity();
    if (dx > 0.0) s = std::min(s, 0.9 * w / dx);
    if (dy > 0.0) s = std::min(s, 0.9 * h / dy);
    if (!std::isfinite(s) || s <= 0.0) return;
    state.SCALE_FACTOR = float(s);
    // Half of the pixels left over goes on each side. In an 800 by 600 window with limits of -1 to
    // 1 both ways, the scale is the smaller of 360 and 270; cx is 130 and cy 30, and the units run
    // from -400 to 400 and from -300 to 300, one unit a pixel.
    const double cx = 0.5 * (w - dx * s), cy = 0.5 * (h - dy * s);
    state.PLOT_UNITS = {xmin * s - cx, ymin * s - cy, xmax * s + cx, ymax * s + cy};
    // The scale is worked out without a running application too; only the window's own data limits
    // need one.
    if (Gui::Application_Started())
        Gui::Set_Data_Window(0, {state.PLOT_UNITS.left, state.PLOT_UNITS.right, state.PLOT_UNITS.bottom, state.PLOT_UNITS.top, 0.0, 1.0,
                                 0.0, 1.0});
}

// Builds the whole picture from its layers. Each one is drawn over those before it, so the grid
// lies under the reflections, and the legend and label come last. The scale is not computed here:
// SET_SCALE_LIMITS must have run for the current data.
void DRAW_PLOT()
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.MAIN_PICTURE, true, [&state] {
        Pen::Clear();
        if (state.SHOW_RECIP_CELL) PLOT_RECCELL_GRID(state.PLANE_BASIS[0], state.PLANE_BASIS[1], state.DMIN);
        PLOT_RECHKL_PLANE();
        if (state.SHOW_OBSERVED) PLOT_INTENSITY_CIRCLES(state.INTENSITY_KIND);
        if (state.SHOW_ABSENCES) PLOT_RECHKLABS_PLANE();
        if (state.SHOW_RES_CIRCLES) PLOT_RESOLUTION_CIRCLES();
        PLOT_SYSTEM();
        static constexpr const char* names[3] = {"H= ", "K= ", "L= "};
        // View 2 with LAYER[1] = 3 gives "K= 3", and view 4 shows the normal of the zone plane.
        // With any other view Plane_Label keeps its text and is written as it stands.
        if (state.VIEW_DIRECTION >= 1 && state.VIEW_DIRECTION <= 3)
            state.Plane_Label = std::string(names[state.VIEW_DIRECTION - 1]) +
                          std::string(Trim_Blanks(Pen::Integer_Field(state.LAYER[std::size_t(state.VIEW_DIRECTION - 1)], 4)));
        else if (state.VIEW_DIRECTION == 4)
            state.Plane_Label = "View [uvw]= " + std::string(Trim_Blanks(Index_Fields(state.ZONE_PLANE.Plane_Normal)));
        WRITE_INFO_INPLOT(std::string(Trim_Right(state.Plane_Label)));
    });
}

// Draws the lattice spanned by u1 and u2 around the origin, with u1 along x and u2 at their true
// angle. Lengths and angle come from the metric, not from PLANE_COORDS.
void PLOT_RECCELL_GRID(const Vector3& u1, const Vector3& u2, float dmin)
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.MAIN_PICTURE, false, [&] {
        const LTMD::Matrix<float> g = Metric_Of_Cell_1();
        const float l1 = LTMD_Numerics::Metric_Length_Real(u1, g), l2 = LTMD_Numerics::Metric_Length_Real(u2, g);
        // A degenerate basis or d-min draws no grid (no count of lines follows from it).
        if (!(l1 > 0.0f) || !(l2 > 0.0f) || !(dmin > 0.0f)) return;
        constexpr int max_lines = 500;  // a d-min far below the cell keeps the grid bounded
        // The number of cells that reach 1/dmin along each vector, plus one: a length of 0.1 and a
        // dmin of 1 give 10 + 1 = 11, so j runs from -11 to 11.
        const int nu = std::min(Pen::Nint(1.0 / (double(dmin) * l1)) + 1, max_lines);
        const int nv = std::min(Pen::Nint(1.0 / (double(dmin) * l2)) + 1, max_lines);
        double cosphi = LTMD_Numerics::Metric_Dot_Real(u1, u2, g) / (double(l1) * l2);
        double cos2 = cosphi * cosphi;
        // Rounding can lift the squared cosine of nearly parallel vectors just above 1, and the
        // root of a negative number would give no valid coordinates.
        if (cos2 > 1.0) cos2 = 1.0;
        const double sinphi = std::sqrt(1.0 - cos2);
        const double s = state.SCALE_FACTOR;
        const double e1x = l1, e1y = 0.0, e2x = l2 * cosphi, e2y = l2 * sinphi;
        for (int j = -nu; j <= nu; ++j)
            for (int k = -nv; k <= nv; ++k) {
                const double px = j * e1x + k * e2x, py = j * e1y + k * e2y;
                // Only the two segments that start at the origin are blue, which marks the origin
                // and the directions of u1 and u2.
                Pen::Colour(j == 0 && k == 0 ? RGB(0, 0, 255) : state.GRID_COLOUR);
                // Each node draws the segment to its next neighbour in both directions, so no
                // segment is drawn twice. The tests on nu and nv stop the lines at the outermost
                // nodes.
                if (j < nu) Pen::Line(px * s, py * s, (px + e1x) * s, (py + e1y) * s);
                if (k < nv) Pen::Line(px * s, py * s, (px + e2x) * s, (py + e2y) * s);
            }
    });
}

void PLOT_RECHKL_PLANE()
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.MAIN_PICTURE, false, [&state] {
        Pen::Colour(state.HKL_COLOUR);
        Pen::Solid(true);
        const double s = state.SCALE_FACTOR;
        const std::size_t n = Plane_Count();
        // Reflections that the space group forbids are left out here; PLOT_RECHKLABS_PLANE draws
        // them with the same test, so a point does not appear in both layers.
        for (std::size_t i = 0; i < n; ++i)
            if (!LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection(Shown_Indices(i), state.SPACE_GROUP))
                // A tenth of a plot unit is below a pixel: the dot gets the smallest visible size.
                Pen::Circle(state.PLANE_COORDS[i][0] * s, state.PLANE_COORDS[i][1] * s, 0.1, 1.5);
        // Filling is switched off again because the absences and the resolution circles are drawn
        // without setting it themselves.
        Pen::Solid(false);
        Pen::Colour(RGB(0, 0, 255));
        Pen::Marker(0.0, 0.0);
    });
}

void PLOT_RECHKLABS_PLANE()
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.MAIN_PICTURE, false, [&state] {
        Pen::Colour(state.ABSENCE_COLOUR);
        // The factors make 0.15 of SPOT_RADIUS, scaled to pixels: a SPOT_RADIUS of 0.04 at a scale
        // of 270 gives 1.62.
        const double s = state.SCALE_FACTOR, radius = 0.5 * state.SPOT_RADIUS * 0.3 * s;
        const std::size_t n = Plane_Count();
        for (std::size_t i = 0; i < n; ++i)
            if (state.HKL_PLANE.Ref[i].Stl >= state.DMIN &&
                LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection(Shown_Indices(i), state.SPACE_GROUP))
                Pen::Circle(state.PLANE_COORDS[i][0] * s, state.PLANE_COORDS[i][1] * s, radius);
    });
}

// Draws each circle through a reflection of the plane: the one whose Stl is closest to the wanted
// d gives the radius. The circle is therefore only as exact as the nearest record in the list.
void PLOT_RESOLUTION_CIRCLES()
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.MAIN_PICTURE, false, [&state] {
        const std::size_t n = Plane_Count();
        const int circles = std::clamp(state.N_RES_CIRCLES, 0, Max_Res_Circles);
        for (int c = 0; c < circles; ++c) {
            const float d = state.RES_CIRCLES[std::size_t(c)].d;
            // Written as a negated test so that a d that is not a number is skipped as well.
            if (!(d >= state.DMIN)) continue;
            Pen::Colour(state.RES_CIRCLES[std::size_t(c)].colour);
            float best = 10000.0f;
            std::size_t choice = n;
            for (std::size_t j = 0; j < n; ++j) {
                const float diff = std::fabs(state.HKL_PLANE.Ref[j].Stl - d);
                // The first record within 0.001 ends the search; otherwise the closest wins. For d
                // = 2.0 and Stl values 2.3, 2.05 and 1.9 the differences are 0.3, 0.05 and 0.1, so
                // the second is taken. On a tie the earlier record stays.
                if (diff <= 0.001f) {
                    choice = j;
                    break;
                }
                if (diff < best) {
                    best = diff;
                    choice = j;
                }
            }
            if (choice == n) continue;  // an empty plane list gives no radius
            const Vector3& p = state.PLANE_COORDS[choice];
            const double radius = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
            Pen::Circle(0.0, 0.0, radius * state.SCALE_FACTOR);
        }
    });
}

// Grades the input's reflections into 18 steps of size and colour and draws those that lie on the
// plane shown. An unknown kind or an empty list returns before anything is drawn or stored.
void PLOT_INTENSITY_CIRCLES(int intensity_kind)
{
    Halbus_State& state = Shared_State();
    // The input's list: the file's reflections, or without a file the list generated from the
    // structure, whose calculated intensities the 3D view grades as well.
    Hkl_Set_Type& input = Input_Reflections();
    const std::size_t n_obs = std::min(std::size_t(std::max(input.NRef, 0)), input.Ref.size());
    if (n_obs == 0 || intensity_kind < 0 || intensity_kind > 2) return;
    Pen::On_Picture(state.MAIN_PICTURE, false, [&] {
        // The quantity: I_Obs, I_Calc or the difference, which is stored in the record's first
        // trailing value and read from there.
        auto quantity = [&](const LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type& r) {
            return intensity_kind == 0 ? r.F_Obs : intensity_kind == 1 ? r.F_Calc : r.Extra_2;
        };
        // The differences must all be stored before the range is taken, because quantity reads
        // Extra_2 for kind 2. This overwrites what Extra_2 held in the input list.
        if (intensity_kind == 2)
            for (std::size_t o = 0; o < n_obs; ++o) input.Ref[o].Extra_2 = input.Ref[o].F_Obs - input.Ref[o].F_Calc;
        // The range covers the whole input, not just this layer, so a size or colour means the
        // same intensity on every layer.
        float qmin = std::numeric_limits<float>::max(), qmax = -qmin;
        for (std::size_t o = 0; o < n_obs; ++o) {
            qmin = std::min(qmin, quantity(input.Ref[o]));
            qmax = std::max(qmax, quantity(input.Ref[o]));
        }
        const double step = std::fabs(double(qmax) - qmin) / 18.0;
        const double s = state.SCALE_FACTOR, l = state.SPOT_RADIUS;
        Pen::Solid(true);
        const std::size_t n = Plane_Count();
        const int view = state.VIEW_DIRECTION;
        if (view < 1 || view > 4) return;
        // A reflection is drawn at the plane points of its indices: in views 1 to 3 the two
        // indices of the plane (the third is the layer's), in view 4 all three. The plane points
        // are sorted by those indices once, so that a generated list of 1e5 reflections is matched
        // by search, not against every point.
        const auto key = [view](LTMD::Vec3<int> h) {
            // The index along the view is set to 0 on both sides of the comparison, since the
            // plane records need not carry the layer's value there.
            if (view <= 3) h[std::size_t(view - 1)] = 0;
            return h;
        };
        std::vector<std::pair<LTMD::Vec3<int>, std::size_t>> points(n);
        // The position is kept beside the key, so the sorted list still leads back to
        // PLANE_COORDS.
        for (std::size_t i = 0; i < n; ++i) points[i] = {key(state.HKL_PLANE.Ref[i].Hkl), i};
        std::sort(points.begin(), points.end());
        for (std::size_t o = 0; o < n_obs; ++o) {
            const auto& obs = input.Ref[o];
            const LTMD::Vec3<int>& ho = obs.Hkl;
            if (view <= 3 && ho[std::size_t(view - 1)] != state.LAYER[std::size_t(view - 1)]) continue;
            int bin = 1;
            // With a range of 0 to 180 the step is 10, and an intensity of 87 falls in bin 9.
            // Values under half a step round to 0 and are lifted to bin 1; when all intensities
            // are equal the step is 0 and all get bin 1.
            if (step > 0.0) bin = std::clamp(Pen::Nint((quantity(obs) - qmin) / step), 1, 18);
            // The factor is 1/18, so bin 18 has a radius of half SPOT_RADIUS and bin 9 a quarter,
            // both times the scale.
            const double radius = 0.5 * l * bin * 0.055555556 * s;
            const LTMD::Vec3<int> wanted = key(ho);
            // Position 0 is the lowest possible, so the search lands on the first plane point with
            // these indices; the loop then visits all points that share them.
            for (auto p = std::lower_bound(points.begin(), points.end(), std::make_pair(wanted, std::size_t(0)));
                 p != points.end() && p->first == wanted; ++p) {
                Pen::Colour(state.INTENSITY_COLOURS[std::size_t(bin - 1)]);
                Pen::Circle(state.PLANE_COORDS[p->second][0] * s, state.PLANE_COORDS[p->second][1] * s, radius);
            }
        }
        Pen::Solid(false);
    });
}

void PLOT_SYSTEM()
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.MAIN_PICTURE, false, [&state] {
        // Tested before the overlay is made, so an unsupported view leaves units and font
        // untouched.
        if (state.VIEW_DIRECTION < 1 || state.VIEW_DIRECTION > 4) return;
        Overlay_Units overlay;
        Pen::Colour(RGB(255, 255, 255));
        Pen::Align(Graphics::Align_H::Left);
        Pen::Set_Font({101, 3, 0.02});
        static constexpr const char* labels[3][2] = {{"b*", "c*"}, {"c*", "a*"}, {"a*", "b*"}};
        // The axes follow in cyclic order: view 2 puts c* along x and a* as the second direction.
        // These tables and the labels above must be changed together.
        static constexpr int first_axis[3] = {1, 2, 0}, second_axis[3] = {2, 0, 1};
        std::array<float, 3> a1{}, a2{};
        std::string label1, label2;
        if (state.VIEW_DIRECTION <= 3) {
            const std::size_t v = std::size_t(state.VIEW_DIRECTION - 1);
            a1[std::size_t(first_axis[v])] = 1.0f;
            a2[std::size_t(second_axis[v])] = 1.0f;
            label1.assign(labels[v][0]);
            label2.assign(labels[v][1]);
        } else {
            for (std::size_t i = 0; i < 3; ++i) {
                a1[i] = float(state.ZONE_PLANE.Plane_Vector_1[i]);
                a2[i] = float(state.ZONE_PLANE.Plane_Vector_2[i]);
            }
            label1 = std::string(Trim_Right(Index_Fields(state.ZONE_PLANE.Plane_Vector_1)));
            label2 = std::string(Trim_Right(Index_Fields(state.ZONE_PLANE.Plane_Vector_2)));
        }
        const LTMD::Matrix<float> g = Metric_Of_Cell_1();
        const double l1 = LTMD_Numerics::Metric_Length_Real(a1, g), l2 = LTMD_Numerics::Metric_Length_Real(a2, g);
        // A vector of zero length has no angle; the cosine is then taken as 0 and the arrows stand
        // at right angles.
        double cosphi = l1 > 0.0 && l2 > 0.0 ? LTMD_Numerics::Metric_Dot_Real(a1, a2, g) / (l1 * l2) : 0.0;
        cosphi = std::clamp(cosphi, -1.0, 1.0);
        const double sinphi = std::sqrt(1.0 - cosphi * cosphi);
        Pen::Arrow(0.02, 0.02, 0.08, 0.02, 0.015);
        Pen::Text(0.09, 0.02, label1);
        // The arrows show directions only, their drawn lengths do not follow the cell. For 60
        // degrees the tip is at 0.02 + 0.04 = 0.06 across and 0.02 + 0.069 = 0.089 up.
        const double ex = 0.02 + 0.08 * cosphi, ey = 0.02 + 0.08 * sinphi;
        Pen::Arrow(0.02, 0.02, ex, ey, 0.015);
        // The labels of view 4 are trimmed on the right only, and they start at the arrow's tip
        // without the extra gap of 0.01.
        Pen::Text(state.VIEW_DIRECTION == 4 ? ex : ex + 0.01, ey, label2);
    });
}

// Writes the text so that it ends at 0.95 of the width, near the top. The overlay's destructor
// brings the pixel units back for whatever is drawn next.
void WRITE_INFO_INPLOT(const std::string& text)
{
    Pen::On_Picture(Shared_State().MAIN_PICTURE, false, [&] {
        Overlay_Units overlay;
        Pen::Align(Graphics::Align_H::Right);
        Pen::Set_Font({101, 1, 0.03});
        Pen::Colour(RGB(255, 255, 0));
        Pen::Text(0.95, 0.95, std::string(Trim_Right(text)));
    });
}

}  // namespace Halbus
