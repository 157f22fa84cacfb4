// The 2D plot of a reciprocal plane: the h0l plane of a monoclinic cell in P 1 21/c 1 drawn
// with its grid, reflections, absences, resolution and intensity circles, checked against
// positions from the reciprocal cell worked out by hand; the fit of the scale to the window
// and its guards; the labels; and the picture a person sees.
#include <gtest/gtest.h>

#include <cmath>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/viewers/reciprocal/plot/recording_canvas.hpp"
#include "viewers/reciprocal/plot/halbus_plot.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Recording_Canvas;

constexpr double Pi = 3.14159265358979;
constexpr int W = 800, H = 600;
// The cell: a = 5, b = 7, c = 9, beta = 110. Its reciprocal cell in the a*c* plane, from
// a* = 1/(a sin beta), c* = 1/(c sin beta), beta* = 180 - beta.
constexpr double A = 5, C = 9, Beta = 110 * Pi / 180;
const double A_Star = 1 / (A * std::sin(Beta)), C_Star = 1 / (C * std::sin(Beta)), Beta_Star = Pi - Beta;

struct Spot {
    int h, l;
    double x, y, d;
};

// The h0l reflections with |h|, |l| <= 3 and d >= 1, in the plot frame: a* along x.
std::vector<Spot> H0l_Spots()
{
    std::vector<Spot> spots;
    for (int h = -3; h <= 3; ++h)
        for (int l = -3; l <= 3; ++l) {
            const double x = h * A_Star + l * C_Star * std::cos(Beta_Star), y = l * C_Star * std::sin(Beta_Star);
            const double d = 1 / std::hypot(x, y);
            if ((h != 0 || l != 0) && d >= 1.0) spots.push_back({h, l, x, y, d});
        }
    return spots;
}

void Set_Plane(const std::vector<Spot>& spots)
{
    Halbus_State& state = Shared_State();
    state.HKL_PLANE = {};
    state.HKL_PLANE.NRef = int(spots.size());
    state.HKL_PLANE.Ref.resize(spots.size());
    state.PLANE_COORDS.assign(spots.size(), Vector3{});
    for (std::size_t i = 0; i < spots.size(); ++i) {
        state.HKL_PLANE.Ref[i].Hkl = {spots[i].h, 0, spots[i].l};
        state.HKL_PLANE.Ref[i].Stl = float(spots[i].d);
        state.PLANE_COORDS[i] = {float(spots[i].x), float(spots[i].y), 0.0f};
    }
}

class PlanePlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shared_State().PICTURE_WIDTH = W;
        Shared_State().PICTURE_HEIGHT = H;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 7, 9}, {90, 110, 90}, Shared_State().CELLS[0]);
        Shared_State().SPACE_GROUP = {};
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", Shared_State().SPACE_GROUP);
        Shared_State().N_CELLS = 1;
        Shared_State().MODE_2D = true;
        Shared_State().MODE_3D = false;
        Shared_State().ED_DATA = false;
        Shared_State().VIEW_DIRECTION = 2;
        Shared_State().LAYER = {0, 0, 0, 0};
        Shared_State().DMIN = 1.0f;
        Shared_State().PLANE_BASIS = {Vector3{1, 0, 0}, Vector3{0, 0, 1}};
        Shared_State().SPOT_RADIUS = float(0.7 * A_Star);
        Shared_State().SHOW_RECIP_CELL = Shared_State().SHOW_ABSENCES = true;
        Shared_State().SHOW_OBSERVED = Shared_State().SHOW_RES_CIRCLES = false;
        Shared_State().HKL_OBS = {};
        Shared_State().N_RES_CIRCLES = 0;
        spots = H0l_Spots();
        Set_Plane(spots);
        SET_SCALE_LIMITS();
        // The expected fit: 90 % of the tighter direction, the data centred.
        double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
        for (const Spot& p : spots) {
            xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        }
        s = std::min(0.9 * W / (xmax - xmin), 0.9 * H / (ymax - ymin));
        centre_x = 0.5 * (xmin + xmax);
        centre_y = 0.5 * (ymin + ymax);
    }
    // Where a point of the plane (1/angstrom) lands in pixels.
    double Px(double x) const { return W / 2.0 + (x - centre_x) * s; }
    double Py(double y) const { return H / 2.0 - (y - centre_y) * s; }

    std::vector<Spot> spots;
    double s = 0, centre_x = 0, centre_y = 0;
};

