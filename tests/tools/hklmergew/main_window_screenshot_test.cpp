// The main window as a picture under the offscreen platform: a twinned job read from its
// control file fills the form, the menu, tool bar and status bar frame it.
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/platform/gui/screenshot_support.hpp"
#include "tests/tools/hklmergew/hklmergew_gui_support.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace {

using namespace Hklmergew_Test;

class HklmergewPicture : public Gui_Folder {};

TEST_F(HklmergewPicture, ATwinnedJobFillsTheForm) {
    fs::copy_file(Hklmerge_Data() / "twin.hkm", folder_ / "twin.hkm");
    ASSERT_TRUE(Hklmergew::Start_Hklmergew({"twin.hkm"}));
    Gui::Show_Root_Window();
    Gui::Process_Paint_Events();

    const fs::path png = folder_ / "hklmergew.png";
    const QImage shot = Gui_Test::Root_Window_Shot(png);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 700);
    EXPECT_GE(shot.height(), 600);
    long dark = 0, light = 0, grey = 0;
    int left = shot.width(), right = 0, top = shot.height(), bottom = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            const int sum = c.red() + c.green() + c.blue();
            if (sum < 200) {
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (sum > 700) ++light;
            if (sum >= 300 && sum <= 600) ++grey;
        }
    // Texts and frames are drawn over the whole window, white fields stand in the form, and the
    // window is not one colour.
    EXPECT_GT(dark, 3000);
    EXPECT_GT(light, 20000);
    EXPECT_GT(grey, 1000);
    EXPECT_LT(left, shot.width() / 10);
    EXPECT_GT(right, shot.width() / 2);
    EXPECT_LT(top, shot.height() / 10);
    EXPECT_GT(bottom, shot.height() * 3 / 4);
    EXPECT_EQ(Gui::Get_Text(Hklmergew::Form_Dialog, Hklmergew::Field::Twin_Space_Group).value, "P 21 21 21");
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
