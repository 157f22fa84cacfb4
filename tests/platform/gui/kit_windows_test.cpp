// Text panes and graphics windows: texts as set and appended, pixels mapped to graphics
// units, the image drawn by the callback, the band drawn over it without a redraw.
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include "gui_test_support.hpp"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks text panes, graphics windows and the mapping between pixels and units, comparing the
// kit's answers with the Qt widgets beneath. Rendering or grabbing a window makes the kit call its
// draw callback, and Graphics_Draw_Count shows whether that happened, which separates a real
// redraw from a rubber band painted over the existing image. Mouse and close events go in through
// Qt and come back out of the kit's message queue. The set-up shows the root but does not drain
// that queue, so tests that read messages drain it first. The unit mapping is plain arithmetic and
// is tested without the fixture.
class Kit_Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        Gui::Set_Root_Size(640, 480);
        Gui::Show_Root_Window();
    }
    void TearDown() override
    {
        Gui_Test::Drain_Messages();
        Gui::Remove_Script();
    }
};

TEST_F(Kit_Windows, StartingAgainKeepsTheApplicationAndRenamesIt)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Locals are enough because the existing application is kept. A newly built QApplication would
    // need argc and argv to stay valid for its whole life.
    int argc = 1;
    char name[] = "other";
    char* argv[] = {name, nullptr};
    EXPECT_TRUE(Gui::Start_Application(argc, argv, "wrefx"));
    EXPECT_EQ(QCoreApplication::instance(), application);
    EXPECT_EQ(Gui::Root_Title(), "wrefx");
    Gui::Set_Root_Title("wrefx - pbso4");
    EXPECT_EQ(Gui::Root_Title(), "wrefx - pbso4");
}

TEST_F(Kit_Windows, PaneTextsAreSetAppendedAndMeasured)
{
    const int pane = Gui::Create_Text_Pane("Messages");
    EXPECT_EQ(Gui::Pane_Text(pane), "");
    Gui::Append_Pane_Line(pane, "first");
    Gui::Append_Pane_Line(pane, "second");
    EXPECT_EQ(Gui::Pane_Text(pane), "first\nsecond");
    // Lines are joined by one newline with none at the end: 5 + 1 + 6 = 12.
    EXPECT_EQ(Gui::Pane_Text_Length(pane), 12);

    // A Latin-1 byte (as the suite's files store an accented letter) shows as that letter.
    Gui::Set_Pane_Text(pane, "Angstr\xf6m\nline 2");
    EXPECT_EQ(Gui::Pane_Text(pane), "Angstr\xc3\xb6m\nline 2");
    // The length counts characters, not bytes: the text above takes 16 bytes in UTF-8, but the
    // accented letter is one character, which gives 8 + 1 + 6 = 15.
    EXPECT_EQ(Gui::Pane_Text_Length(pane), 15);

    Gui::Set_Pane_Read_Only(pane, true);
    EXPECT_TRUE(Gui::Pane_Read_Only(pane));
    Gui::Set_Pane_Font(pane, Gui::Pane_Font::Fixed_Pitch);
    // QFontInfo describes the font actually found on the system, whereas QFont would only repeat
    // what was asked for.
    EXPECT_TRUE(QFontInfo(Gui::Internal::Child_Widget(pane)->font()).fixedPitch());

    // Unknown handles are ignored, not a crash.
    Gui::Append_Pane_Line(9999, "lost");
    EXPECT_EQ(Gui::Pane_Text(9999), "");
    EXPECT_EQ(Gui::Pane_Text_Length(9999), 0);
}