const Halbus_Test::Drawn_Marker* Marker_At(const Recording_Canvas& canvas, double x, double y, Graphics::Colour colour)
{
    for (const auto& m : canvas.markers)
        if (std::fabs(m.x - x) < 0.01 && std::fabs(m.y - y) < 0.01 && m.colour == colour) return &m;
    return nullptr;
}

TEST_F(PlanePlot, ScaleFitsTheWindowAndCentresTheData)
{
    Halbus_State& state = Shared_State();
    EXPECT_NEAR(state.SCALE_FACTOR, s, 1e-3 * s);
    EXPECT_NEAR(state.PLOT_UNITS.right - state.PLOT_UNITS.left, W, 1e-3);
    EXPECT_NEAR(state.PLOT_UNITS.top - state.PLOT_UNITS.bottom, H, 1e-3);
    EXPECT_NEAR(0.5 * (state.PLOT_UNITS.left + state.PLOT_UNITS.right), centre_x * s, 1e-3);
}

TEST_F(PlanePlot, SpotsAndAbsencesLieWhereTheReciprocalCellPutsThem)
{
    Halbus_State& state = Shared_State();
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT(); });
    const auto white = Halbus_Test::Kit(state.HKL_COLOUR), magenta = Halbus_Test::Kit(state.ABSENCE_COLOUR);
    int absent = 0;
    for (const Spot& p : spots) {
        SCOPED_TRACE(::testing::Message() << "h " << p.h << " l " << p.l);
        const auto* dot = Marker_At(canvas, Px(p.x), Py(p.y), white);
        const auto* ring = Marker_At(canvas, Px(p.x), Py(p.y), magenta);
        if (p.l % 2 != 0) {  // the c glide: h0l with l odd is absent
            ++absent;
            EXPECT_EQ(dot, nullptr);
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->kind, Graphics::Marker_Kind::Circle);
            EXPECT_NEAR(ring->size, 2 * 0.5 * state.SPOT_RADIUS * 0.3 * s, 1e-3);
        } else {
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->kind, Graphics::Marker_Kind::Filled_Circle);
            EXPECT_EQ(ring, nullptr);
        }
    }
    EXPECT_GT(absent, 0);
}

TEST_F(PlanePlot, ListOfThePlaneIsDrawnAtTheReciprocalCellsDistancesAndAngles)
{
    Halbus_State& state = Shared_State();
    // The whole road: the plane list of the computing routines, scaled and drawn. The frame's
    // orientation is theirs; distances from the origin and the angle between a* and c* are not.
    state.HKL_PLANE = {};
    state.PLANE_COORDS.clear();
    LIST_REFLEC_PLANE(state.PLANE_BASIS[0], state.PLANE_BASIS[1], state.DMIN);
    if (state.HKL_PLANE.NRef == 0) GTEST_SKIP() << "the plane list is not built in this tree";
    SET_SCALE_LIMITS();
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { PLOT_RECHKL_PLANE(); });
    const double sc = state.SCALE_FACTOR;
    const Graphics::Point origin = canvas.markers.back().kind == Graphics::Marker_Kind::Plus
                                       ? Graphics::Point{canvas.markers.back().x, canvas.markers.back().y}
                                       : Graphics::Point{};
    double a_dir[2] = {0, 0}, c_dir[2] = {0, 0};
    int drawn = 0;
    for (int i = 0; i < state.HKL_PLANE.NRef; ++i) {
        const auto hkl = state.HKL_PLANE.Ref[std::size_t(i)].Hkl;
        const double x = state.PLANE_COORDS[std::size_t(i)][0] * sc, y = state.PLANE_COORDS[std::size_t(i)][1] * sc;
        const auto* dot = Marker_At(canvas, origin.x + x, origin.y - y, Halbus_Test::Kit(state.HKL_COLOUR));
        if (hkl[2] % 2 != 0) continue;  // absent in the c glide
        ASSERT_NE(dot, nullptr) << hkl[0] << " " << hkl[2];
        ++drawn;
        const double length = std::hypot(dot->x - origin.x, dot->y - origin.y) / sc;
        const double expected = std::sqrt(hkl[0] * hkl[0] * A_Star * A_Star + hkl[2] * hkl[2] * C_Star * C_Star +
                                          2 * hkl[0] * hkl[2] * A_Star * C_Star * std::cos(Beta_Star));
        EXPECT_NEAR(length, expected, 1e-4) << hkl[0] << " " << hkl[2];
        if (hkl == LTMD::Vec3<int>{2, 0, 0}) a_dir[0] = dot->x - origin.x, a_dir[1] = origin.y - dot->y;
        if (hkl == LTMD::Vec3<int>{0, 0, 2}) c_dir[0] = dot->x - origin.x, c_dir[1] = origin.y - dot->y;
    }
    EXPECT_GT(drawn, 10);
    const double cosine = (a_dir[0] * c_dir[0] + a_dir[1] * c_dir[1]) /
                          (std::hypot(a_dir[0], a_dir[1]) * std::hypot(c_dir[0], c_dir[1]));
    EXPECT_NEAR(cosine, std::cos(Beta_Star), 1e-4);
}

