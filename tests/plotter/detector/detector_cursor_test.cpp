// The pointer over the detector view, driven through the scripted person on a map filled here:
// the status-bar read-out in detector and reciprocal space and over the omega scan, the zoom
// band and the click, the unzoom, the cross-section line and the 3-D area, and the right button
// on the secondary windows.
#include "detector_test_support.hpp"

#include "plotter/detector/detector_cursor.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;

// The image plot drew the pane's picture afresh (and no routine still stands in for it).
bool Picture_Drawn() { return Plotter::Detector_Part().Detector_View_State.Pane_Bitmap.width > 0; }
void Forget_Drawing() {
    Forget_Detector_Calls();
    Plotter::Detector_Part().Detector_View_State.Pane_Bitmap = {};
}

// The kit's buttons: 1 left, 2 right.
constexpr int Kit_Left = 1, Kit_Right = 2;
constexpr int Columns = 8, Rows = 6;

std::string Fixed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

class PlotterDetectorCursor : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        saved_ = Open_2D_Detector_Mode();
        Gui_Test::Drain_Messages();
        auto& view = Detector_Part().Detector_View_State;
        view.Plot_Drawn = true;
        view.Detector_Columns = Columns;
        view.Detector_Rows = Rows;
        // A detector map of value 10 i + j in column i, row j.
        auto& map = Detector_Part().Intensity_Map_2D;
        map = Intensity_Map_2D_Record{};
        for (int i = 1; i <= Columns; ++i) map.Axis_1.push_back(static_cast<float>(i));
        for (int j = 1; j <= Rows; ++j) map.Axis_2.push_back(static_cast<float>(j));
        map.Values.resize(Columns * Rows);
        for (int j = 1; j <= Rows; ++j)
            for (int i = 1; i <= Columns; ++i) map.At(i, j) = static_cast<float>(10 * i + j);
        map.Point_Count = Columns * Rows;
        Leave_Slot_1(1.0f, 8.0f, 1.0f, 6.0f);
        Forget_Drawing();
    }
    void TearDown() override {
        Gui::Remove_Script();
        Leave_2D_Detector_Mode(saved_);
        Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
        Detector_Part().Reciprocal_Map_Grid = Reciprocal_Map_Grid_Record{};
        LTMD_Instrument_Data::Current_Instrm_Set = false;
        LTMD_Diffractometer_Angles::Area_Detector_Values_Set = false;
        Detector_Fixture::TearDown();
    }

    // Slot 1 and the data window as the image plot leaves them after drawing a zone: the pane's
    // units, the plotting area 0.15 to 0.85 both ways, the zone.
    static void Leave_Slot_1(float x0, float x1, float y0, float y1) {
        Set_Plot_Viewport(Viewport_Image, {.Units_X = {0.0f, 1200.0f},
                                           .Units_Y = {0.0f, 800.0f},
                                           .Area_X = {0.15f, 0.85f},
                                           .Area_Y = {0.15f, 0.85f},
                                           .Range_X = {x0, x1},
                                           .Range_Y = {y0, y1}});
        Detector_Part().Detector_View_State.Data_Window = {x0, x1, y0, y1};
    }

    // A mouse message at plot position (x, y) of the zone of slot (1 image, 2 omega scan).
    static Gui::Message Mouse(Message_Kind kind, float x, float y, int button = 0, int slot = Viewport_Image) {
        const Plot_Viewport& v = Detector_Part().Detector_View_State.Viewports[static_cast<std::size_t>(slot - 1)];
        auto to_units = [](float value, const Viewport_Pair& units, const Viewport_Pair& area,
                           const Viewport_Pair& range) {
            const double share = (value - range.From) / (range.To - range.From);
            return units.From + (area.From + share * (area.To - area.From)) * (units.To - units.From);
        };
        Gui::Message m = Message(kind, Detector_Part().Detector_View_State.Drawing_Pane, 0, button);
        m.x = to_units(x, v.Units_X, v.Area_X, v.Range_X);
        m.y = to_units(y, v.Units_Y, v.Area_Y, v.Range_Y);
        return m;
    }
    static void Run(std::deque<Gui::Message> messages) {
        messages.push_back(Close_Dialog_Pane());
        Gui::Install_Script(std::move(messages));
        Run_2D_Detector_Loop();
        Gui::Remove_Script();
    }
    static std::array<std::string, 4> Fields() {
        std::array<std::string, 4> f;
        for (int k = 0; k < 4; ++k)
            f[static_cast<std::size_t>(k)] = Gui::Child_Status_Text(Detector_Part().Detector_View_State.Child_Window, k);
        return f;
    }
    static std::array<float, 4> Limits() { return {Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax}; }
    static int Yellow_Pixels() {
        const Gui::Image shown = Gui::Shown_Image(Detector_Part().Detector_View_State.Drawing_Pane);
        int n = 0;
        for (const std::uint32_t p : shown.pixels) n += p == 0xFFFFFF00u;
        return n;
    }

    Detector_Saved_Geometry saved_{};
};