TEST(Kit_Units, PixelsMapToGraphicsUnitsOfTheDrawingArea)
{
    // Drawing area from 10% to 90% across and 20% to 80% up a 200 x 100 window, showing
    // x 0..100 and y -1..1; pixel rows count from the top.
    Gui::Data_Window units;
    units.x0 = 0.0;
    units.x1 = 100.0;
    units.y0 = -1.0;
    units.y1 = 1.0;
    units.left = 0.1;
    units.right = 0.9;
    units.bottom = 0.2;
    units.top = 0.8;
    struct Case {
        double px, py, x, y;
    };
    // The area spans columns 20 to 180 and rows 80 up to 20. Column 0 is 20 pixels left of an area
    // 160 wide, hence -20 / 160 * 100 = -12.5. Row 100 is 20 pixels below an area 60 high that
    // covers 2 units, hence -1 - 2 * 20 / 60, about -1.667.
    const Case cases[] = {
        {20, 80, 0.0, -1.0},    // lower left corner of the area
        {180, 20, 100.0, 1.0},  // upper right corner
        {100, 50, 50.0, 0.0},   // centre
        {0, 100, -12.5, -1.0 - 2.0 / 0.6 * 0.2},  // outside the area: extrapolated
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        Gui::Pixel_To_Units(units, 200, 100, c.px, c.py, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.px;
        EXPECT_NEAR(y, c.y, 1e-9) << c.py;
        double px = 0, py = 0;
        // Starts from the units just computed, so this checks that the two mappings undo each
        // other, outside the drawing area as well.
        Gui::Units_To_Pixel(units, 200, 100, x, y, px, py);
        EXPECT_NEAR(px, c.px, 1e-9);
        EXPECT_NEAR(py, c.py, 1e-9);
    }
    // A flat data window maps every pixel to its one value instead of dividing by zero.
    units.x1 = units.x0;
    double px = 0, py = 0;
    Gui::Units_To_Pixel(units, 200, 100, 5.0, 0.0, px, py);
    // With x0 equal to x1 the answer is the left edge of the area, 0.1 * 200 = 20, although 5.0
    // lies outside the data window.
    EXPECT_NEAR(px, 20.0, 1e-9);
}

TEST_F(Kit_Windows, MouseEventsArriveInGraphicsUnits)
{
    const int window = Gui::Create_Graphics_Window("Plot", nullptr, {0, 0, 300, 200});
    QWidget* widget = Gui::Internal::Child_Widget(window);
    ASSERT_NE(widget, nullptr);
    // Sized after creation so that the drawing widget itself is 200 x 100, the size the expected
    // units are worked out from.
    widget->resize(200, 100);
    QApplication::processEvents();
    Gui_Test::Drain_Messages();
    Gui::Data_Window units;
    units.x0 = 10.0;
    units.x1 = 30.0;
    units.y0 = 0.0;
    units.y1 = 1000.0;
    // No drawing area is given, so the units span the whole widget. The press at (50, 25) is a
    // quarter across, 10 + 0.25 * 20 = 15, and three quarters up, 750. The release at (150, 75)
    // gives 25 and 250.
    Gui::Set_Data_Window(window, units);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 25), widget->mapToGlobal(QPointF(50, 25)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // Qt reports the button that changed and the buttons still held separately, so a release names
    // the left button but holds none.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 75), widget->mapToGlobal(QPointF(150, 75)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);

    const Gui::Message down = Gui::Get_Message();
    EXPECT_EQ(down.kind, Gui::Message_Kind::Mouse_Down);
    EXPECT_EQ(down.window, window);
    // The right button is number 2 and the left, released below, is number 1.
    EXPECT_EQ(down.value, 2);
    EXPECT_NEAR(down.x, 15.0, 1e-9);
    EXPECT_NEAR(down.y, 750.0, 1e-9);
    const Gui::Message up = Gui::Get_Message();
    EXPECT_EQ(up.kind, Gui::Message_Kind::Mouse_Up);
    EXPECT_EQ(up.value, 1);
    EXPECT_NEAR(up.x, 25.0, 1e-9);
    EXPECT_NEAR(up.y, 250.0, 1e-9);
}

// Fills the left half red and the right half blue, counting its calls.
struct Halves {
    // Counting goes through a pointer, so a const call can still count and copies of this object
    // share one counter. The counter must live as long as a window may still call the object.
    int* calls;
    void operator()(Gui::Image& target) const
    {
        ++*calls;
        for (int row = 0; row < target.height; ++row)
            for (int col = 0; col < target.width; ++col)
                target.pixels[static_cast<size_t>(row * target.width + col)] =
                    col < target.width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    }
};

TEST_F(Kit_Windows, TheWindowShowsTheCallbacksImageAndTheBandOverItWithoutARedraw)
{
    int calls = 0;
    const int window = Gui::Create_Graphics_Window("Plot", Halves{&calls}, {0, 0, 260, 180});
    QWidget* widget = Gui::Internal::Child_Widget(window);
    widget->resize(120, 80);
    const Gui::Image& image = Gui::Render_Graphics_Window(window);
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 80);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    // Entry 119 is the last pixel of the top row, since the image is 120 wide.
    EXPECT_EQ(image.pixels[119], 0xFF0000FFu);
    const int drawn = Gui::Graphics_Draw_Count(window);

    // Units 0..1 over the whole window; a rectangle band from (0.25, 0.25) to (0.75, 0.75).
    Gui::Rubber_Band band;
    band.kind = Gui::Band_Kind::Rectangle;
    // On a widget of 120 x 80 these corners are columns 30 and 90. Units count upwards, so 0.75 is
    // row 20 and 0.25 is row 60.
    band.x0 = 0.25;
    band.y0 = 0.25;
    band.x1 = 0.75;
    band.y1 = 0.75;
    Gui::Set_Rubber_Band(window, band);
    // Grabbing paints the widget as it would appear, band included. The count checked next shows
    // that this painting reused the image already drawn.
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Gui::Graphics_Draw_Count(window), drawn);
    ASSERT_EQ(shot.width(), 120);
    // The picture is the callback's away from the band ...
    EXPECT_EQ(QColor(shot.pixel(5, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(115, 40)), QColor(Qt::blue));
    // Column 60 is the first blue one and also lies inside the band, so this shows that the
    // rectangle is an outline and not filled.
    EXPECT_EQ(QColor(shot.pixel(60, 40)), QColor(Qt::blue));
    // ... and the band's edges (x = 30, y = 20) are black or white, on both halves.
    int band_pixels = 0;
    // The left edge covers 41 rows, 20 to 60. More than 30 of them must be pure black or white;
    // each match adds 1, as a bool does.
    for (int y = 20; y <= 60; ++y) {
        const QColor c(shot.pixel(30, y));
        band_pixels += c == QColor(Qt::black) || c == QColor(Qt::white);
    }
    EXPECT_GT(band_pixels, 30);
    const QColor top_edge(shot.pixel(80, 20));
    EXPECT_TRUE(top_edge == QColor(Qt::black) || top_edge == QColor(Qt::white));

    Gui::Clear_Rubber_Band(window);
    const QImage clear = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // (30, 40) lay on the band's left edge, so red here means that the band is gone and the image
    // beneath was kept.
    EXPECT_EQ(QColor(clear.pixel(30, 40)), QColor(Qt::red));
    EXPECT_EQ(Gui::Graphics_Draw_Count(window), drawn);

    // A new size asks the callback again.
    widget->resize(90, 60);
    const QImage resized = widget->grab().toImage();
    EXPECT_EQ(resized.width(), 90);
    EXPECT_GT(Gui::Graphics_Draw_Count(window), drawn);
    EXPECT_EQ(Gui::Graphics_Window_Image(window).width, 90);

    // Once closed, the window is gone and its callback is never called again.
    Gui::Close_Child_Window(window);
    EXPECT_EQ(Gui::Internal::Child_Widget(window), nullptr);
    EXPECT_EQ(Gui::Graphics_Draw_Count(window), 0);
    const int before = calls;
    // Saving the root paints the children it still has, so a window that had survived the close
    // would raise the counter here.
    Gui::Save_Window_Png(0, (std::filesystem::temp_directory_path() / "kit_windows_closed.png").string());
    std::filesystem::remove(std::filesystem::temp_directory_path() / "kit_windows_closed.png");
    EXPECT_EQ(calls, before);
}