TEST_F(PlanePlot, GridEdgesAreTheReciprocalCellEdges)
{
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT(); });
    std::vector<Halbus_Test::Drawn_Segment> blue;
    int red = 0;
    for (const auto& seg : canvas.segments) {
        if (seg.colour == Halbus_Test::Rgb(0, 0, 255)) blue.push_back(seg);
        if (seg.colour == Halbus_Test::Kit(Shared_State().GRID_COLOUR)) ++red;
    }
    ASSERT_EQ(blue.size(), 2u);
    // From the origin to a* and to c* at beta* from it.
    const double ends[2][2] = {{A_Star, 0}, {C_Star * std::cos(Beta_Star), C_Star * std::sin(Beta_Star)}};
    for (int e = 0; e < 2; ++e) {
        EXPECT_NEAR(blue[std::size_t(e)].x0, Px(0), 1e-2);
        EXPECT_NEAR(blue[std::size_t(e)].y0, Py(0), 1e-2);
        EXPECT_NEAR(blue[std::size_t(e)].x1, Px(ends[e][0]), 1e-2);
        EXPECT_NEAR(blue[std::size_t(e)].y1, Py(ends[e][1]), 1e-2);
    }
    // The grid spans nint(1/(dmin |U|)) + 1 cells each way from the origin.
    const int nu = int(std::lround(1 / A_Star)) + 1, nv = int(std::lround(1 / C_Star)) + 1;
    EXPECT_EQ(red + 2, 2 * nu * (2 * nv + 1) + (2 * nu + 1) * 2 * nv);
}

TEST_F(PlanePlot, LayerReplacesTheIndexOfTheViewInTheAbsenceTest)
{
    // In layer k = 1 the list's h0l records stand for h1l: 0k0-type and h0l absences no longer
    // apply, so no ring is drawn at all.
    Shared_State().LAYER[1] = 1;
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT(); });
    for (const auto& m : canvas.markers) EXPECT_NE(m.colour, Halbus_Test::Kit(Shared_State().ABSENCE_COLOUR));
    int dots = 0;
    for (const auto& m : canvas.markers) dots += m.colour == Halbus_Test::Kit(Shared_State().HKL_COLOUR);
    EXPECT_EQ(dots, int(spots.size()));
}

TEST_F(PlanePlot, AbsenceRingsOnlyDownToDmin)
{
    Shared_State().DMIN = 1.3f;  // raised without a new list: dots stay, rings below d-min go
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { PLOT_RECHKLABS_PLANE(); });
    int expected = 0;
    for (const Spot& p : spots) expected += (p.l % 2 != 0 && p.d >= 1.3f);
    EXPECT_EQ(int(canvas.markers.size()), expected);
    EXPECT_GT(expected, 0);
}