TEST_F(PlotterDetectorCursor, DetectorSpaceReadOutShowsTheNearestPixelAndClearsOutside) {
    Run({Mouse(Message_Kind::Mouse_Move, 3.2f, 4.6f)});
    auto f = Fields();
    EXPECT_EQ(f[2], " X= " + Fixed("%10.4f", 3.2));
    EXPECT_EQ(f[3], " Y= " + Fixed("%10.4f", 4.6));
    // Column 3, row 5 (the nearest pixel): 10 * 3 + 5.
    EXPECT_EQ(f[1], " Int= " + Fixed("%10.2f", 35.0));
    // No geometry: no (h, k, l).
    EXPECT_EQ(f[0], "");

    // Halves go away from zero: 4.5 is column 5.
    Run({Mouse(Message_Kind::Mouse_Move, 4.5f, 1.0f)});
    EXPECT_EQ(Fields()[1], " Int= " + Fixed("%10.2f", 51.0));

    // Out of the plot: the four fields blank.
    Run({Mouse(Message_Kind::Mouse_Move, 9.0f, 3.0f)});
    EXPECT_EQ(Fields(), (std::array<std::string, 4>{" ", " ", " ", " "}));
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorCursor, KnownGeometryGivesTheHklOfThePixelInTheCurrentFrame) {
    using namespace LTMD_Diffractometer_Angles;
    Hold({Read_Synthetic("P07", 3, 2, Columns * Rows)});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Numor = 1;
    view.Current_Frame = 2;
    Detector_Part().Detector_Data_Set.Geometry_Known = true;
    const float wave = 1.2f;
    LTMD_Instrument_Data::Current_Instrm_Set = true;
    LTMD_Instrument_Data::Set_Current_UB_Matrix(wave, {{{0.1f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.25f}}});
    Set_Detector_Geometry_Values(500.0f, 2.0f, 2.0f, Columns, Rows, 2);

    Run({Mouse(Message_Kind::Mouse_Move, 6.2f, 2.4f)});
    // Pixel (6, 2), from 0 (5, 1) for the library; the omega of frame 2 is its scanned angle.
    const auto& numor = Detector_Part().Detector_Data_Set.Numors[0];
    const float phi = numor.Angles[0], chi = numor.Angles[1], gamma_arm = numor.Angles[3];
    const float omega = numor.Per_Frame_Values(3, 1);
    float gamma = 0, nu = 0, x = 0, z = 0, column = 5, row = 1;
    int status = 0;
    Pixel_Angles_Conversion(0, gamma_arm, gamma, nu, x, z, column, row, status);
    LTMD::Vec3<float> q{};
    Vector_From_Gamma_Nu_Omega_Chi_Phi(wave, chi, phi, gamma, omega, nu, q);
    // UB is diagonal: its inverse divides each component.
    const std::array<double, 3> hkl{q[0] / 0.1, q[1] / 0.2, q[2] / 0.25};
    std::string expected = Fixed("%10.3f", hkl[0]) + Fixed("%10.3f", hkl[1]) + Fixed("%10.3f", hkl[2]);
    EXPECT_EQ(Fields()[0], " Last (h,k,l)-real :" + expected);
    EXPECT_NE(hkl, (std::array<double, 3>{0, 0, 0}));
}

