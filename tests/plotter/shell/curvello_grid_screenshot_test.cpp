// The plotter as a person sees it under a virtual X display with a temperature series of twelve
// patterns loaded: the "Graph 2D Contour", "Graph 3D" and "Graph 3D Surface" commands show the
// series, and each window is saved as a picture and looked at. The series has one peak whose
// height grows with temperature and a second that moves, so the contour map shows the first as
// a vertical band at its angle and the 3-D lines show every pattern in its row's colour.
// REFINORA_SCREENSHOT names a file that keeps the contour picture.
#include "plotter/shell/startup.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/config/configuration.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "../support/program_fixture.hpp"
#include "../support/series_fixture.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform until
// the process ends is the system's, not the program's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

constexpr int Patterns = 12;
constexpr int Graph3d_Command = 40028, Contour_Command = 40031, Surface_Command = 40125;

void Load_Series() { Series_Test::Load_Temperature_Series(Patterns, 1201, 0.025, 0.4); }

class CurvelloGridScreenshot : public Program_Test::Program_Fixture {
protected:
    void SetUp() override { Make_Folders("curvello_grid_screenshot"); }

    // The main window as a picture, and the rows above its client area (menu and tool bars).
    QImage Shot(const std::string& name, int& top) {
        Gui_Test::Drain_Messages();
        const fs::path shot = root_ / name;
        EXPECT_EQ(Gui::Save_Window_Png(0, shot.string()), "");
        const QImage image = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
        int width = 0, height = 0;
        Gui::Root_Client_Size(width, height);
        top = image.height() - height;
        client_width_ = width, client_height_ = height;
        return image;
    }
    // The plot area's pixels in the picture.
    int Left() const { return int(Shared_State().Plot_Area_Left * client_width_); }
    int Right() const { return int(Shared_State().Plot_Area_Right * client_width_); }
    int Top(int top) const { return top + int((1 - Shared_State().Plot_Area_Top) * client_height_); }
    int Bottom(int top) const { return top + int((1 - Shared_State().Plot_Area_Bottom) * client_height_); }

    static bool Near(QRgb p, Packed_Colour c, int tolerance) {
        return std::abs(qRed(p) - Colour_Red(c)) + std::abs(qGreen(p) - Colour_Green(c)) +
                   std::abs(qBlue(p) - Colour_Blue(c)) <= tolerance;
    }

    int client_width_ = 0, client_height_ = 0;
};

TEST_F(CurvelloGridScreenshot, ASeriesAsContourMapAndAs3DViews) {
    std::vector<std::string> words{"curvello"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    ASSERT_TRUE(Gui::Start_Application(argc, argv.data(), "curvello"));
    ASSERT_TRUE(init_configure());
    Gui::Install_Script({});
    Start_Plotter(argc, argv.data());
    Load_Series();
    Plot_ReMake();
    ASSERT_EQ(Shared_State().Plot_Mode, "multi");

    // The contour map in the custom colours: the temperatures run upwards, as the grid's rows.
    Shared_State().Plot_Preferences.Contour2D_Preferences.Graph_Type = 5;
    ASSERT_TRUE(Run_Root_Command(Contour_Command));
    ASSERT_EQ(Shared_State().Plot_Mode, "graph2dcontour");
    ASSERT_EQ(Shared_State().Grid_Y_Title, "Temperature");
    ASSERT_EQ(Grid_Ny(), Patterns);
    int top = 0;
    const QImage contour = Shot("contour.png", top);
    ASSERT_FALSE(contour.isNull());
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT"))
        fs::copy_file(root_ / "contour.png", keep, fs::copy_options::overwrite_existing);
    const std::array<Packed_Colour, 20>& table = Shared_State().Plot_Preferences.Contour2D_Preferences.Level_Colours;
    const int n = Shared_State().Plot_Preferences.Contour2D_Preferences.Granularity;
    // The lowest band fills most of the area; the four highest lie round the growing peak at 30
    // degrees in the upper rows, at the column its x gives.
    const double x0 = Shared_State().Grid_X.front(), x1 = Shared_State().Grid_X.back();
    const double peak_column = Left() + (30 - x0) / (x1 - x0) * (Right() - Left());
    int lowest = 0, highest = 0;
    double highest_sum = 0, highest_row = 0;
    for (int y = Top(top) + 3; y < Bottom(top) - 3; ++y)
        for (int x = Left() + 3; x < Right() - 3; ++x) {
            const QRgb p = contour.pixel(x, y);
            if (Near(p, table[0], 6)) ++lowest;
            bool high = false;
            for (int k = n - 4; k < n; ++k) high = high || Near(p, table[std::size_t(k)], 6);
            if (high) ++highest, highest_sum += x, highest_row += y;
        }
    EXPECT_GT(lowest, (Right() - Left()) * (Bottom(top) - Top(top)) / 2);
    ASSERT_GT(highest, 20);
    EXPECT_NEAR(highest_sum / highest, peak_column, 3.0);
    EXPECT_LT(highest_row / highest, 0.5 * (Top(top) + Bottom(top)));
    EXPECT_TRUE(Shared_State().Fault_Log.empty());

    // The 3-D lines: every pattern in its row's colour, inside the plot area.
    ASSERT_TRUE(Run_Root_Command(Graph3d_Command));
    ASSERT_EQ(Shared_State().Plot_Mode, "graph3d");
    const QImage lines = Shot("graph3d.png", top);
    for (int row = 1; row <= 6; ++row) {
        const Packed_Colour colour = Shared_State().Plot_Preferences.Profile_Style[std::size_t(row - 1)].Line_Colour;
        int inside = 0;
        for (int y = Top(top); y < Bottom(top); ++y)
            for (int x = Left(); x < Right(); ++x) inside += Near(lines.pixel(x, y), colour, 30) ? 1 : 0;
        EXPECT_GT(inside, 200) << row;
    }

    // The surface: its colours fill the middle of the plot area.
    ASSERT_TRUE(Run_Root_Command(Surface_Command));
    ASSERT_EQ(Shared_State().Plot_Mode, "graph3dsurf");
    const QImage surface = Shot("graph3dsurf.png", top);
    int facets = 0;
    for (int y = Top(top); y < Bottom(top); ++y)
        for (int x = Left(); x < Right(); ++x) {
            const QRgb p = surface.pixel(x, y);
            facets += qBlue(p) < 40 && qRed(p) > 70 ? 1 : 0;
        }
    EXPECT_GT(facets, (Right() - Left()) * (Bottom(top) - Top(top)) / 10);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());

    Gui::Close_Root_Window();
    Gui::End_Application();
}

}  // namespace