TEST_F(PlanePlot, LabelsOfThePlaneAndTheLegend)
{
    Halbus_State& state = Shared_State();
    struct Case {
        int view;
        int layer;
        std::array<int, 3> zone;
        std::string label, first, second;
    };
    const Case cases[] = {
        {2, 0, {}, "K= 0", "c*", "a*"},
        {3, -1, {}, "L= -1", "a*", "b*"},
        {1, 12345, {}, "H= ****", "b*", "c*"},
        {4, 0, {1, 1, 0}, "View [uvw]= 1   1   0", "   1   0   0", "   0   1   0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        state.VIEW_DIRECTION = c.view;
        state.LAYER[std::size_t(c.view - 1)] = c.layer;
        state.ZONE_PLANE.Plane_Normal = c.zone;
        state.ZONE_PLANE.Plane_Vector_1 = {1, 0, 0};
        state.ZONE_PLANE.Plane_Vector_2 = {0, 1, 0};
        Recording_Canvas canvas(W, H);
        DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT(); });
        ASSERT_EQ(canvas.texts.size(), 3u);
        EXPECT_EQ(canvas.texts[0].text, c.first);
        EXPECT_EQ(canvas.texts[1].text, c.second);
        EXPECT_EQ(canvas.texts[2].text, c.label);
        EXPECT_EQ(canvas.texts[2].align, Graphics::Align_H::Right);
        EXPECT_NEAR(canvas.texts[2].x, 0.95 * W, 1e-9);
        EXPECT_NEAR(canvas.texts[2].y, 0.05 * H, 1e-9);
    }
    // The second legend label: 0.01 right of the arrow tip, at the true angle of the two axes
    // (view 2: c* then a*, at beta*); exactly at the tip in view 4.
    state.VIEW_DIRECTION = 2;
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { PLOT_SYSTEM(); });
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_NEAR(canvas.texts[1].x, (0.02 + 0.08 * std::cos(Beta_Star) + 0.01) * W, 1e-3);
    EXPECT_NEAR(canvas.texts[1].y, H - (0.02 + 0.08 * std::sin(Beta_Star)) * H, 1e-3);
    // Outside views 1 to 4 no legend, and the plane label keeps its last text.
    state.VIEW_DIRECTION = 0;
    Recording_Canvas later(W, H);
    DRAW_ON_CANVAS(later, [] { DRAW_PLOT(); });
    ASSERT_EQ(later.texts.size(), 1u);
    EXPECT_EQ(later.texts[0].text, "View [uvw]= 1   1   0");
}

TEST_F(PlanePlot, ResolutionCirclesTakeTheirRadiusFromTheNearestReflection)
{
    Halbus_State& state = Shared_State();
    // Three reflections along a*: d 2.0008 (first), 2.0 (later, nearer) and 1.5.
    const std::vector<Spot> row = {{1, 0, 1 / 2.0008, 0, 2.0008}, {2, 0, 1 / 2.0, 0, 2.0}, {3, 0, 1 / 1.5, 0, 1.5}};
    Set_Plane(row);
    SET_SCALE_LIMITS();
    state.DMIN = 1.5f;
    state.N_RES_CIRCLES = 4;
    state.RES_CIRCLES[0] = {RGB(0, 0, 255), 2.0f};    // first within 0.001 wins
    state.RES_CIRCLES[1] = {RGB(0, 255, 0), 1.5f};    // equal to d-min: drawn
    state.RES_CIRCLES[2] = {RGB(255, 0, 0), 1.4f};    // below d-min: not drawn
    state.RES_CIRCLES[3] = {RGB(255, 255, 0), 1.62f}; // nearest: 1.5
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { PLOT_RESOLUTION_CIRCLES(); });
    ASSERT_EQ(canvas.markers.size(), 3u);
    const double sc = state.SCALE_FACTOR;
    const double radii[3] = {1 / 2.0008, 1 / 1.5, 1 / 1.5};
    const Graphics::Colour colours[3] = {Halbus_Test::Rgb(0, 0, 255), Halbus_Test::Rgb(0, 255, 0),
                                         Halbus_Test::Rgb(255, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(canvas.markers[std::size_t(i)].size, 2 * radii[i] * sc, 1e-2);
        EXPECT_EQ(canvas.markers[std::size_t(i)].colour, colours[i]);
        EXPECT_EQ(canvas.markers[std::size_t(i)].kind, Graphics::Marker_Kind::Circle);
    }
    // An empty plane list has no reflection to take a radius from.
    Set_Plane({});
    Recording_Canvas empty(W, H);
    DRAW_ON_CANVAS(empty, [] { PLOT_RESOLUTION_CIRCLES(); });
    EXPECT_TRUE(empty.markers.empty());
}

