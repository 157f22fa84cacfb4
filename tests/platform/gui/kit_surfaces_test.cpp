// The root window as a graphics surface, overlays over the last image, cursor shapes, and
// child windows with their own tool bar, status bar and place.
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include "gui_test_support.hpp"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Drives the kit's window surfaces in a headless Qt application and checks what the kit reports
// against the Qt widgets beneath. The usual path is a draw callback that fills an image, an
// overlay or cursor laid on top, and synthetic Qt events whose results are read back from the
// message queue. Window 0 means the root, other handles come from the Create calls, and 9999
// serves as an unknown handle. Windows, status parts and queued messages belong to the process
// rather than to a test, so the tests close the windows they create, and the fixture drops the
// root's callback and drains the queue.
constexpr std::uint32_t Red = 0xFFFF0000u, Blue = 0xFF0000FFu, Green = 0xFF00FF00u;

// Holds no members: what it prepares lives in the kit's own state, which outlasts the fixture
// object. That is why setting up and tearing down both touch the script and the queue.
class Kit_Surfaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget can be made, so this precedes the calls
        // that size and show the root.
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        Gui::Set_Root_Size(640, 480);
        Gui::Show_Root_Window();
        // Sizing and showing take effect through Qt events. Running them before the drain lets the
        // messages they cause be thrown away here instead of turning up in the test body.
        QApplication::processEvents();
        Gui_Test::Drain_Messages();
    }
    // GoogleTest runs this even when a failed ASSERT has left the test body early, so the root's
    // callback is removed on that path too.
    void TearDown() override
    {
        // A callback may hold a reference to a local counter of the test, as in the first test
        // below. Left installed, it would be called with that local gone.
        Gui::Set_Root_Graphics(nullptr);
        Gui_Test::Drain_Messages();
        Gui::Remove_Script();
    }
};

// Left half red, right half blue.
void Halves(Gui::Image& target)
{
    // Writes into pixels that must already hold width * height entries. The split is by integer
    // division: a width of 120 gives columns 0 to 59 red and 60 to 119 blue, while a width of 5
    // gives two red columns and three blue.
    for (int row = 0; row < target.height; ++row)
        for (int col = 0; col < target.width; ++col)
            target.pixels[static_cast<size_t>(row * target.width + col)] = col < target.width / 2 ? Red : Blue;
}

std::uint32_t Pixel(const Gui::Image& image, int x, int y)
{
    // Rows are stored one after another from the top, so (2, 1) in an image 120 wide is entry 122.
    // Nothing checks the bounds: x and y must lie inside the image.
    return image.pixels[static_cast<size_t>(y * image.width + x)];
}

// Gives null when the central widget is not a scroll area. The tests send mouse events and read
// cursors on this viewport, but send keys to the scroll area around it.
QWidget* Root_Viewport()
{
    auto* area = dynamic_cast<QAbstractScrollArea*>(Gui::Internal::Root().centralWidget());
    return area == nullptr ? nullptr : area->viewport();
}

// Takes messages until one of the kind comes (or the queue runs dry: a message of kind None).
Gui::Message Next_Of_Kind(Gui::Message_Kind kind)
{
    // Peeking leaves a message in the queue and Get_Message takes it off, so the loop stops once
    // nothing is left. Messages of other kinds are lost on the way: with Resize, Mouse_Down and
    // Key queued, asking for Mouse_Down discards the Resize and leaves the Key. Callers must
    // therefore ask in the order of posting.
    for (Gui::Message m = Gui::Peek_Message(); m.kind != Gui::Message_Kind::None; m = Gui::Peek_Message()) {
        Gui::Get_Message();
        if (m.kind == kind)
            return m;
    }
    return {};
}