TEST_F(PlotterDetectorCursor, ReciprocalSpaceReadOutTakesTheCellBelowThePointerAndTheCut) {
    auto& view = Detector_Part().Detector_View_State;
    view.Space = true;
    Detector_Part().Detector_Data_Set.Geometry_Known = true;
    auto& grid = Detector_Part().Reciprocal_Map_Grid;
    grid.H_Values = {0.0f, 0.5f, 1.0f, 1.5f};
    grid.K_Values = {-1.0f, 0.0f, 1.0f};
    grid.L_Values = {2.0f, 3.0f};
    struct Case {
        View_Axis_Kind axis;
        std::vector<float> columns, rows;
        float x, y;
        int i, j;  // the cell whose axis value is the largest below the pointer
        std::array<float, 3> hkl;
    };
    const std::vector<Case> cases{
        // Along L: columns h, rows k, cut 2 is l = 3. 0.9 lies in (0.5, 1]: cell 2, not the nearest 3.
        {View_Axis_Kind::L, grid.H_Values, grid.K_Values, 0.9f, 0.2f, 2, 2, {0.9f, 0.2f, 3.0f}},
        // Along K: columns h, rows l, cut 2 is k = 0.
        {View_Axis_Kind::K, grid.H_Values, grid.L_Values, 1.4f, 2.9f, 3, 1, {1.4f, 0.0f, 2.9f}},
        // Along H: columns k, rows l, cut 2 is h = 0.5; at the last l value, the last row.
        {View_Axis_Kind::H, grid.K_Values, grid.L_Values, -0.8f, 3.0f, 1, 2, {0.5f, -0.8f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        view.View_Axis = c.axis;
        view.Current_Frame = 2;
        auto& map = Detector_Part().Intensity_Map_2D;
        map = Intensity_Map_2D_Record{};
        map.Axis_1 = c.columns;
        map.Axis_2 = c.rows;
        map.Values.assign(c.columns.size() * c.rows.size(), 0.0f);
        for (int j = 1; j <= map.Rows(); ++j)
            for (int i = 1; i <= map.Columns(); ++i) map.At(i, j) = static_cast<float>(10 * i + j);
        Leave_Slot_1(c.columns.front(), c.columns.back(), c.rows.front(), c.rows.back());
        Run({Mouse(Message_Kind::Mouse_Move, c.x, c.y)});
        const auto f = Fields();
        EXPECT_EQ(f[1], " Int= " + Fixed("%10.2f", 10.0 * c.i + c.j));
        EXPECT_EQ(f[0], " Last (h,k,l)-real :" + Fixed("%10.3f", c.hkl[0]) + Fixed("%10.3f", c.hkl[1]) +
                            Fixed("%10.3f", c.hkl[2]));
    }
    // A cut the grid does not hold gives no (h, k, l), and nothing is read past the axes.
    view.Current_Frame = 7;
    Run({Mouse(Message_Kind::Mouse_Move, -0.8f, 3.0f)});
    EXPECT_EQ(Fields()[0], " ");
}

TEST_F(PlotterDetectorCursor, ZoomBandIsCutToThePlotAndTheDetectorRows) {
    // The zone shown reaches half a row beyond the detector at both ends.
    Leave_Slot_1(1.0f, 8.0f, 0.5f, 6.5f);
    Run({Mouse(Message_Kind::Mouse_Down, 2.3f, 0.6f, Kit_Left), Mouse(Message_Kind::Mouse_Move, 6.6f, 6.4f)});
    // While the button is held: releases are asked for and the yellow band is over the picture.
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Up));
    EXPECT_GT(Yellow_Pixels(), 0);
    EXPECT_TRUE(Seen_Detector_Calls().empty());

    Run({Mouse(Message_Kind::Mouse_Up, 6.6f, 6.4f, Kit_Left)});
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Up));
    EXPECT_EQ(Yellow_Pixels(), 0);
    EXPECT_TRUE(Picture_Drawn());
    const auto limits = Limits();
    EXPECT_FLOAT_EQ(limits[0], 2.3f);
    EXPECT_FLOAT_EQ(limits[1], 6.6f);
    EXPECT_FLOAT_EQ(limits[2], 1.0f);
    EXPECT_FLOAT_EQ(limits[3], 6.0f);

    // A release without a press does nothing (the kit does not even deliver it).
    Forget_Drawing();
    Run({Mouse(Message_Kind::Mouse_Up, 3.0f, 3.0f, Kit_Left)});
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorCursor, AClickRedrawsTheZoneShownWhateverTheVerticalMove) {
    Leave_Slot_1(2.0f, 7.0f, 1.5f, 5.5f);
    for (const float dx : {0.0f, 0.015f}) {
        Forget_Drawing();
        Run({Mouse(Message_Kind::Mouse_Down, 4.0f, 2.0f, Kit_Left), Mouse(Message_Kind::Mouse_Up, 4.0f + dx, 5.0f, Kit_Left)});
        EXPECT_TRUE(Picture_Drawn());
        EXPECT_EQ(Limits(), (std::array<float, 4>{2.0f, 7.0f, 1.5f, 5.5f}));
    }
    // A press outside the plot starts no band; its release is not delivered.
    Forget_Drawing();
    Run({Mouse(Message_Kind::Mouse_Down, 7.5f, 2.0f, Kit_Left), Mouse(Message_Kind::Mouse_Up, 4.0f, 3.0f, Kit_Left)});
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorCursor, RightClickRestoresTheFullExtentAndKeepsTheMap) {
    Leave_Slot_1(3.0f, 5.0f, 2.0f, 4.0f);
    const auto values = Detector_Part().Intensity_Map_2D.Values;
    Detector_Part().Detector_View_State.Intensity_Scale = 2;
    Run({Mouse(Message_Kind::Mouse_Down, 4.0f, 3.0f, Kit_Right)});
    EXPECT_TRUE(Picture_Drawn());
    EXPECT_EQ(Limits(), (std::array<float, 4>{1.0f, 8.0f, 1.0f, 6.0f}));
    EXPECT_EQ(Detector_Part().Intensity_Map_2D.Values, values);
    EXPECT_EQ(Detector_Part().Detector_View_State.Intensity_Scale, 2);

    // In reciprocal space along H: k first to last by l first to last.
    Detector_Part().Detector_View_State.Space = true;
    Detector_Part().Detector_View_State.View_Axis = View_Axis_Kind::H;
    Detector_Part().Reciprocal_Map_Grid.K_Values = {-2.0f, -1.0f, 0.0f};
    Detector_Part().Reciprocal_Map_Grid.L_Values = {0.5f, 1.0f, 1.5f, 2.0f};
    Run({Mouse(Message_Kind::Mouse_Down, 4.0f, 3.0f, Kit_Right)});
    EXPECT_EQ(Limits(), (std::array<float, 4>{-2.0f, 0.0f, 0.5f, 2.0f}));

    // Over the title screen, before any plot, there is nothing to unzoom.
    Forget_Drawing();
    Detector_Part().Detector_View_State.Plot_Drawn = false;
    Run({Mouse(Message_Kind::Mouse_Down, 4.0f, 3.0f, Kit_Right), Mouse(Message_Kind::Mouse_Down, 4.0f, 3.0f, Kit_Left),
         Mouse(Message_Kind::Mouse_Up, 5.0f, 4.0f, Kit_Left)});
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorCursor, RightClickClosesTheSecondaryWindowItIsIn) {
    auto& view = Detector_Part().Detector_View_State;
    view.Section_Window = Gui::Create_Graphics_Window("", [](Gui::Image&) {});
    view.Window_3D = Gui::Create_Graphics_Window("", [](Gui::Image&) {});
    Gui::Message in_section = Message(Message_Kind::Mouse_Down, view.Section_Window, 0, Kit_Right);
    Gui::Message in_3d = Message(Message_Kind::Mouse_Down, view.Window_3D, 0, Kit_Right);
    view.Secondary_Plot = 1;
    Run({in_section});
    EXPECT_EQ(view.Section_Window, -1);
    EXPECT_GT(view.Window_3D, 0);
    EXPECT_TRUE(Seen_Detector_Calls().empty());
    Run({in_3d});
    EXPECT_EQ(view.Window_3D, -1);
    EXPECT_TRUE(Seen_Detector_Calls().empty());  // the 3-D view itself closed it
    // The selections stay as they were.
    EXPECT_EQ(view.Secondary_Plot, 1);
}