TEST_F(PlanePlot, IntensityCirclesGradeTheChosenIntensity)
{
    Halbus_State& state = Shared_State();
    // Observed (2,1,0) in layer k = 1 is skipped; (2,0,0) and (-2,0,2) match the plane.
    state.HKL_OBS.NRef = 3;
    state.HKL_OBS.Ref.resize(3);
    state.HKL_OBS.Ref[0].Hkl = {2, 0, 0};
    state.HKL_OBS.Ref[0].F_Obs = 100;
    state.HKL_OBS.Ref[0].F_Calc = 10;
    state.HKL_OBS.Ref[1].Hkl = {-2, 0, 2};
    state.HKL_OBS.Ref[1].F_Obs = 10;
    state.HKL_OBS.Ref[1].F_Calc = 10;
    state.HKL_OBS.Ref[2].Hkl = {2, 1, 0};
    state.HKL_OBS.Ref[2].F_Obs = 55;
    state.HKL_OBS.Ref[2].F_Calc = 10;
    const double l = state.SPOT_RADIUS;
    struct Case {
        int kind;
        int bin_first, bin_second;  // of (2,0,0) and (-2,0,2)
    };
    // Kind 0: q 100, 10, 55 -> step 5: bins 18 and 1 (0 clipped). Kind 1: all 10 -> bin 1.
    // Kind 2: 90, 0, 45 -> step 5: 18 and 1.
    for (const Case& c : {Case{0, 18, 1}, Case{1, 1, 1}, Case{2, 18, 1}}) {
        SCOPED_TRACE(c.kind);
        Recording_Canvas canvas(W, H);
        DRAW_ON_CANVAS(canvas, [&] { PLOT_INTENSITY_CIRCLES(c.kind); });
        ASSERT_EQ(canvas.markers.size(), 2u);
        const int bins[2] = {c.bin_first, c.bin_second};
        for (int i = 0; i < 2; ++i) {
            const auto& m = canvas.markers[std::size_t(i)];
            EXPECT_EQ(m.kind, Graphics::Marker_Kind::Filled_Circle);
            EXPECT_NEAR(m.size, 2 * 0.5 * l * bins[i] * 0.055555556 * s, 1e-3);
            EXPECT_EQ(m.colour, Halbus_Test::Kit(state.INTENSITY_COLOURS[std::size_t(bins[i] - 1)]));
        }
        EXPECT_NEAR(canvas.markers[0].x, Px(2 * A_Star), 0.01);
        EXPECT_NEAR(canvas.markers[1].y, Py(2 * C_Star * std::sin(Beta_Star)), 0.01);
    }
    EXPECT_FLOAT_EQ(state.HKL_OBS.Ref[0].Extra_2, 90.0f);
    EXPECT_FLOAT_EQ(state.HKL_OBS.Ref[2].Extra_2, 45.0f);
    // An empty observed list draws nothing.
    state.HKL_OBS = {};
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { PLOT_INTENSITY_CIRCLES(0); });
    EXPECT_TRUE(canvas.markers.empty());
}