TEST_F(Kit_Surfaces, TheRootWindowDrawsThroughItsCallbackAndPostsItsMouseWithWindowZero)
{
    int calls = 0;
    Gui::Set_Root_Graphics([&calls](Gui::Image& target) {
        ++calls;
        Halves(target);
    });
    ASSERT_TRUE(Gui::Root_Graphics_Set());
    int width = 0, height = 0;
    Gui::Root_Client_Size(width, height);
    const Gui::Image& image = Gui::Render_Graphics_Window(0);
    // Keeps the samples below well inside their halves: with more than 100 columns the split is at
    // column 50 or later, far from column 2 and from the third column from the right.
    ASSERT_GT(image.width, 100);
    EXPECT_EQ(image.width, Root_Viewport()->width());
    EXPECT_EQ(image.height, Root_Viewport()->height());
    EXPECT_EQ(Pixel(image, 2, image.height / 2), Red);
    EXPECT_EQ(Pixel(image, image.width - 3, image.height / 2), Blue);
    EXPECT_GT(calls, 0);

    // What a person sees of the whole window, menus and all, holds both halves.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kit_surfaces_root.png";
    // Saving answers with an empty text on success and a problem text otherwise, so comparing with
    // "" also prints the reason when it fails.
    ASSERT_EQ(Gui::Save_Window_Png(0, path.string()), "");
    QImage saved(QString::fromStdString(path.string()));
    // The picture is already in memory. Removing the file before the next ASSERT keeps a failure
    // there from leaving it behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(saved.isNull());
    bool red = false, blue = false;
    for (int x = 0; x < saved.width(); x += 4) {
        // Setting the alpha byte to FF makes the comparison depend on red, green and blue alone,
        // whatever alpha the loaded picture reports.
        const QRgb p = saved.pixel(x, saved.height() / 2) | 0xFF000000u;
        red = red || p == Red;
        blue = blue || p == Blue;
    }
    EXPECT_TRUE(red && blue);

    // The mouse over the surface comes in its graphics units, window 0.
    Gui::Data_Window units;
    units.x0 = 0.0;
    units.x1 = 100.0;
    units.y0 = 0.0;
    units.y1 = 50.0;
    Gui::Set_Data_Window(0, units);
    QWidget* viewport = Root_Viewport();
    // A quarter of the way across 0..100 is x = 25, and the middle of 0..50 is y = 25. The middle
    // gives 25 whichever way rows are counted, so this point checks the scale but not the
    // direction of y. Dividing by 4.0 keeps the fraction of a pixel, which the tolerance of 1e-9
    // needs.
    const QPointF at(viewport->width() / 4.0, viewport->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, without the event loop, so the message can be looked for on the
    // next line. It does not take the event over either, which lets the same press be sent again
    // at the end of the test.
    QApplication::sendEvent(viewport, &press);
    const Gui::Message down = Next_Of_Kind(Gui::Message_Kind::Mouse_Down);
    EXPECT_EQ(down.kind, Gui::Message_Kind::Mouse_Down);
    EXPECT_EQ(down.window, 0);
    // The left button is number 1.
    EXPECT_EQ(down.value, 1);
    EXPECT_NEAR(down.x, 25.0, 1e-9);
    EXPECT_NEAR(down.y, 25.0, 1e-9);

    // Keys pressed on it come as key messages of window 0.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(Gui::Internal::Root().centralWidget(), &key);
    const Gui::Message pressed = Next_Of_Kind(Gui::Message_Kind::Key);
    EXPECT_EQ(pressed.window, 0);
    EXPECT_EQ(pressed.value, Gui::Key_Home);

    // Shown again, it asks to be exposed.
    Gui::Internal::Root().hide();
    Gui::Show_Root_Window();
    QApplication::processEvents();
    const Gui::Message exposed = Next_Of_Kind(Gui::Message_Kind::Expose);
    EXPECT_EQ(exposed.kind, Gui::Message_Kind::Expose);
    EXPECT_EQ(exposed.window, 0);

    // Without a callback the area is the child windows' background again: its mouse says nothing.
    Gui::Set_Root_Graphics(nullptr);
    EXPECT_FALSE(Gui::Root_Graphics_Set());
    // Emptied first, so that a None from the peek below can only mean that the press posted
    // nothing.
    Gui_Test::Drain_Messages();
    QApplication::sendEvent(viewport, &press);
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
}

TEST_F(Kit_Surfaces, TheRootWindowPostsItsNewClientSizeWhenResizedWithOrWithoutGraphics)
{
    for (const bool graphics : {false, true}) {
        SCOPED_TRACE(graphics ? "with graphics" : "without graphics");
        Gui::Set_Root_Graphics(graphics ? Gui::Draw_Callback(Halves) : Gui::Draw_Callback());
        Gui_Test::Drain_Messages();
        // The two passes need different widths because an unchanged size posts no message: the
        // root goes from 640 to 720 in the first pass and from 720 to 700 in the second.
        Gui::Set_Root_Size(graphics ? 700 : 720, 520);
        QApplication::processEvents();
        const Gui::Message resized = Next_Of_Kind(Gui::Message_Kind::Resize);
        ASSERT_EQ(resized.kind, Gui::Message_Kind::Resize);
        EXPECT_EQ(resized.window, 0);
        int width = 0, height = 0;
        Gui::Root_Client_Size(width, height);
        // In a Resize message x and y carry the new width and height of the client area, not a
        // position.
        EXPECT_EQ(resized.x, width);
        EXPECT_EQ(resized.y, height);
        // The same size again posts nothing more.
        Gui::Set_Root_Size(graphics ? 700 : 720, 520);
        QApplication::processEvents();
        EXPECT_EQ(Next_Of_Kind(Gui::Message_Kind::Resize).kind, Gui::Message_Kind::None);
    }
}

TEST_F(Kit_Surfaces, AnOverlayShowsOverTheLastImageWithoutARedrawUntilCleared)
{
    int calls = 0;
    const int window = Gui::Create_Graphics_Window("Plot", [&calls](Gui::Image& target) {
        ++calls;
        Halves(target);
    }, {0, 0, 200, 150});
    // The picture is fixed at 120 x 80, which puts the change from red to blue at column 60 for
    // the samples below.
    Gui::Internal::Child_Widget(window)->resize(120, 80);
    Gui::Render_Graphics_Window(window);
    // The count after one render is the baseline. If it is unchanged after the overlay is set,
    // shown and grabbed, the callback was not asked again.
    const int drawn = Gui::Graphics_Draw_Count(window);

    // A filled green square from (10, 10) to (30, 30), in pixels from the upper left corner.
    Gui::Set_Overlay(window, [](Graphics::Canvas& canvas) {
        canvas.Set_Colour({0, 255, 0, 255});
        canvas.Rectangle(10, 10, 30, 30, true);
    });
    EXPECT_TRUE(Gui::Overlay_Set(window));
    Gui::Image shown = Gui::Shown_Image(window);
    ASSERT_EQ(shown.width, 120);
    // (20, 20) lies inside the square. (5, 50) and (100, 20) lie outside it, one in each half, so
    // they show that the overlay leaves the rest of the picture alone.
    EXPECT_EQ(Pixel(shown, 20, 20), Green);
    EXPECT_EQ(Pixel(shown, 5, 50), Red);
    EXPECT_EQ(Pixel(shown, 100, 20), Blue);
    // The painted window shows it too, and the program's image is untouched.
    const QImage grabbed = Gui::Internal::Child_Widget(window)->grab().toImage();
    EXPECT_EQ(grabbed.pixel(20, 20) | 0xFF000000u, Green);
    // Two images are told apart here: Shown_Image includes the overlay, while
    // Graphics_Window_Image holds just what the callback drew, still red at this point.
    EXPECT_EQ(Pixel(Gui::Graphics_Window_Image(window), 20, 20), Red);
    EXPECT_EQ(Gui::Graphics_Draw_Count(window), drawn);

    // It stays over a new image, and goes when cleared, still without a redraw.
    Gui::Render_Graphics_Window(window);
    EXPECT_EQ(Pixel(Gui::Shown_Image(window), 20, 20), Green);
    // The render above may have raised the count, so a new baseline is taken before the overlay is
    // cleared.
    const int redrawn = Gui::Graphics_Draw_Count(window);
    Gui::Clear_Overlay(window);
    EXPECT_FALSE(Gui::Overlay_Set(window));
    EXPECT_EQ(Pixel(Gui::Shown_Image(window), 20, 20), Red);
    EXPECT_EQ(Gui::Graphics_Draw_Count(window), redrawn);

    // The root's surface takes one as well.
    Gui::Set_Root_Graphics(Halves);
    // Rendered first so that the root has a last image for the overlay to lie over.
    Gui::Render_Graphics_Window(0);
    Gui::Set_Overlay(0, [](Graphics::Canvas& canvas) {
        canvas.Set_Colour({0, 255, 0, 255});
        canvas.Rectangle(0, 0, 8, 8, true);
    });
    EXPECT_EQ(Pixel(Gui::Shown_Image(0), 4, 4), Green);
    Gui::Clear_Overlay(0);
    EXPECT_EQ(Pixel(Gui::Shown_Image(0), 4, 4), Red);

    // Unknown windows: nothing happens, nothing shows.
    Gui::Set_Overlay(9999, [](Graphics::Canvas&) {});
    EXPECT_FALSE(Gui::Overlay_Set(9999));
    EXPECT_EQ(Gui::Shown_Image(9999).width, 0);
    Gui::Close_Child_Window(window);
}

TEST_F(Kit_Surfaces, CursorShapesAreSetPerWindow)
{
    const int plot = Gui::Create_Graphics_Window("Plot", Halves);
    const int pane = Gui::Create_Text_Pane("Text");
    struct Row {
        Gui::Cursor_Shape shape;
        Qt::CursorShape qt;
    };
    // Arrow comes last, after Wait, so that finding it proves a change back and not a widget that
    // was never touched.
    const Row rows[] = {{Gui::Cursor_Shape::Cross, Qt::CrossCursor},
                        {Gui::Cursor_Shape::Move, Qt::SizeAllCursor},
                        {Gui::Cursor_Shape::Wait, Qt::WaitCursor},
                        {Gui::Cursor_Shape::Arrow, Qt::ArrowCursor}};
    Gui::Set_Root_Graphics(Halves);
    for (const Row& row : rows) {
        for (const int window : {plot, pane, 0}) {
            SCOPED_TRACE(window);
            Gui::Set_Cursor(window, row.shape);
            EXPECT_EQ(Gui::Window_Cursor(window), row.shape);
            // The root's cursor is set on its viewport, a child's on the child widget itself.
            QWidget* widget = window == 0 ? Root_Viewport() : Gui::Internal::Child_Widget(window);
            EXPECT_EQ(widget->cursor().shape(), row.qt);
        }
    }
    Gui::Set_Cursor(9999, Gui::Cursor_Shape::Wait);
    EXPECT_EQ(Gui::Window_Cursor(9999), Gui::Cursor_Shape::Arrow);
    Gui::Close_Child_Window(plot);
    Gui::Close_Child_Window(pane);
}

QAction* Child_Button(int window, int number)
{
    // The false asks for the bar only if there is one, so looking for a button never creates a
    // bar.
    QToolBar* bar = Gui::Internal::Child_Tool_Bar(window, false);
    if (bar == nullptr)
        return nullptr;
    // Separators are skipped before their data is read: an action without data converts to 0 and
    // would match a search for number 0.
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && action->data().toInt() == number)
            return action;
    return nullptr;
}

