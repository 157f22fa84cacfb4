// The 3-D view of a zone of the detector map: the wireframe surface of the zone (vertex positions
// and cells against the map filled here), the zone's bounds, and the view's own loop driven
// through the scripted message source (turning, the wheel, the end of the loop with its window).
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "platform/gui/kit_windows.hpp"

#include "detector_test_support.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace Detector_Test {
namespace {

using Gui::Message_Kind;

// A map of nc columns and nr rows with z(i, j) given; its axes run 1..nc and 1..nr, or from
// first to last evenly when given.
void Fill_Map(int nc, int nr, const std::function<float(int, int)>& z, float first_1 = 1.0f, float last_1 = 0.0f,
              float first_2 = 1.0f, float last_2 = 0.0f) {
    auto& map = Detector_Part().Intensity_Map_2D;
    map = Intensity_Map_2D_Record{};
    if (last_1 < first_1) last_1 = static_cast<float>(nc);
    if (last_2 < first_2) last_2 = static_cast<float>(nr);
    for (int i = 1; i <= nc; ++i) map.Axis_1.push_back(first_1 + (last_1 - first_1) * (i - 1) / std::max(nc - 1, 1));
    for (int j = 1; j <= nr; ++j) map.Axis_2.push_back(first_2 + (last_2 - first_2) * (j - 1) / std::max(nr - 1, 1));
    map.Values.resize(static_cast<std::size_t>(nc) * nr);
    for (int j = 1; j <= nr; ++j)
        for (int i = 1; i <= nc; ++i) map.Values[static_cast<std::size_t>(j - 1) * nc + (i - 1)] = z(i, j);
    map.Point_Count = nc * nr;
    map.First_1 = first_1;
    map.Last_1 = last_1;
    map.First_2 = first_2;
    map.Last_2 = last_2;
}

void Set_Limits(float x0, float x1, float y0, float y1) {
    Shared_State().Plot_Xmin = x0;
    Shared_State().Plot_Xmax = x1;
    Shared_State().Plot_Ymin = y0;
    Shared_State().Plot_Ymax = y1;
}

Gui::Message Mouse(Message_Kind kind, int button, double x, double y, int window) {
    Gui::Message m = Message(kind, window, 0, button);
    m.x = x;
    m.y = y;
    return m;
}

class PlotterDetectorView3D : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        Detector_Part().Detector_Surface3D_Model = Gui::Mesh{};
        Detector_Part().Detector_Surface3D_View = Detector_Surface3D_View_Record{};
        // The mouse messages as the detector mode asks for them, whatever a test before this one
        // left (leaving the mode stops the moves).
        for (const Message_Kind kind : {Message_Kind::Mouse_Down, Message_Kind::Mouse_Move, Message_Kind::Mouse_Up})
            Gui::Set_Message_Kind_Enabled(kind, true);
    }
    void TearDown() override {
        if (Detector_Part().Detector_View_State.Window_3D > 0) Close_Detector_3D_Window();
        Detector_Part().Detector_View_State.Window_3D = -1;
        Gui::Set_Message_Kind_Enabled(Message_Kind::Mouse_Up, true);
        Detector_Fixture::TearDown();
    }
    // The 3-D window as the cursor read-out opens it: a plain child window 220 by 280.
    int Open_3D_Window() {
        return Detector_Part().Detector_View_State.Window_3D =
                   Gui::Create_Graphics_Window("", [](Gui::Image&) {}, Gui::Window_Place{0, 0, 220, 280});
    }
};