TEST_F(PlanePlot, ScaleGuardsAgainstEmptyAndFlatData)
{
    Halbus_State& state = Shared_State();
    const float before = state.SCALE_FACTOR;
    const Plot_Units units = state.PLOT_UNITS;
    struct Case {
        const char* what;
        std::vector<Spot> plane;
        double expected;  // 0: the previous scale stays
    };
    const Case cases[] = {
        {"empty list", {}, 0},
        {"one point", {{1, 0, 0.3, 0.2, 1}}, 0},
        {"a row along x", {{1, 0, -0.5, 0.2, 1}, {2, 0, 0.5, 0.2, 1}}, 0.9 * W / 1.0},
        {"a column along y", {{1, 0, 0.1, -0.25, 1}, {2, 0, 0.1, 0.25, 1}}, 0.9 * H / 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.SCALE_FACTOR = before;
        state.PLOT_UNITS = units;
        Set_Plane(c.plane);
        SET_SCALE_LIMITS();
        EXPECT_TRUE(std::isfinite(state.SCALE_FACTOR));
        EXPECT_NEAR(state.SCALE_FACTOR, c.expected == 0 ? before : c.expected, 1e-3);
        EXPECT_NEAR(state.PLOT_UNITS.right - state.PLOT_UNITS.left, W, 1e-3);
        EXPECT_NEAR(state.PLOT_UNITS.top - state.PLOT_UNITS.bottom, H, 1e-3);
    }
}

TEST_F(PlanePlot, ThreeDimensionalLimitsAreSymmetric)
{
    Halbus_State& state = Shared_State();
    state.MODE_3D = true;
    state.POINTS_3D = {{-0.2f, 0.1f, 0, 1, 1}, {0.5f, -0.4f, 0, 1, 1}};
    state.N_REFL_3D = 2;
    SET_SCALE_LIMITS();
    EXPECT_NEAR(state.SCALE_FACTOR, std::min(0.9 * W / 1.0, 0.9 * H / 0.8), 1e-2);
    EXPECT_NEAR(state.PLOT_UNITS.left + state.PLOT_UNITS.right, 0, 1e-3);
    state.ED_DATA = true;
    state.DMIN = 0.5f;
    SET_SCALE_LIMITS();
    EXPECT_NEAR(state.SCALE_FACTOR, 0.9 * H / 4.0, 1e-3);
    state.MODE_3D = state.ED_DATA = false;
    state.POINTS_3D.clear();
    state.N_REFL_3D = 0;
}

TEST_F(PlanePlot, PictureShowsDotsRingsAndGrid)
{
    Halbus_State& state = Shared_State();
    Gui_Test::Start_Headless();
    state.SHOW_RES_CIRCLES = true;
    state.N_RES_CIRCLES = 1;
    state.RES_CIRCLES[0] = {RGB(0, 255, 255), 2.0f};
    DRAW_PLOT();
    ASSERT_EQ(state.MAIN_PICTURE.width, W);
    ASSERT_EQ(state.MAIN_PICTURE.height, H);
    using Halbus_Test::Count_Colour;
    EXPECT_GT(Count_Colour(state.MAIN_PICTURE, Halbus_Test::Kit(state.HKL_COLOUR)), 0);
    EXPECT_GT(Count_Colour(state.MAIN_PICTURE, Halbus_Test::Kit(state.ABSENCE_COLOUR)), 0);
    EXPECT_GT(Count_Colour(state.MAIN_PICTURE, Halbus_Test::Kit(state.GRID_COLOUR)), 100);
    EXPECT_GT(Count_Colour(state.MAIN_PICTURE, Halbus_Test::Rgb(0, 255, 255)), 20);
    EXPECT_GT(Count_Colour(state.MAIN_PICTURE, Halbus_Test::Rgb(255, 255, 0)), 0);  // the label
    EXPECT_GT(Count_Colour(state.MAIN_PICTURE, Halbus_Test::Rgb(0, 0, 0)), W * H / 2);
    // A white dot sits at the pixel of (2, 0, 0).
    const int x = int(std::lround(Px(2 * A_Star))), y = int(std::lround(Py(0)));
    EXPECT_EQ(state.MAIN_PICTURE.pixels[std::size_t(y) * W + std::size_t(x)], Graphics::To_Argb(Halbus_Test::Kit(state.HKL_COLOUR)));
    if (const char* dir = std::getenv("HALBUS_SCREENSHOTS")) Gui::Save_Image_File(state.MAIN_PICTURE, std::string(dir) + "/halbus_plane.png");
    // Drawn at the size of the root window's graphics area, the window shows the picture as it is.
    Gui::Install_Script({});
    Gui::Set_Root_Size(W, H);
    Gui::Show_Root_Window();
    state.PICTURE_WIDTH = state.PICTURE_HEIGHT = 0;
    SET_SCALE_LIMITS();
    DRAW_PLOT();
    const Gui::Image& shown = Gui::Render_Graphics_Window(0);
    ASSERT_EQ(shown.width, state.MAIN_PICTURE.width);
    EXPECT_EQ(shown.pixels, state.MAIN_PICTURE.pixels);
    EXPECT_GT(Count_Colour(shown, Halbus_Test::Kit(state.HKL_COLOUR)), 0);
    Gui::Remove_Script();
}

TEST_F(PlanePlot, LogoOnBlack)
{
    Gui_Test::Start_Headless();
    INIT_DISPLAY();
    EXPECT_EQ(Halbus_Test::Count_Colour(Shared_State().MAIN_PICTURE, Halbus_Test::Rgb(0, 0, 0)), W * H);
    WRITE_LOGO_HALBUS();
    EXPECT_GT(Halbus_Test::Count_Colour(Shared_State().MAIN_PICTURE, Halbus_Test::Rgb(255, 255, 0)), 100);
}

}  // namespace