TEST_F(Kit_Surfaces, AChildWindowsOwnToolBarPostsWithItsHandleApartFromTheRootsMenu)
{
    Gui::Set_Menu({Gui::Menu_Sub("&File", {Gui::Menu_Command(2, "&Next file")})});
    const int quick = Gui::Create_Graphics_Window("Quick view", Halves, {0, 0, 300, 200});
    const int other = Gui::Create_Graphics_Window("Other", Halves, {0, 0, 300, 200});
    // The entry with number 0 and no text becomes a separator, so three entries give the two
    // states checked below. Number 2 is deliberately the same as the root's menu command.
    Gui::Set_Child_Tool_Bar(quick, {{1, "Previous", "Previous file", ""}, {0, "", "", ""}, {2, "Next", "", ""}});
    Gui::Set_Child_Tool_Enabled(quick, 1, false);
    Gui::Set_Child_Tool_Checked(quick, 2, true);
    const std::vector<Gui::Menu_State> states = Gui::Child_Tool_States(quick);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].number, 1);
    EXPECT_EQ(states[0].text, "Previous");
    EXPECT_FALSE(states[0].enabled);
    EXPECT_EQ(states[1].number, 2);
    EXPECT_TRUE(states[1].checked);
    EXPECT_TRUE(states[1].enabled);
    // The root's menu item 2 is another item: its text and state are its own.
    EXPECT_EQ(Gui::Menu_Text(2), "&Next file");
    EXPECT_FALSE(Gui::Menu_Checked(2));

    Gui_Test::Drain_Messages();
    ASSERT_NE(Child_Button(quick, 2), nullptr);
    // Both actions carry number 2 and are triggered in a known order, child first. The messages
    // must come in that order, and their window is what tells them apart.
    Child_Button(quick, 2)->trigger();
    Gui::Internal::Find_Action(2)->trigger();
    const Gui::Message from_child = Gui::Get_Message();
    EXPECT_EQ(from_child.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(from_child.window, quick);
    EXPECT_EQ(from_child.value, 2);
    const Gui::Message from_menu = Gui::Get_Message();
    EXPECT_EQ(from_menu.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(from_menu.window, 0);
    EXPECT_EQ(from_menu.value, 2);
    // The program keeps the check mark: a click leaves it as it was.
    EXPECT_TRUE(Gui::Child_Tool_States(quick)[1].checked);

    // A window without a bar answers none and gets none made by asking.
    EXPECT_TRUE(Gui::Child_Tool_States(other).empty());
    EXPECT_EQ(Gui::Internal::Child_Tool_Bar(other, false), nullptr);
    EXPECT_TRUE(Gui::Child_Tool_States(9999).empty());
    Gui::Set_Child_Tool_Bar(9999, {{1, "Lost", "", ""}});
    Gui::Close_Child_Window(quick);
    Gui::Close_Child_Window(other);
}

TEST_F(Kit_Surfaces, StatusPartsByFractionKeepTheirSharesAsTheWidthChanges)
{
    const int quick = Gui::Create_Graphics_Window("Quick view", Halves, {0, 0, 400, 300});
    const int plain = Gui::Create_Graphics_Window("Plain", Halves, {0, 0, 200, 100});
    // A fraction of 0.0 marks the part that takes what the others leave: here three quarters of
    // the bar, and in the root's list below 0.40 of it.
    Gui::Set_Child_Status_Parts_Fractions(quick, {0.25, 0.0});
    Gui::Set_Status_Parts_Fractions({0.45, 0.15, 0.0});
    Gui::Set_Child_Status_Text(quick, 0, "( 1 / 12 )");
    Gui::Set_Child_Status_Text(quick, 1, "pbso4.prf");
    // There are only parts 0 and 1, so this text is dropped and reads back as empty.
    Gui::Set_Child_Status_Text(quick, 2, "ignored");
    Gui::Set_Status_Text(1, "2theta");
    EXPECT_EQ(Gui::Child_Status_Text(quick, 0), "( 1 / 12 )");
    EXPECT_EQ(Gui::Child_Status_Text(quick, 1), "pbso4.prf");
    EXPECT_EQ(Gui::Child_Status_Text(quick, 2), "");
    EXPECT_EQ(Gui::Status_Text(1), "2theta");

    struct Step {
        int root_width, child_width;
    };
    for (const Step step : {Step{640, 400}, Step{900, 600}}) {
        SCOPED_TRACE(step.root_width);
        Gui::Set_Root_Size(step.root_width, 480);
        Gui::Set_Child_Geometry(quick, {0, 0, step.child_width, 300});
        QApplication::processEvents();
        const int root_bar = Gui::Internal::Root().statusBar()->width();
        const std::vector<int> root_widths = Gui::Status_Part_Widths();
        ASSERT_EQ(root_widths.size(), 3u);
        // One pixel of tolerance allows for rounding to whole pixels. With a bar 900 wide the
        // parts should be near 405 and 135.
        EXPECT_NEAR(root_widths[0], 0.45 * root_bar, 1.0);
        EXPECT_NEAR(root_widths[1], 0.15 * root_bar, 1.0);
        const int child_bar = Gui::Internal::Child_Status_Bar(quick, false)->width();
        const std::vector<int> child_widths = Gui::Child_Status_Part_Widths(quick);
        ASSERT_EQ(child_widths.size(), 2u);
        EXPECT_NEAR(child_widths[0], 0.25 * child_bar, 1.0);
        EXPECT_LT(child_bar, step.child_width + 1);
    }

    // Pixel widths for a child too; a window never given a status bar answers nothing.
    Gui::Set_Child_Status_Parts(quick, {120, -1});
    QApplication::processEvents();
    EXPECT_EQ(Gui::Child_Status_Part_Widths(quick).front(), 120);
    EXPECT_EQ(Gui::Child_Status_Text(quick, 0), "");
    EXPECT_EQ(Gui::Child_Status_Text(plain, 0), "");
    EXPECT_TRUE(Gui::Child_Status_Part_Widths(plain).empty());
    EXPECT_EQ(Gui::Internal::Child_Status_Bar(plain, false), nullptr);
    // The root outlives this test, so its parts are emptied for the tests that follow.
    Gui::Set_Status_Parts({});
    Gui::Close_Child_Window(quick);
    Gui::Close_Child_Window(plain);
}

// A part's text longer than its share (a program's instruction beside a read-out, curvello's
// layout): the part widens to show it whole, taking first what the others leave, and no part
// is laid over another; the parts never pass the bar, the stretched one giving way first.
// Before, the parts kept their shares and the texts ran under their neighbours.
TEST_F(Kit_Surfaces, StatusPartByFractionWidensForItsWholeText)
{
    const std::string prompt = "From now, you only need add/delete peaks into the range define previously";
    // On a bar of 1000 the shares are 450, 150, 150 and 150 with 100 left over; on one of 800 they
    // are 360 and three times 120 with 80 left. The prompt has to find its extra room in both.
    for (const int width : {1000, 800}) {
        SCOPED_TRACE(width);
        Gui::Set_Root_Size(width, 480);
        Gui::Set_Status_Parts_Fractions({0.45, 0.15, 0.15, 0.15, 0.0});
        Gui::Set_Status_Text(0, prompt);
        Gui::Set_Status_Text(1, "N=   4592");
        Gui::Set_Status_Text(2, " X=     106.8357");
        Gui::Set_Status_Text(3, " Y=     16602.0");
        Gui::Set_Status_Text(4, "calculation");
        QStatusBar* bar = Gui::Internal::Root().statusBar();
        // Qt posts layout requests as events, so each round runs them and then forces the layout
        // at once. Repeating it lets widths that depend on the previous round settle before they
        // are measured.
        for (int k = 0; k < 3; ++k) {
            QApplication::processEvents();
            if (bar->layout() != nullptr) bar->layout()->activate();
        }
        std::vector<QLabel*> labels;
        for (QObject* child : bar->children())
            if (auto* label = qobject_cast<QLabel*>(child))
                labels.push_back(label);
        ASSERT_EQ(labels.size(), 5u);
        // The order of a widget's children need not be their order on the bar, so the labels are
        // sorted by their left edges before neighbours are compared.
        std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
        const QFontMetrics metrics = labels[0]->fontMetrics();
        EXPECT_GE(labels[0]->width(), metrics.horizontalAdvance(QString::fromStdString(prompt)));
        for (size_t i = 0; i + 1 < labels.size(); ++i) {
            // Left edge plus width is the first column after the label, so parts may touch but not
            // overlap.
            EXPECT_LE(labels[i]->x() + labels[i]->width(), labels[i + 1]->x()) << i;
        }
        EXPECT_LE(labels.back()->x() + labels.back()->width(), bar->width());
        // The read-outs keep room for their texts; in the wider bar the stretched part too,
        // from what the read-outs' shares leave.
        for (size_t i = 1; i < labels.size(); ++i)
            if (i < 4 || width == 1000) {
                EXPECT_GE(labels[i]->width(), metrics.horizontalAdvance(labels[i]->text())) << i;
            }
    }
    Gui::Set_Status_Parts({});
}

TEST_F(Kit_Surfaces, AChildWindowIsMovedAndResizedByTheProgram)
{
    const int pane = Gui::Create_Text_Pane("Listing", {0, 0, 300, 200});
    struct Row {
        Gui::Window_Place asked, expected;
    };
    // The rows run in order on one pane and build on each other: the second keeps the 320 x 180
    // set by the first, and the third changes the width to 250 while its -1 keeps the height at
    // 180.
    const Row rows[] = {
        {{10, 20, 320, 180}, {10, 20, 320, 180}},
        {{0, 200, 0, 0}, {0, 200, 320, 180}},  // no size given: the present one stays
        {{5, 5, 250, -1}, {5, 5, 250, 180}},
    };
    for (const Row& row : rows) {
        Gui::Set_Child_Geometry(pane, row.asked);
        const Gui::Window_Place place = Gui::Child_Geometry(pane);
        EXPECT_EQ(place.x, row.expected.x);
        EXPECT_EQ(place.y, row.expected.y);
        EXPECT_EQ(place.width, row.expected.width);
        EXPECT_EQ(place.height, row.expected.height);
    }
    Gui::Set_Child_Geometry(9999, {1, 1, 10, 10});
    // The root is not a child window, so handle 0 is treated here like an unknown one and reads
    // back a width of 0.
    Gui::Set_Child_Geometry(0, {1, 1, 10, 10});
    EXPECT_EQ(Gui::Child_Geometry(9999).width, 0);
    EXPECT_EQ(Gui::Child_Geometry(0).width, 0);
    Gui::Close_Child_Window(pane);
    EXPECT_EQ(Gui::Child_Geometry(pane).width, 0);
}

}  // namespace