TEST_F(PlotterDetectorView3D, SurfaceOfAZoneHasAVertexPerPixelAndAQuadrilateralPerCell) {
    Fill_Map(6, 5, [](int i, int j) { return 10.0f * i + j; });
    Detector_Part().Detector_View_State.Detector_Columns = 6;
    Detector_Part().Detector_View_State.Detector_Rows = 5;
    // Columns nint(1.5) = 2 to nint(5.4) = 5, rows 1 (0.2 cut to 1) to nint(4.5) = 5.
    Set_Limits(1.5f, 5.4f, 0.2f, 4.5f);
    ASSERT_TRUE(Build_Detector_Surface3D());
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());

    const Gui::Mesh& mesh = Detector_Part().Detector_Surface3D_Model;
    ASSERT_EQ(mesh.objects.size(), 1u);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_DOUBLE_EQ(mesh.materials[0].diffuse.blue, 1.0);
    EXPECT_DOUBLE_EQ(mesh.materials[0].diffuse.red + mesh.materials[0].diffuse.green, 0.0);
    const Gui::Mesh_Object& surface = mesh.objects[0];

    // Row by row from row 1, column by column from column 2 within a row.
    std::vector<Gui::Vec3> expected;
    for (int j = 1; j <= 5; ++j)
        for (int i = 2; i <= 5; ++i) expected.push_back({double(i), double(j), 10.0 * i + j});
    ASSERT_EQ(surface.vertices.size(), expected.size());
    for (std::size_t v = 0; v < expected.size(); ++v) {
        SCOPED_TRACE(v);
        EXPECT_DOUBLE_EQ(surface.vertices[v].x, expected[v].x);
        EXPECT_DOUBLE_EQ(surface.vertices[v].y, expected[v].y);
        EXPECT_DOUBLE_EQ(surface.vertices[v].z, expected[v].z);
    }

    // Each facet goes round one cell: (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1); every cell
    // of the 4 by 5 grid once.
    ASSERT_EQ(surface.facets.size(), 3u * 4u);
    std::vector<int> cells_seen(12, 0);
    for (const Gui::Facet& facet : surface.facets) {
        ASSERT_EQ(facet.count, 4);
        EXPECT_EQ(facet.material, 0);
        EXPECT_DOUBLE_EQ(facet.edge.blue, 1.0);
        const Gui::Vec3 a = surface.vertices[facet.corner[0]];
        const int i = static_cast<int>(a.x), j = static_cast<int>(a.y);
        const std::array<std::pair<int, int>, 4> corners{{{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}};
        for (int k = 0; k < 4; ++k) {
            const Gui::Vec3 p = surface.vertices[facet.corner[k]];
            EXPECT_EQ(p.x, corners[k].first);
            EXPECT_EQ(p.y, corners[k].second);
            EXPECT_EQ(p.z, 10.0 * corners[k].first + corners[k].second);
        }
        ASSERT_TRUE(i >= 2 && i <= 4 && j >= 1 && j <= 4);
        ++cells_seen[static_cast<std::size_t>((j - 1) * 3 + (i - 2))];
    }
    EXPECT_EQ(cells_seen, std::vector<int>(12, 1));
}