TEST_F(PlotterDetectorCursor, ALineSelectsFiftySectionPointsAndOpensTheSectionWindow) {
    auto& view = Detector_Part().Detector_View_State;
    view.Secondary_Plot = 1;
    view.Selection_Tool = 1;
    Run({Mouse(Message_Kind::Mouse_Down, 2.0f, 1.5f, Kit_Left), Mouse(Message_Kind::Mouse_Move, 5.0f, 3.0f),
         Mouse(Message_Kind::Mouse_Up, 7.0f, 5.5f, Kit_Left)});
    EXPECT_EQ(Seen_Detector_Calls(), (std::vector<std::string>{"Plot_Section_Or_Scan", "Redraw_Detector_Views"}));
    ASSERT_GT(view.Section_Window, 0);
    const Gui::Window_Place place = Gui::Child_Geometry(view.Section_Window);
    EXPECT_EQ(place.width, Detector_Secondary_Width);
    EXPECT_EQ(place.height, Detector_Secondary_Height);
    for (int k = 0; k < Section_Point_Count; ++k) {
        const double t = k / 49.0;
        EXPECT_NEAR(view.Section_Points[k][0], 2.0 + t * 5.0, 1e-4) << k;
        EXPECT_NEAR(view.Section_Points[k][1], 1.5 + t * 4.0, 1e-4) << k;
    }
    // A second line reuses the open window; a click draws no line and keeps the points.
    const int window = view.Section_Window;
    const auto points = view.Section_Points;
    Forget_Drawing();
    Leave_Slot_1(1.0f, 8.0f, 1.0f, 6.0f);  // the image as the fixture drew it, not as the redraw did
    Run({Mouse(Message_Kind::Mouse_Down, 3.0f, 3.0f, Kit_Left), Mouse(Message_Kind::Mouse_Up, 3.0f, 3.0f, Kit_Left),
         Mouse(Message_Kind::Mouse_Down, 7.0f, 2.0f, Kit_Left), Mouse(Message_Kind::Mouse_Up, 2.0f, 2.0f, Kit_Left)});
    EXPECT_EQ(view.Section_Window, window);
    EXPECT_EQ(Seen_Detector_Calls(), (std::vector<std::string>{"Plot_Section_Or_Scan", "Redraw_Detector_Views"}));
    EXPECT_NEAR(view.Section_Points[0][0], 7.0, 1e-5);
    EXPECT_NEAR(view.Section_Points[49][0], 2.0, 1e-5);
    EXPECT_NE(view.Section_Points, points);
}