TEST_F(Kit_Windows, ACallbackThatBreaksTheImageSizeGivesABlankPicture)
{
    const int window = Gui::Create_Graphics_Window("Bad", [](Gui::Image& target) {
        // The claimed size would need 5000 * 30 = 150000 pixels while only 1200 are there. The kit
        // must go by the real count, or painting would read past the end.
        target.width = 5000;  // pixels left as they were: too few
    });
    Gui::Internal::Child_Widget(window)->resize(40, 30);
    const Gui::Image& image = Gui::Render_Graphics_Window(window);
    EXPECT_EQ(image.width, 40);
    ASSERT_EQ(image.pixels.size(), 40u * 30u);
    EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
    Gui::Close_Child_Window(window);
}

TEST_F(Kit_Windows, ClosingAWindowAsksTheProgramWhichClosesIt)
{
    const int pane = Gui::Create_Text_Pane("Log");
    QWidget* root = Gui::Internal::Child_Widget(0);
    ASSERT_TRUE(root->isVisible());
    Gui_Test::Drain_Messages();  // the new pane's layout resizes
    // close() returns false when the widget refuses the close event. The kit refuses it and posts
    // a request instead, leaving the decision to the program.
    EXPECT_FALSE(root->close());
    EXPECT_TRUE(root->isVisible());
    QWidget* frame = Gui::Internal::Child_Frame_Of(pane);
    EXPECT_FALSE(frame->close());
    // Both closes reach the queue as requests, the root's first; resizes may come between, and
    // root close requests once the empty script is used up.
    bool root_asked = false, pane_asked = false;
    // The bound of 20 matters because the used-up script keeps giving root close requests, so
    // waiting for an empty queue would not end.
    for (int k = 0; k < 20 && !pane_asked; ++k) {
        const Gui::Message m = Gui::Get_Message();
        if (m.kind != Gui::Message_Kind::Close_Request) continue;
        if (m.window == 0) root_asked = true;
        // The pane's request counts only if the root's came before it; in the other order
        // pane_asked stays false and the test fails.
        if (m.window == pane) pane_asked = root_asked;
    }
    EXPECT_TRUE(root_asked);
    EXPECT_TRUE(pane_asked);
    Gui::Close_Child_Window(pane);
    EXPECT_EQ(Gui::Internal::Child_Widget(pane), nullptr);
}

