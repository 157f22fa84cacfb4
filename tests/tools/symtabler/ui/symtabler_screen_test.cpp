// symtabler as a person uses it: the built program on a private X display of 1280 x 1024
// pixels, "P 4/m m m" typed into the space-group field, Go! and "Wyckoff positions" pressed.
// The window fits the screen with its buttons whole; the group's fields, its operators and the
// report fill in.
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

#include <algorithm>

namespace {

using test_support::Count_Pixels;
using test_support::Text_Pixel;

TEST(Symtabler_Screen, TheGroupTypedInFillsTheFieldsTheOperatorsAndTheReport) {
    test_support::Example_Folder dir("symtabler");
    test_support::Screen_Program run(REFINORA_PROGRAM, {}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    // Go! and "SG from Generators" at the top, the five calculation buttons in a row below the
    // general information: all whole, each label inside its button, the window painted all over
    // (its empty fields are what the filled ones are compared with).
    const auto buttons_drawn = [](const test_support::Screen_Program::Look& seen) {
        const std::vector<QRect> buttons = test_support::Find_Push_Buttons(seen.picture);
        return buttons.size() == 7u && test_support::Painted_All_Over(seen.picture) &&
               std::all_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return test_support::Label_Fits(seen.picture, b); });
    };
    const std::optional<test_support::Screen_Program::Look> look = run.Look_At("Symtabler", buttons_drawn);
    ASSERT_TRUE(look) << test_support::Read_File("stderr.txt");
    const test_support::Screen_Window& main = look->window;
    const QImage& empty = look->picture;
    EXPECT_TRUE(run.Screen().Area().contains(main.place));
    ASSERT_TRUE(test_support::Painted_All_Over(empty)) << "the window is not painted";

    const std::vector<QRect> buttons = test_support::Find_Push_Buttons(empty);
    ASSERT_EQ(buttons.size(), 7u);
    for (const QRect& b : buttons) EXPECT_TRUE(test_support::Label_Fits(empty, b));
    const QRect go = buttons[0], wyckoff = buttons[4];
    for (int k = 3; k < 7; ++k) EXPECT_EQ(buttons[k].top(), buttons[2].top());

    // The space-group field is left of Go!.
    run.Screen().Click(main, go.left() - 60, go.center().y());
    run.Screen().Type(main, "P 4/m m m");
    run.Screen().Click(main, go.center().x(), go.center().y());
    // The general information (number, symbols, system, Laue class, point group, lattice,
    // multiplicity, centrosymmetry) between the top rows and the calculation buttons.
    const QRect information(0, buttons[1].bottom() + 4, empty.width(), buttons[2].top() - buttons[1].bottom() - 8);
    const int empty_information = Count_Pixels(empty, information, Text_Pixel);
    const std::optional<test_support::Screen_Program::Look> group =
        run.Look_At("Symtabler", [&](const test_support::Screen_Program::Look& seen) {
            return Count_Pixels(seen.picture, information, Text_Pixel) > empty_information + 400;
        });
    ASSERT_TRUE(group);
    run.Screen().Click(main, wyckoff.center().x(), wyckoff.center().y());
    // Below the buttons: the operators in the grid at the left, the report at the right.
    const int below = buttons[2].bottom() + 40;
    const QRect operators(0, below, buttons[5].left(), empty.height() - below);
    const QRect report(buttons[5].left(), below, empty.width() - buttons[5].left(), empty.height() - below);
    const auto filled_in = [&](const QImage& filled) {
        return Count_Pixels(filled, information, Text_Pixel) > empty_information + 400 &&
               Count_Pixels(filled, operators, Text_Pixel) > Count_Pixels(empty, operators, Text_Pixel) + 300 &&
               Count_Pixels(filled, report, Text_Pixel) > Count_Pixels(empty, report, Text_Pixel) + 1500;
    };
    const std::optional<test_support::Screen_Program::Look> shown =
        run.Look_At("Symtabler", [&](const test_support::Screen_Program::Look& seen) { return filled_in(seen.picture); });
    ASSERT_TRUE(shown);
    const QImage& filled = shown->picture;

    EXPECT_GT(Count_Pixels(filled, information, Text_Pixel), empty_information + 400);
    EXPECT_GT(Count_Pixels(filled, operators, Text_Pixel), Count_Pixels(empty, operators, Text_Pixel) + 300);
    EXPECT_GT(Count_Pixels(filled, report, Text_Pixel), Count_Pixels(empty, report, Text_Pixel) + 1500);
    test_support::Keep_Picture(filled, "symtabler_main_window.png");
}

}  // namespace