TEST_F(PlotterDetectorView3D, ZoneIsCutToTheMapAndTooSmallAZoneIsRefused) {
    struct Zone_Case {
        const char* name;
        float x0, x1, y0, y1;
        int nx, ny;                  // detector pixels kept with the view
        int i1, i2, j1, j2;          // expected zone
        bool built;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Zone_Case> cases = {
        {"exactly 4 by 4", 3.0f, 6.0f, 7.0f, 10.0f, 30, 30, 3, 6, 7, 10, true},
        {"halves go up", 10.5f, 20.5f, 10.5f, 20.5f, 30, 30, 11, 21, 11, 21, true},
        {"limits outside the map", -40.0f, 99.0f, -3.0f, 31.4f, 30, 30, 1, 30, 1, 30, true},
        {"detector smaller than the map", 1.0f, 30.0f, 1.0f, 30.0f, 12, 8, 1, 12, 1, 8, true},
        {"detector larger than the map", 1.0f, 99.0f, 1.0f, 99.0f, 64, 64, 1, 30, 1, 30, true},
        {"3 columns", 3.0f, 5.0f, 1.0f, 10.0f, 30, 30, 3, 5, 1, 10, false},
        {"3 rows", 1.0f, 10.0f, 4.4f, 6.4f, 30, 30, 1, 10, 4, 6, false},
        {"limits reversed", 20.0f, 10.0f, 1.0f, 10.0f, 30, 30, 20, 10, 1, 10, false},
        {"no number", nan, 10.0f, 1.0f, 10.0f, 30, 30, 1, 10, 1, 10, true},
    };
    Fill_Map(30, 30, [](int i, int j) { return float(i * j); });
    for (const Zone_Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTMD_Messages::Recorded_Boxes.clear();
        Detector_Part().Detector_View_State.Detector_Columns = c.nx;
        Detector_Part().Detector_View_State.Detector_Rows = c.ny;
        Set_Limits(c.x0, c.x1, c.y0, c.y1);
        EXPECT_EQ(Build_Detector_Surface3D(), c.built);
        const auto& zone = Detector_Part().Detector_Surface3D_Zone;
        EXPECT_EQ(zone.First_Column, c.i1);
        EXPECT_EQ(zone.Last_Column, c.i2);
        EXPECT_EQ(zone.First_Row, c.j1);
        EXPECT_EQ(zone.Last_Row, c.j2);
        EXPECT_TRUE(std::isfinite(zone.Centre_X) && std::isfinite(zone.Centre_Y));
        if (c.built) {
            const int w = c.i2 - c.i1 + 1, h = c.j2 - c.j1 + 1;
            ASSERT_EQ(Detector_Part().Detector_Surface3D_Model.objects.size(), 1u);
            EXPECT_EQ(Detector_Part().Detector_Surface3D_Model.objects[0].vertices.size(), std::size_t(w * h));
            EXPECT_EQ(Detector_Part().Detector_Surface3D_Model.objects[0].facets.size(), std::size_t((w - 1) * (h - 1)));
            EXPECT_TRUE(Box_Texts().empty());
        } else {
            EXPECT_TRUE(Detector_Part().Detector_Surface3D_Model.objects.empty());
            EXPECT_EQ(Box_Texts(), std::vector<std::string>{"You need to increase the zone to PLOT"});
        }
    }
    // An empty map draws nothing and says why.
    Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
    LTMD_Messages::Recorded_Boxes.clear();
    Set_Limits(1.0f, 10.0f, 1.0f, 10.0f);
    EXPECT_FALSE(Build_Detector_Surface3D());
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"You need to increase the zone to PLOT"});
}

TEST_F(PlotterDetectorView3D, ReciprocalSpaceLimitsAreTakenInTheMapsOwnColumnsAndRows) {
    // h from -1 to 1 over 21 columns (step 0.1), k from 0 to 2 over 11 rows (step 0.2).
    Fill_Map(21, 11, [](int i, int j) { return float(i + 100 * j); }, -1.0f, 1.0f, 0.0f, 2.0f);
    Detector_Part().Detector_View_State.Space = true;
    Detector_Part().Detector_View_State.Detector_Columns = 4;  // the detector's pixels do not bound an r.l.u. map
    Detector_Part().Detector_View_State.Detector_Rows = 4;
    Set_Limits(-0.5f, 0.5f, 0.4f, 1.6f);
    ASSERT_TRUE(Build_Detector_Surface3D());
    // Column of h: 1 + (h + 1) / 0.1; row of k: 1 + k / 0.2.
    EXPECT_EQ(Detector_Part().Detector_Surface3D_Zone.First_Column, 6);
    EXPECT_EQ(Detector_Part().Detector_Surface3D_Zone.Last_Column, 16);
    EXPECT_EQ(Detector_Part().Detector_Surface3D_Zone.First_Row, 3);
    EXPECT_EQ(Detector_Part().Detector_Surface3D_Zone.Last_Row, 9);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_Surface3D_Zone.Centre_X, 11.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_Surface3D_Zone.Centre_Y, 6.0f);
    const Gui::Vec3 first = Detector_Part().Detector_Surface3D_Model.objects.at(0).vertices.at(0);
    EXPECT_DOUBLE_EQ(first.z, 6 + 100 * 3);
}

