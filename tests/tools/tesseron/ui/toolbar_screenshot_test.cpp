// The toolbar's window as a person sees it, under the offscreen platform: a wide, low window
// with its menu bar, the row of buttons and the 8-part status bar with the working directory,
// code, type and date; not blank, wider than it is tall.
#include "tests/platform/gui/screenshot_support.hpp"
#include "toolbar_ui_test_support.hpp"

#include <QColor>
#include <QImage>

#include <ctime>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"

namespace {

using namespace Tesseron_Test;
using namespace Tesseron;

class ToolbarScreenshot : public Toolbar_Ui {};

TEST_F(ToolbarScreenshot, TheWindowShowsItsBarsAndStatus) {
    State.code_file = "pbso4";
    State.file_type = "RCF";
    Gui::Remove_Script();
    Open_Root_Window();
    Gui::Process_Paint_Events();
    EXPECT_EQ(Gui::Root_Title(), "Refinora Suite ToolBar");
    EXPECT_FALSE(Gui::Root_Stays_On_Top());
    EXPECT_EQ(Gui::Status_Text(0), "Working Directory:");
    EXPECT_EQ(Gui::Status_Text(1), Directory_Label(work_));
    EXPECT_EQ(Gui::Status_Text(3), "pbso4");
    EXPECT_EQ(Gui::Status_Text(5), "RCF");
    const std::string date = Gui::Status_Text(7);
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(date[5], '/');
    EXPECT_EQ(Gui::Status_Part_Widths().size(), 8u);

    const fs::path png = root_ / "tesseron.png";
    const QImage shot = Gui_Test::Root_Window_Shot(png);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 1000);
    EXPECT_LT(shot.height(), 200);
    EXPECT_GT(shot.width(), 4 * shot.height());
    long dark = 0, light = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            if (c.red() + c.green() + c.blue() < 200) ++dark;
            if (c.red() + c.green() + c.blue() > 600) ++light;
        }
    // Texts of the menu, the buttons and the status bar are drawn on a light window.
    EXPECT_GT(dark, 1000);
    EXPECT_GT(light, shot.width() * shot.height() / 3);
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

    // "onTop" keeps the window above the others; the same word in other letters does not.
    Settings.behaviour = "onTop";
    Open_Root_Window();
    EXPECT_TRUE(Gui::Root_Stays_On_Top());
    Settings.behaviour = "ontop";
    Open_Root_Window();
    EXPECT_FALSE(Gui::Root_Stays_On_Top());
    Gui::Install_Script({});
}

}  // namespace