TEST_F(Kit_Windows, TheRootWindowIsSavedAsAPngAPersonWouldSee)
{
    // Static because a failed ASSERT would leave the window open, with its callback still pointing
    // at this counter.
    static int calls = 0;
    const int window = Gui::Create_Graphics_Window("Saved", Halves{&calls}, {0, 0, 300, 200});
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kit_windows_root.png";
    ASSERT_EQ(Gui::Save_Window_Png(0, path.string()), "");
    QImage saved(QString::fromStdString(path.string()));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.width(), 640);
    bool red = false, blue = false;
    for (int y = 0; y < saved.height(); y += 2)
        for (int x = 0; x < saved.width(); x += 2) {
            const QColor c(saved.pixel(x, y));
            red = red || c == QColor(Qt::red);
            blue = blue || c == QColor(Qt::blue);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    std::filesystem::remove(path);
    Gui::Close_Child_Window(window);
    // Failures come back as a text that is not empty, here for an unknown window and for a
    // directory that does not exist.
    EXPECT_NE(Gui::Save_Window_Png(424242, path.string()), "");
    EXPECT_NE(Gui::Save_Window_Png(0, "/nonexistent-dir/x.png"), "");
}

TEST_F(Kit_Windows, ABandOfItsOwnColourIsDrawnSolidInThatColour)
{
    const int window = Gui::Create_Graphics_Window("Zoom", nullptr, {0, 0, 260, 180});
    QWidget* widget = Gui::Internal::Child_Widget(window);
    widget->resize(100, 100);
    // With no callback the picture stays white, which the sample inside the band relies on.
    Gui::Render_Graphics_Window(window);
    Gui::Rubber_Band band;
    band.kind = Gui::Band_Kind::Rectangle;
    band.x0 = 0.2;
    band.y0 = 0.2;
    band.x1 = 0.8;
    band.y1 = 0.6;
    band.colour = 0xFFFF0000u;
    Gui::Set_Rubber_Band(window, band);
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Left edge at x = 20 from y = 40 (units 0.6) down to y = 80 (units 0.2): red all along.
    for (int y = 42; y <= 78; ++y) EXPECT_EQ(QColor(shot.pixel(20, y)), QColor(Qt::red)) << y;
    // The top edge is at row 40, since 0.6 of the way up 100 rows leaves 40 above it.
    EXPECT_EQ(QColor(shot.pixel(50, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(50, 60)), QColor(Qt::white)) << "inside stays as drawn";
    Gui::Close_Child_Window(window);
}

TEST_F(Kit_Windows, APaneWithAnEntryFieldKeepsItsTextAboveTheField)
{
    const int pane = Gui::Create_Text_Pane("Info Window", {0, 0, 300, 200}, true);
    const int plain = Gui::Create_Text_Pane("Plain", {0, 200, 300, 100});
    EXPECT_TRUE(Gui::Pane_Has_Entry_Field(pane));
    EXPECT_FALSE(Gui::Pane_Has_Entry_Field(plain));
    EXPECT_FALSE(Gui::Pane_Has_Entry_Field(424242));
    Gui::Append_Pane_Line(pane, "first");
    Gui::Append_Pane_Line(pane, "second");
    Gui::Set_Pane_Read_Only(pane, true);
    Gui::Set_Pane_Font(pane, Gui::Pane_Font::Fixed_Pitch);
    EXPECT_EQ(Gui::Pane_Text(pane), "first\nsecond");
    EXPECT_EQ(Gui::Pane_Text_Length(pane), 12);
    EXPECT_TRUE(Gui::Pane_Read_Only(pane));

    QWidget* widget = Gui::Internal::Child_Widget(pane);
    ASSERT_NE(widget, nullptr);
    // findChild also looks through nested children, so the test does not depend on how deeply the
    // pane holds its field and text.
    const QLineEdit* entry = widget->findChild<QLineEdit*>();
    const QPlainTextEdit* text = widget->findChild<QPlainTextEdit*>();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(text, nullptr);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so equality means
    // that the field reaches the widget's lower edge with no gap.
    EXPECT_EQ(entry->geometry().bottom(), widget->rect().bottom());
    EXPECT_LE(text->geometry().bottom(), entry->geometry().top());
    EXPECT_FALSE(entry->isReadOnly()) << "the field takes input while the text is read-only";
    Gui::Close_Child_Window(pane);
    Gui::Close_Child_Window(plain);
    EXPECT_EQ(Gui::Pane_Text(pane), "");
}

TEST_F(Kit_Windows, TheClientAreaLiesBelowTheMenuBarAndRepaintsRunDuringWork)
{
    Gui::Remove_Script();  // on the (offscreen) screen: paints are real
    Gui::Set_Menu({Gui::Menu_Command(1, "Run")});
    Gui::Show_Root_Window();
    int width = 0, height = 0;
    Gui::Root_Client_Size(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_LT(height, 480);
    // The menu bar must take some of the 480 rows but fewer than 80, which allows for different
    // fonts and styles.
    EXPECT_GT(height, 400);
    int screen_width = 0, screen_height = 0;
    Gui::Screen_Size(screen_width, screen_height);
    EXPECT_GT(screen_width, 0);
    EXPECT_GT(screen_height, 0);

    static int calls = 0;
    const int window = Gui::Create_Graphics_Window("Live", Halves{&calls}, {0, 0, 200, 150});
    // Gets the first paint of the new window out of the way, so that the count below is a steady
    // baseline.
    Gui::Process_Paint_Events();
    const int drawn = Gui::Graphics_Draw_Count(window);
    // This only marks the window for painting. The callback runs when Process_Paint_Events handles
    // the request, so a program busy with long work has to call that to show progress.
    Gui::Redraw_Graphics_Window(window);
    EXPECT_EQ(Gui::Graphics_Draw_Count(window), drawn) << "asked for, not drawn yet";
    Gui::Process_Paint_Events();
    EXPECT_GT(Gui::Graphics_Draw_Count(window), drawn);
    Gui::Close_Child_Window(window);
    // The menu belongs to the root, which outlives this test, so it is emptied again.
    Gui::Set_Menu({});
}

}  // namespace