TEST_F(PlotterDetectorCursor, AnAreaOpensThe3DWindowWithTheZoneAsLimits) {
    auto& view = Detector_Part().Detector_View_State;
    view.Secondary_Plot = 2;
    Run({Mouse(Message_Kind::Mouse_Down, 6.0f, 5.0f, Kit_Left), Mouse(Message_Kind::Mouse_Up, 2.0f, 1.2f, Kit_Left)});
    EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
    // The window opened for it is taken over by the 3-D view, which needs OpenGL (its own tests
    // run it under a display); here only the zone it is given is checked.
    const auto limits = Limits();
    EXPECT_FLOAT_EQ(limits[0], 2.0f);
    EXPECT_FLOAT_EQ(limits[1], 6.0f);
    EXPECT_FLOAT_EQ(limits[2], 1.2f);
    EXPECT_FLOAT_EQ(limits[3], 5.0f);
}

TEST_F(PlotterDetectorCursor, OverTheOmegaScanTheReadOutIsNumorFrameAndIntensity) {
    Hold({Read_Synthetic("P07", 12, 2, 24)});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Numor = 1;
    view.Main_Plot_Kind = 1;
    Set_Plot_Viewport(Viewport_Omega_Scan, {.Units_X = {0.0f, 1200.0f},
                                            .Units_Y = {0.0f, 800.0f},
                                            .Area_X = {0.15f, 0.9f},
                                            .Area_Y = {0.15f, 0.9f},
                                            .Range_X = {1.0f, 12.0f},
                                            .Range_Y = {0.0f, 500.0f}});
    view.Data_Window = {1.0f, 12.0f, 0.0f, 500.0f};
    Run({Mouse(Message_Kind::Mouse_Move, 4.4f, 250.0f, 0, Viewport_Omega_Scan)});
    const auto f = Fields();
    char numor[16];
    std::snprintf(numor, sizeof numor, "%8d", Detector_Part().Detector_Data_Set.Numors[0].Numor);
    EXPECT_EQ(f[0], std::string(" Numor= ") + numor);
    EXPECT_EQ(f[1], " Frame=    4");
    EXPECT_EQ(f[2], " Int= " + Fixed("%10.2f", 250.0));

    // A drag over the scan draws the scan again.
    Run({Mouse(Message_Kind::Mouse_Down, 3.0f, 100.0f, Kit_Left, Viewport_Omega_Scan),
         Mouse(Message_Kind::Mouse_Up, 8.0f, 300.0f, Kit_Left, Viewport_Omega_Scan)});
    EXPECT_TRUE(Picture_Drawn());
}

}  // namespace
