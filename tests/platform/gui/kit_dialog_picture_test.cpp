// The picture of a loaded dialog: drawn at the dialog's size, with what its controls show, and
// nothing for a dialog that is not loaded.
#include "platform/gui/kit_dialogs.hpp"

#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Gui;

// Counts the pixels whose red, green and blue add up to less than 200, ignoring the top byte:
// 0x404040 (192) counts, 0x808080 (384) does not.
int Dark_Pixels(const Graphics::Image& image) {
    int dark = 0;
    for (std::uint32_t p : image.pixels)
        if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 200) ++dark;
    return dark;
}

TEST(DialogPicture, ALoadedDialogIsDrawnWithItsTextsAndAnUnloadedOneGivesNothing) {
    Gui_Test::Start_Headless();
    Dialog_Table t;
    t.number = 9301;
    t.title = "Picture";
    Control grid = Make_Control(10, Control_Kind::Grid, "", 1);
    grid.columns = {{"Name", Cell_Kind::Text, {}, {}, 12}, {"Value", Cell_Kind::Real, "(F10.4)", {}, 10}};
    grid.rows = 3;
    t.controls = {grid, Make_Control(1, Control_Kind::Push_Button, "OK", 2)};
    ASSERT_TRUE(Register_Dialog(t));
    // Registering is not enough: the picture stays empty until the dialog is loaded.
    EXPECT_TRUE(Dialog_Picture(9301).pixels.empty());
    ASSERT_TRUE(Load_Dialog(9301));
    // The empty grid is the baseline: its frame, headings and button appear in both pictures, so a
    // rise in dark pixels comes from the cell texts.
    const Graphics::Image bare = Dialog_Picture(9301);
    ASSERT_GT(bare.width, 50);
    ASSERT_GT(bare.height, 50);
    ASSERT_EQ(bare.pixels.size(), std::size_t(bare.width) * std::size_t(bare.height));
    // Rows and columns count from 1. The number takes nine characters, so it fits the ten of its
    // format.
    for (int r = 1; r <= 3; ++r) {
        Put_Cell_Text(9301, 10, r, 1, "WWWWWWWWWW");
        Put_Cell_Real(9301, 10, r, 2, -888.8888);
    }
    const Graphics::Image filled = Dialog_Picture(9301);
    EXPECT_GT(Dark_Pixels(filled), Dark_Pixels(bare) + 100);
    Unload_Dialog(9301);
    EXPECT_TRUE(Dialog_Picture(9301).pixels.empty());
}

}  // namespace
