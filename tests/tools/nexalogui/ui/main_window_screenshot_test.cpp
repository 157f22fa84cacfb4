// The main window as a picture under the offscreen platform: a job opened from its file shows
// the banner, the filled form with its grids, and the tool and status bars.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>

#include "nexalogui_test_folder.hpp"
#include "platform/gui/kit_application.hpp"
#include "tests/platform/gui/screenshot_support.hpp"

namespace {

using namespace Nexalogui;
namespace fs = std::filesystem;
class NexaloScreenshot : public Nexalogui_Test::Window_Folder {};

TEST_F(NexaloScreenshot, AnOpenedJobShowsBannerFormAndGrids) {
    test_support::Write_File(root_ / "lfp.lmk", Nexalogui_Test::Lithium_Iron_Phosphate);
    Script({}, {Gui_Test::File_Answer((root_ / "lfp.lmk").string())});
    Run_Command(Commands::Open);
    ASSERT_EQ(Field(Form::Code), "lfp");
    Gui::Set_Root_Size(1100, 900);
    Gui::Show_Root_Window();
    Gui::Process_Paint_Events();

    const fs::path png = root_ / "nexalogui.png";
    const QImage shot = Gui_Test::Root_Window_Shot(png);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 700);
    EXPECT_GE(shot.height(), 500);
    long banner = 0, banner_light = 0, dark = 0, light = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            if (std::abs(c.red() - 18) + std::abs(c.green() - 52) + std::abs(c.blue() - 110) < 12) ++banner;
            if (std::abs(c.red() - 40) + std::abs(c.green() - 110) + std::abs(c.blue() - 190) < 12) ++banner_light;
            if (c.red() + c.green() + c.blue() < 200) ++dark;
            if (c.red() + c.green() + c.blue() > 600) ++light;
        }
    // Both blues of the banner, text and frames of the form, light fields and grids.
    EXPECT_GT(banner, 20000);
    EXPECT_GT(banner_light, 10000);
    EXPECT_GT(dark, 1500);
    EXPECT_GT(light, 50000);
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
