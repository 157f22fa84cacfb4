// extincto's main window as a picture under the offscreen platform: dialog 102 filled from a
// run's conditions above the info window that the run opened.
#include "tests/platform/gui/screenshot_support.hpp"
#include "tests/tools/extincto/ui/extincto_ui_test_support.hpp"

#include <QColor>
#include <QImage>

#include <cstdlib>

#include "platform/gui/kit_application.hpp"
#include "platform/runtime/format.hpp"

namespace {

using namespace Extincto_Ui_Test;
namespace F = Extincto::Field;

// Types the conditions of a run into the dialog, presses Run through the message handler and
// judges the saved picture of the root window by counting its dark and light pixels. The run comes
// before the window is painted, because it is the run that opens the info pane expected in the
// lower half.
class ExtinctoWindowPicture : public Extincto_Ui {};

TEST_F(ExtinctoWindowPicture, TheDialogAndTheInfoWindowAreDrawn) {
    std::string list;
    for (int l = 1; l <= 8; ++l) list += runtime::Format("(3I4,2F8.2)", 1, 1, l, 500.0f + float(l), 2.0f) + "\n";
    Write("zeo.hkl", list);
    Type(F::Code, "zeo");
    Type(F::Title, "Zeolite test data");
    Type(F::Cell, "13.5 13.6 7.5 90 90 90");
    Type(F::Reflection_File, "zeo.hkl");
    Gui::Put_Option(Check_Dialog, F::Crystal_System, 2);
    Gui::Show_In_Root_Window(Check_Dialog);
    ASSERT_TRUE(Handle(Gui::Message_Kind::Button, F::Run));
    ASSERT_NE(Extincto::Info_Window_Pane(), 0);
    Gui::Show_Root_Window();
    Gui::Process_Paint_Events();

    const fs::path png = fs::current_path() / "extincto.png";
    const QImage shot = Gui_Test::Root_Window_Shot(png);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 600);
    EXPECT_GE(shot.height(), 400);
    long dark = 0, light = 0;
    // The dialog at the top, the info window's text below it.
    long dark_top = 0, dark_bottom = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            const int sum = c.red() + c.green() + c.blue();
            // The three channels add up to 0 for black and 765 for white. The greys from 200 to
            // 600, such as softened letter edges, count as neither.
            if (sum < 200) {
                ++dark;
                (y < shot.height() / 2 ? dark_top : dark_bottom) += 1;
            }
            if (sum > 600) ++light;
        }
    const long all = long(shot.width()) * shot.height();
    // These two limits grow with the window: at 600 x 400, or 240000 pixels, more than 1200 must
    // be dark and more than 24000 light. The limits for the halves are fixed, so a blank info pane
    // fails even if the dialog alone has enough ink.
    EXPECT_GT(dark, all / 200);
    EXPECT_GT(light, all / 10);
    EXPECT_GT(dark_top, 500);
    EXPECT_GT(dark_bottom, 500);
    // Without overwrite_existing, copy_file would throw when an earlier picture is already at that
    // path.
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