// What the eye does in the view's loop: the script given to one call, the map's largest value,
// and the eye expected when the loop ends (computed from the rotations' own formulas).
TEST_F(PlotterDetectorView3D, DraggingTurnsTheEyeAndTheWheelMovesItWithinItsBounds) {
    struct Loop_Case {
        const char* name;
        float largest;
        std::vector<Gui::Message> (*script)(int window);
        double eye_x, eye_y, eye_z;  // divided by the distance
        float distance;
    };
    // Right-handed turns: the third row of Ry(a) Rx(b) is (-sin a, cos a sin b, cos a cos b).
    auto row = [](double a_degrees, double b_degrees) {
        const double a = a_degrees * std::numbers::pi / 180, b = b_degrees * std::numbers::pi / 180;
        return std::array<double, 3>{-std::sin(a), std::cos(a) * std::sin(b), std::cos(a) * std::cos(b)};
    };
    const double f = 180.0 / 220.0;
    const auto across = row((100.0 - 210.0) * f, 0.0);
    const auto down = row(0.0, 55.0 * f);
    const auto both = row((100.0 - 133.0) * f, (77.0 - 100.0) * f);
    const auto two_steps = [&] {
        // Two moves of one drag: Ry(a1) Rx(b1) Ry(a2) Rx(b2), third row by hand.
        Gui::Matrix_4 m = Gui::Identity_Matrix();
        for (const auto& [a, b] : std::vector<std::pair<double, double>>{{-20 * f, 10 * f}, {-5 * f, -30 * f}}) {
            m = Gui::Multiply(m, Gui::Rotation_Matrix(2, a));
            m = Gui::Multiply(m, Gui::Rotation_Matrix(1, b));
        }
        return std::array<double, 3>{m[2], m[6], m[10]};
    }();
    using M = std::vector<Gui::Message>;
    const std::vector<Loop_Case> cases = {
        {"first view from above the origin", 4.0f, [](int w) { return M{Message(Message_Kind::Close_Request, w, 0, 0)}; },
         0, 0, 1, 12.0f},
        {"wheel away from 12 stops at 10", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 4, 5, 5, w), Mouse(Message_Kind::Mouse_Down, 4, 5, 5, w),
                      Mouse(Message_Kind::Mouse_Down, 4, 5, 5, w), Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         0, 0, 1, 10.0f},
        {"wheel towards from 3000 jumps to 500", 1000.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 5, 5, 5, w), Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         0, 0, 1, 500.0f},
        {"wheel towards then away", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 5, 0, 0, w), Mouse(Message_Kind::Mouse_Down, 5, 0, 0, w),
                      Mouse(Message_Kind::Mouse_Down, 4, 0, 0, w), Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         0, 0, 1, 17.0f},
        {"drag across half the width", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 1, 100, 100, w), Mouse(Message_Kind::Mouse_Move, 0, 210, 100, w),
                      Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         across[0], across[1], across[2], 12.0f},
        {"drag down", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 1, 0, 0, w), Mouse(Message_Kind::Mouse_Move, 0, 0, 55, w),
                      Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         down[0], down[1], down[2], 12.0f},
        {"drag both ways at once", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 1, 100, 100, w), Mouse(Message_Kind::Mouse_Move, 0, 133, 77, w),
                      Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         both[0], both[1], both[2], 12.0f},
        {"a drag in two moves turns from where the first left it", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Down, 1, 0, 0, w), Mouse(Message_Kind::Mouse_Move, 0, 20, 10, w),
                      Mouse(Message_Kind::Mouse_Down, 4, 0, 0, w),  // the wheel during the drag
                      Mouse(Message_Kind::Mouse_Move, 0, 25, -20, w), Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         two_steps[0], two_steps[1], two_steps[2], 10.0f},
        {"moves without a press or after the release turn nothing", 4.0f,
         [](int w) {
             return M{Mouse(Message_Kind::Mouse_Move, 0, 50, 50, w), Mouse(Message_Kind::Mouse_Down, 1, 50, 50, w),
                      Mouse(Message_Kind::Mouse_Up, 1, 50, 50, w), Mouse(Message_Kind::Mouse_Move, 0, 150, 10, w),
                      Mouse(Message_Kind::Mouse_Down, 2, 0, 0, w), Mouse(Message_Kind::Mouse_Move, 0, 10, 150, w),
                      Message(Message_Kind::Close_Request, w, 0, 0)};
         },
         0, 0, 1, 12.0f},
    };
    for (const Loop_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill_Map(8, 8, [&](int i, int j) { return i == 8 && j == 8 ? c.largest : 1.0f; });
        Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = 8;
        Set_Limits(2.0f, 6.0f, 1.0f, 5.0f);
        const int window = Open_3D_Window();
        const std::vector<Gui::Message> script = c.script(window);
        Gui::Install_Script(std::deque<Gui::Message>(script.begin(), script.end()));
        Plot_Detector_Surface3D();
        const auto& view = Detector_Part().Detector_Surface3D_View;
        EXPECT_FLOAT_EQ(view.Distance, c.distance);
        EXPECT_NEAR(view.Camera.eye.x, c.distance * c.eye_x, 1e-4);
        EXPECT_NEAR(view.Camera.eye.y, c.distance * c.eye_y, 1e-4);
        EXPECT_NEAR(view.Camera.eye.z, c.distance * c.eye_z, 1e-4);
        // Towards the middle of the plot limits, on the floor, with the default up direction.
        EXPECT_DOUBLE_EQ(view.Camera.target.x, 4.0);
        EXPECT_DOUBLE_EQ(view.Camera.target.y, 3.0);
        EXPECT_DOUBLE_EQ(view.Camera.target.z, 0.0);
        EXPECT_DOUBLE_EQ(view.Camera.up.y, 1.0);
        // The close request of the 3-D window ends the loop with its window, and nothing else.
        EXPECT_EQ(Detector_Part().Detector_View_State.Window_3D, -1);
        EXPECT_EQ(Attach_Detector_3D_View(), nullptr);
        EXPECT_EQ(Gui::Peek_Message().kind, Message_Kind::None);
        Gui::Remove_Script();
    }
}

