// The plotter's OpenGL 3-D model of a twelve-pattern temperature series under a virtual X
// display: command 40022 opens the model window, whose print command writes the view it shows
// as a picture (and as a PostScript page); the picture is looked at for the surface's colour
// inside the view. REFINORA_SCREENSHOT_3D names a file that keeps the picture.
#include "plotter/shell/startup.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/view3d/model3d.hpp"
#include "plotter/view3d/model3d_state.hpp"
#include "plotter/view3d/view3d_part.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "../support/program_fixture.hpp"
#include "../support/series_fixture.hpp"
#include "tests/support/system_leaks.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

constexpr int Patterns = 12;
constexpr int Model_Command = 40022;

void Load_Series() { Series_Test::Load_Temperature_Series(Patterns, 301, 0.1, 0.6); }

class CurvelloModel3DScreenshot : public Program_Test::Program_Fixture {
protected:
    void SetUp() override { Make_Folders("curvello_model3d_screenshot"); }
};

TEST_F(CurvelloModel3DScreenshot, TheSeriesAsALitSurfaceInsideTheView) {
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

    // The model window takes the next child handle: print as a picture and as PostScript, close.
    const int probe = Gui::Create_Graphics_Window("probe", {});
    Gui::Close_Child_Window(probe);
    auto to_model = [&](int command) {
        Gui::Message m;
        m.kind = Gui::Message_Kind::Command, m.window = probe + 1, m.value = command;
        return m;
    };
    const fs::path png = root_ / "model3d.png", ps = root_ / "model3d.ps";
    Gui::Scripted_Answer png_name, ps_name;
    png_name.file = png.string();
    ps_name.file = ps.string();
    Gui::Install_Script({to_model(Model_Command), to_model(40039), to_model(40039), to_model(40041)}, {png_name, ps_name});
    Shared_State().Fault_Log.clear();
    const Gui::Message open = Gui::Get_Message();
    ASSERT_TRUE(Run_Root_Command(open.value));
    Gui::Remove_Script();
    EXPECT_EQ(Shared_State().Plot_Mode, "multi");
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    ASSERT_EQ(Grid_Ny(), Patterns);
    // The model window smoothed its own copy; the main window's grid is as the grid check made it.
    EXPECT_EQ(View3d_Part().Model3D_Grid_Z.size(), Shared_State().Grid_Z.size());
    EXPECT_NE(View3d_Part().Model3D_Grid_Z, Shared_State().Grid_Z);

    if (!fs::exists(png)) GTEST_SKIP() << "no OpenGL context for the 3-D picture on this display";
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT_3D"))
        fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
    const QImage shot = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.width(), 800);
    ASSERT_EQ(shot.height(), 600);
    // Grey background at the corners; the model colour (160, 50, 192), shaded by the light,
    // covers a good part of the middle and none of the border rows.
    const QRgb corner = shot.pixel(5, 5);
    EXPECT_EQ(qRed(corner), 192);
    EXPECT_EQ(qGreen(corner), 192);
    auto model_like = [](QRgb p) {
        return qBlue(p) > qGreen(p) + 30 && qRed(p) > qGreen(p) + 20 && qBlue(p) >= qRed(p) - 10;
    };
    int inside = 0, border = 0;
    double sum_x = 0, sum_y = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (!model_like(shot.pixel(x, y))) continue;
            if (x < 10 || y < 10 || x >= shot.width() - 10 || y >= shot.height() - 10) ++border;
            else ++inside, sum_x += x, sum_y += y;
        }
    EXPECT_GT(inside, shot.width() * shot.height() / 40);
    EXPECT_EQ(border, 0);
    ASSERT_GT(inside, 0);
    EXPECT_NEAR(sum_x / inside, shot.width() / 2.0, shot.width() / 5.0);
    EXPECT_NEAR(sum_y / inside, shot.height() / 2.0, shot.height() / 4.0);

    std::ifstream page(ps);
    std::string first;
    std::getline(page, first);
    EXPECT_EQ(first.rfind("%!PS", 0), 0u);

    Gui::Close_Root_Window();
    Gui::End_Application();
}

}  // namespace
