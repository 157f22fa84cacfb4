// What the 3-D window of the detector view shows, under a private Xvfb display with a real
// OpenGL context: the blue wireframe of the zone on a white ground, inside the window.
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include "tests/support/files.hpp"
#include "tests/support/system_leaks.hpp"
#include "tests/support/xvfb_display.hpp"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace Plotter;

// Draws a small map in a real 3-D window and judges the saved picture by counting its blue and
// white pixels. The suite starts one private display and one application for its tests; if either
// fails, the reason is kept and the tests skip instead of failing. The display must be running
// before the application starts and must outlast it. Within a test, the map and limits come before
// the surface is built, and the window before the view is attached.
class PlotterDetectorView3DPicture : public ::testing::Test {
protected:
    static inline std::unique_ptr<test_support::Xvfb_Display> display;
    // Empty means that display and application both started; SetUp skips on anything else.
    static inline std::string skip_reason;

    static void SetUpTestSuite() {
        display = std::make_unique<test_support::Xvfb_Display>();
        if (!display->Running()) {
            skip_reason = display->Problem();
            return;
        }
        // Qt reads both variables when the application starts, so they are set before
        // Start_Application.
        setenv("DISPLAY", display->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Static because a Qt application keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "detector_view3d_picture_test";
        static char* argv[] = {name, nullptr};
        if (!Gui::Start_Application(argc, argv, "detector_view3d_picture_test"))
            skip_reason = "the window kit could not start on the display";
    }
    static void TearDownTestSuite() {
        test_support::Keep_Gl_Drivers_Loaded();
        if (Gui::Application_Started()) Gui::End_Application();  // before its display goes
        display.reset();
    }
    void SetUp() override {
        if (!skip_reason.empty()) GTEST_SKIP() << "No X display for OpenGL: " << skip_reason;
        LTMD_Messages::Headless_Screen_Unit = 0;
        Detector_Part().Detector_View_State = Detector_View_State_Record{};
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp as well, when there may be no window to close.
        if (Detector_Part().Detector_View_State.Window_3D > 0) Close_Detector_3D_Window();
        Detector_Part().Detector_View_State.Window_3D = -1;
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    test_support::Scratch_Directory scratch{"detector_view3d_picture"};
};

// The two ranges leave a gap: (100, 100, 200) counts as blue, while a paler mix such as (150, 150,
// 255) is neither blue nor white.
bool Blue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 110; }
bool White(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }

TEST_F(PlotterDetectorView3DPicture, TheWindowShowsTheBlueWireframeOfTheZone) {
    // A 12 by 12 map with a bump in its middle; the zone columns and rows 2 to 11.
    auto& map = Detector_Part().Intensity_Map_2D;
    map = Intensity_Map_2D_Record{};
    for (int k = 1; k <= 12; ++k) {
        map.Axis_1.push_back(float(k));
        map.Axis_2.push_back(float(k));
    }
    // Columns run fastest within a row, the order the surface is built from. The peak lies between
    // pixels: at (6, 6) the value is 6 exp(-0.5 / 8), about 5.64, and at the zone's corner (2, 2)
    // only about 0.04.
    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= 12; ++i)
            map.Values.push_back(6.0f * std::exp(-((i - 6.5f) * (i - 6.5f) + (j - 6.5f) * (j - 6.5f)) / 8.0f));
    map.Point_Count = 144;
    // The detector's pixel counts also bound the zone, so they must cover the map; columns and
    // rows 2 to 11 then give 10 by 10 vertices and 81 cells.
    Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = 12;
    Shared_State().Plot_Xmin = Shared_State().Plot_Ymin = 2.0f;
    Shared_State().Plot_Xmax = Shared_State().Plot_Ymax = 11.0f;

    Detector_Part().Detector_View_State.Window_3D = Gui::Create_Graphics_Window("", [](Gui::Image&) {}, Gui::Window_Place{0, 0, 220, 280});
    Gui::View_3D* view = Attach_Detector_3D_View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Build_Detector_Surface3D());
    float largest = 0.0f;
    for (const float v : map.Values) largest = std::max(largest, v);
    // Three times the largest value, here about 16.9, is the distance the view's own loop starts
    // from; the identity matrix means not yet turned.
    Redraw_Detector_Surface3D(3.0f * largest, Gui::Identity_Matrix());
    // Lets Qt deliver the pending show and paint events before the picture is taken.
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();

    const std::string path = (scratch.path() / "view.png").string();
    const std::string problem = view->Save_Png(path);
    // A problem naming OpenGL is put down to the machine and skips the test; any other text fails
    // it.
    if (problem.find("OpenGL") != std::string::npos) GTEST_SKIP() << problem;
    ASSERT_EQ(problem, "");
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 220);
    EXPECT_EQ(image.height(), 280);

    // Blue lines on white, the lines inside the picture and not covering it.
    int blue = 0, white = 0, left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (White(p)) ++white;
            if (!Blue(p)) continue;
            ++blue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_GT(blue, 300);
    EXPECT_GT(white, image.width() * image.height() / 2);  // a wireframe: the ground shows between
    // For 220 by 280 the blue lines must span more than 73 pixels across and more than 70 down.
    EXPECT_GT(right - left, image.width() / 3);
    EXPECT_GT(bottom - top, image.height() / 4);
    // One white corner of these two is enough, so the surface may reach towards either of them but
    // not cover both.
    EXPECT_TRUE(White(image.pixel(0, image.height() - 1)) || White(image.pixel(image.width() - 1, 0)));
}

}  // namespace