TEST_F(PlotterDetectorView3D, ButtonReleasesComeOnlyDuringADragAndRedrawsNeverRebuild) {
    Fill_Map(8, 8, [](int i, int j) { return float(i + j); });
    Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = 8;
    Set_Limits(1.0f, 8.0f, 1.0f, 8.0f);
    const int window = Open_3D_Window();
    // Releases are off before the press: the first release is dropped, so the drag goes on.
    Gui::Set_Message_Kind_Enabled(Message_Kind::Mouse_Up, false);
    Gui::Install_Script({Mouse(Message_Kind::Mouse_Up, 1, 0, 0, window), Mouse(Message_Kind::Mouse_Down, 1, 0, 0, window),
                         Mouse(Message_Kind::Mouse_Up, 3, 0, 0, window),  // middle: the drag goes on
                         Mouse(Message_Kind::Mouse_Move, 0, -110, 0, window),
                         Message(Message_Kind::Expose, window, 0, 0), Message(Message_Kind::Resize, window, 0, 0),
                         Message(Message_Kind::Key, window, 0, 'a'), Message(Message_Kind::Command, 0, 0, 40181),
                         Mouse(Message_Kind::Mouse_Up, 1, 0, 0, window), Message(Message_Kind::Close_Request, window, 0, 0)});
    const Gui::Mesh_Object before = [] {
        Build_Detector_Surface3D();
        return Detector_Part().Detector_Surface3D_Model.objects.at(0);
    }();
    Plot_Detector_Surface3D();
    // 110 pixels left of the press turns by +90 degrees: the eye along (-sin 90, 0, cos 90), at 3
    // times the largest value 16.
    EXPECT_NEAR(Detector_Part().Detector_Surface3D_View.Camera.eye.x, -3 * 16.0, 1e-4);
    EXPECT_NEAR(Detector_Part().Detector_Surface3D_View.Camera.eye.z, 0.0, 1e-4);
    // First view, the move, the expose and the resize.
    EXPECT_EQ(Detector_Part().Detector_Surface3D_View.Redraws, 4);
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Up));
    EXPECT_EQ(Detector_Part().Detector_Surface3D_Model.objects.at(0).vertices.size(), before.vertices.size());
}

TEST_F(PlotterDetectorView3D, AnotherWindowsCloseRequestEndsTheViewAndStillReachesItsWindow) {
    Fill_Map(8, 8, [](int i, int j) { return float(i * j); });
    Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = 8;
    Set_Limits(1.0f, 8.0f, 1.0f, 8.0f);
    const int window = Open_3D_Window();
    const Gui::Message pane_close = Close_Dialog_Pane();
    Gui::Install_Script({Message(Message_Kind::Expose, window, 0, 0), pane_close,
                         Message(Message_Kind::Expose, window, 0, 0)});
    Plot_Detector_Surface3D();
    EXPECT_EQ(Detector_Part().Detector_View_State.Window_3D, -1);
    EXPECT_EQ(Gui::Child_Geometry(window).width, 0);
    const Gui::Message next = Gui::Get_Message();
    EXPECT_EQ(next.kind, Message_Kind::Close_Request);
    EXPECT_EQ(next.dialog, Detector_Dialog);
    // The expose after it is the mode's again.
    EXPECT_EQ(Gui::Get_Message().kind, Message_Kind::Expose);
}

TEST_F(PlotterDetectorView3D, TooSmallAZoneLeavesTheWindowOpenAndRunsNoLoop) {
    Fill_Map(8, 8, [](int i, int j) { return float(i * j); });
    Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = 8;
    Set_Limits(1.0f, 3.0f, 1.0f, 8.0f);
    const int window = Open_3D_Window();
    Gui::Install_Script({Message(Message_Kind::Close_Request, window, 0, 0)});
    Plot_Detector_Surface3D();
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"You need to increase the zone to PLOT"});
    EXPECT_EQ(Detector_Part().Detector_View_State.Window_3D, window);
    EXPECT_NE(Attach_Detector_3D_View(), nullptr);
    EXPECT_EQ(Detector_Part().Detector_Surface3D_View.Redraws, 0);
    EXPECT_EQ(Gui::Peek_Message().kind, Message_Kind::Close_Request);  // still waiting
    // Closing it from outside (right button, leaving the mode) releases the view.
    Close_Detector_3D_Window();
    Detector_Part().Detector_View_State.Window_3D = -1;
    EXPECT_EQ(Attach_Detector_3D_View(), nullptr);
    // Without an open window nothing is drawn and no message is taken.
    Plot_Detector_Surface3D();
    EXPECT_EQ(Gui::Peek_Message().kind, Message_Kind::Close_Request);
}

TEST_F(PlotterDetectorView3D, AMapWithoutPositiveValuesPutsTheEyeAtTheOrigin) {
    for (const float value : {0.0f, -2.0f}) {
        SCOPED_TRACE(value);
        Fill_Map(6, 6, [&](int, int) { return value; });
        Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = 6;
        Set_Limits(1.0f, 6.0f, 1.0f, 6.0f);
        const int window = Open_3D_Window();
        Gui::Install_Script({Mouse(Message_Kind::Mouse_Down, 4, 0, 0, window), Message(Message_Kind::Close_Request, window, 0, 0)});
        Detector_Part().Detector_Surface3D_View = Detector_Surface3D_View_Record{};
        Plot_Detector_Surface3D();
        // 3 times the largest value, then one wheel step that cannot go nearer than 10.
        EXPECT_EQ(Detector_Part().Detector_Surface3D_View.Redraws, 2);
        EXPECT_FLOAT_EQ(Detector_Part().Detector_Surface3D_View.Distance, 10.0f);
        Gui::Remove_Script();
    }
}

}  // namespace
}  // namespace Detector_Test
