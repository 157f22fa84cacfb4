// The OpenGL surface of a dialog's Image control under a private Xvfb display: what a program
// draws shows on the surface, in its read-back and on the screen; an export of another size
// leaves the surface's picture alone; mouse and size messages; release; refused attaches.
#include "platform/gui/gl_surface.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"

#include "tests/support/files.hpp"
#include "tests/support/system_leaks.hpp"
#include "tests/support/xvfb_display.hpp"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QWidget>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The expected error texts below spell these numbers out, and Dialog + 1 appears there as 302, so
// a changed number has to be changed in those strings too.
constexpr int Dialog = 301;
constexpr int Surface = 1001;
constexpr int Caption = 1002;
constexpr int Field = 1003;

// Plain channels without alpha, apart from Graphics::Colour; Argb adds the full alpha that the
// pictures' pixels carry.
struct Colour {
    int r, g, b;
};
constexpr Colour Blue{0, 0, 255};
constexpr Colour Red{255, 0, 0};
constexpr Colour Green{0, 255, 0};
constexpr Colour Yellow{255, 255, 0};
constexpr Colour Magenta{255, 0, 255};

// Packs the channels as the pictures store them, alpha in the top byte: Magenta becomes
// 0xFFFF00FF. Comparisons with it are exact, with no tolerance.
std::uint32_t Argb(Colour c) { return 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b); }

// The whole framebuffer in one colour and a quad of another over x0..x1, y0..y1 of it (in
// fractions of the width and height, y downwards as the kit's pictures run).
void Draw_Quad(Colour back, Colour front, double x0, double x1, double y0, double y1)
{
    // A context keeps its state from one call to the next, so all that could hide or tint the quad
    // is set here each time. The viewport is left alone: it belongs to the caller, and the export
    // test relies on the one it finds.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(back.r / 255.0f, back.g / 255.0f, back.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is given as 1 and top as 0, which turns OpenGL's upward y round, so that y = 0 is the
    // upper edge.
    glOrtho(0, 1, 1, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(static_cast<GLubyte>(front.r), static_cast<GLubyte>(front.g), static_cast<GLubyte>(front.b));
    glBegin(GL_QUADS);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
}

std::uint32_t Pixel(const Graphics::Image& image, double fx, double fy)
{
    // Fractions run over 0..size - 1, so 1.0 is still the last pixel and not one past it: 0.99 of
    // a width of 120 gives column 117. The image must not be empty, since nothing here checks the
    // index.
    const int x = static_cast<int>(fx * (image.width - 1));
    const int y = static_cast<int>(fy * (image.height - 1));
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

int Count(const QImage& image, Colour c)
{
    int n = 0;
    // Alpha is forced to opaque before comparing, so the three colour channels alone decide. A
    // blended edge pixel matches neither of its two colours.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000u) == Argb(c) ? 1 : 0;
    return n;
}

void Settle()
{
    // Handling one event can post others, such as a layout that leads to a resize and then a
    // repaint, so a few passes are made for the chain to run out.
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
}

std::vector<Gui::Message> Take_Messages()
{
    // Peeking first means a message is fetched only while one is waiting. Tests also call this
    // just to drop old messages before the step they want to observe.
    std::vector<Gui::Message> taken;
    while (Gui::Peek_Message().kind != Gui::Message_Kind::None) taken.push_back(Gui::Get_Message());
    return taken;
}

// The display and the application are shared by the whole suite, while each test gets its own
// freshly shown dialog. A missing display or screen is remembered once and then skips every test
// in SetUp; missing OpenGL shows only when a test attaches.
class GL_Surface : public ::testing::Test {
protected:
    static inline std::unique_ptr<test_support::Xvfb_Display> display;
    static inline std::string skip_reason;

    static void SetUpTestSuite()
    {
        display = std::make_unique<test_support::Xvfb_Display>();
        if (!display->Running()) {
            skip_reason = display->Problem();
            return;
        }
        // Qt reads both variables when the application object is made, so they have to be set
        // before Start_Application.
        setenv("DISPLAY", display->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Qt's application object refers to argc and argv for as long as it lives, which is longer
        // than this function runs; hence the statics.
        static int argc = 1;
        static char name[] = "gl_surface_test";
        static char* argv[] = {name, nullptr};
        if (!Gui::Start_Application(argc, argv, "gl_surface_test")) skip_reason = "no screen on the X display";
    }
    static void TearDownTestSuite()
    {
        test_support::Keep_Gl_Drivers_Loaded();
        Gui::End_Application();  // before its display goes
        display.reset();
    }

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but GoogleTest still calls TearDown,
        // which then releases and unloads a dialog that was not loaded.
        if (!skip_reason.empty()) GTEST_SKIP() << "No X display for OpenGL: " << skip_reason;
        Gui::Dialog_Table table;
        table.number = Dialog;
        table.title = "Picture";
        // The label and the text field are there for the refused attaches; the Image control is
        // the one that can take a surface.
        table.controls.push_back(Gui::Make_Control(Caption, Gui::Control_Kind::Label, "Structure", 1));
        table.controls.push_back(Gui::Make_Control(Surface, Gui::Control_Kind::Image, "", 2));
        table.controls.push_back(Gui::Make_Control(Field, Gui::Control_Kind::Text, "File", 3));
        std::string error;
        ASSERT_TRUE(Gui::Register_Dialog(table, &error)) << error;
        ASSERT_TRUE(Gui::Load_Dialog(Dialog));
        ASSERT_TRUE(Gui::Show_In_Root_Window(Dialog));
        Gui::Show_Root_Window();
        // Showing the dialog causes messages of its own. They are worked off and dropped here, so
        // a test finds just those that follow from its own steps.
        Settle();
        Take_Messages();
    }
    void TearDown() override
    {
        // Some tests have released the surface already, and this runs for them too, so a second
        // release must do no harm. Draining the queue afterwards keeps one test's messages out of
        // the next.
        Gui::Release_GL_Surface(Dialog, Surface);
        Gui::Unload_Dialog(Dialog);
        Take_Messages();
    }

    // Attaches with callbacks that count their calls; skips when this display has no OpenGL.
    bool Attach(Gui::GL_Surface_Callbacks callbacks = {})
    {
        // There are two kinds of refusal. A text that names both OpenGL and a context means that
        // this machine cannot make one; it is kept in skipped for the caller to act on. Any other
        // text is recorded as a failure at once.
        std::string error;
        if (Gui::Attach_GL_Surface(Dialog, Surface, std::move(callbacks), &error)) return true;
        if (error.find("OpenGL") != std::string::npos && error.find("context") != std::string::npos)
            skipped = error;
        else
            ADD_FAILURE() << error;
        return false;
    }

    // Finds the widget by the object name control_1001 in any top-level window, then the OpenGL
    // widget beneath it. A null result is itself used as a check that no surface widget is left.
    static QOpenGLWidget* Surface_Widget()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* control = top->findChild<QWidget*>(QString("control_%1").arg(Surface)))
                if (auto* gl = control->findChild<QOpenGLWidget*>()) return gl;
        return nullptr;
    }

    static QImage Root_Picture(test_support::Scratch_Directory& dir)
    {
        // Every call overwrites the same file, but the picture is read into memory before
        // returning, so an earlier result stays valid. Window 0 is the root window.
        const std::string path = (dir.path() / "root.png").string();
        EXPECT_EQ(Gui::Save_Window_Png(0, path), "");
        return QImage(QString::fromStdString(path));
    }

    // Belongs to one test, as GoogleTest makes a new fixture object for each, whereas skip_reason
    // holds for the whole suite.
    std::string skipped;
    test_support::Scratch_Directory scratch{"gl_surface"};
};

// This has to be a macro, because GTEST_SKIP and return leave just the function they stand in.
// With no skip text the failure has been recorded by Attach, so a plain return is enough. Pass a
// named object or {}: a bare comma in braces would split the argument.
#define ATTACH_OR_SKIP(callbacks)                  \
    do {                                           \
        if (!Attach(callbacks)) {                  \
            if (!skipped.empty()) GTEST_SKIP() << skipped; \
            return;                                \
        }                                          \
    } while (false)

TEST_F(GL_Surface, AttachesOnlyToAnImageControlOfALoadedDialog)
{
    struct Case {
        const char* name;
        int dialog, control;
        const char* reason;
    };
    // Registered under 302 but not loaded, this dialog does have an Image control of the right
    // number, so loading is the one thing it lacks.
    Gui::Dialog_Table unloaded;
    unloaded.number = Dialog + 1;
    unloaded.controls.push_back(Gui::Make_Control(Surface, Gui::Control_Kind::Image, "", 1));
    ASSERT_TRUE(Gui::Register_Dialog(unloaded));
    const std::vector<Case> cases = {
        {"no such dialog", 999, Surface, "Dialog 999 is not loaded"},
        {"registered, not loaded", Dialog + 1, Surface, "Dialog 302 is not loaded"},
        {"no such control", Dialog, 4711, "Dialog 301 has no control 4711"},
        {"a label", Dialog, Caption, "Control 1002 of dialog 301 is not an Image control"},
        {"a text field", Dialog, Field, "Control 1003 of dialog 301 is not an Image control"},
    };
    // Each refused pair is then taken through the rest of the interface: queries must answer
    // false, zero or an empty picture, and the calls without a result must simply return.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        bool called = false;
        Gui::GL_Surface_Callbacks callbacks;
        // The program's own set-up code must not run when the attach is refused.
        callbacks.initialise = [&] { called = true; };
        EXPECT_FALSE(Gui::Attach_GL_Surface(c.dialog, c.control, callbacks, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(called);
        EXPECT_FALSE(Gui::GL_Surface_Attached(c.dialog, c.control));
        EXPECT_FALSE(Gui::Make_GL_Current(c.dialog, c.control));
        EXPECT_EQ(Gui::GL_Surface_Width(c.dialog, c.control), 0);
        EXPECT_EQ(Gui::GL_Surface_Height(c.dialog, c.control), 0);
        EXPECT_TRUE(Gui::Grab_GL_Surface(c.dialog, c.control).pixels.empty());
        // The refused attach has filled this string already; it is emptied so that the next check
        // sees the export's own text.
        error.clear();
        EXPECT_TRUE(Gui::Export_GL_Surface(c.dialog, c.control, 10, 10, [] {}, &error).pixels.empty());
        EXPECT_NE(error.find("No OpenGL surface is attached"), std::string::npos) << error;
        Gui::Swap_GL_Surface(c.dialog, c.control);  // nothing to do, and no harm
        Gui::Update_GL_Surface(c.dialog, c.control);
        Gui::Release_GL_Surface(c.dialog, c.control);
    }
    EXPECT_EQ(Surface_Widget(), nullptr);
}

TEST_F(GL_Surface, WhatTheProgramDrawsShowsInTheGrabAndOnTheScreen)
{
    int initialised = 0;
    std::vector<std::pair<int, int>> sizes;
    // Starts true and is joined by "and" in both callbacks, so a single call without a current
    // context leaves it false for good.
    bool current_in_callbacks = true;
    Gui::GL_Surface_Callbacks callbacks;
    callbacks.initialise = [&] {
        ++initialised;
        current_in_callbacks = current_in_callbacks && QOpenGLContext::currentContext() != nullptr;
    };
    callbacks.resize = [&](int w, int h) {
        sizes.emplace_back(w, h);
        current_in_callbacks = current_in_callbacks && QOpenGLContext::currentContext() != nullptr;
    };
    ATTACH_OR_SKIP(callbacks);
    EXPECT_TRUE(Gui::GL_Surface_Attached(Dialog, Surface));
    Settle();
    const int width = Gui::GL_Surface_Width(Dialog, Surface);
    const int height = Gui::GL_Surface_Height(Dialog, Surface);
    // An Image control without a picture gets a surface of a size to draw in.
    EXPECT_GE(width, 400);
    EXPECT_GE(height, 300);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(current_in_callbacks);
    ASSERT_FALSE(sizes.empty());
    // Several sizes may be reported while the layout settles, so the last one is compared with the
    // size now in force.
    EXPECT_EQ(sizes.back(), std::make_pair(width, height));
    // The program hears of the size as a Resize message of the dialog too (the root window's
    // client area, which gave the dialog room, may report its own new size around it).
    const std::vector<Gui::Message> heard = Take_Messages();
    // Searches from the newest message backwards, and compares the dialog number to pass over
    // Resize messages of other windows. The message carries the control's number in value and the
    // new size in x and y.
    const auto last = std::find_if(heard.rbegin(), heard.rend(), [](const Gui::Message& m) {
        return m.kind == Gui::Message_Kind::Resize && m.dialog == Dialog;
    });
    ASSERT_NE(last, heard.rend());
    EXPECT_EQ(last->value, Surface);
    EXPECT_EQ(last->x, width);
    EXPECT_EQ(last->y, height);

    // A program that draws after a message, outside any callback.
    ASSERT_TRUE(Gui::Make_GL_Current(Dialog, Surface));
    // The quad covers the middle half in each direction. Of the points sampled below, the centre
    // lies inside it, while the one near the corner and the one at 0.9 of the width lie outside.
    Draw_Quad(Blue, Red, 0.25, 0.75, 0.25, 0.75);
    Gui::Swap_GL_Surface(Dialog, Surface);
    const Graphics::Image grabbed = Gui::Grab_GL_Surface(Dialog, Surface);
    ASSERT_EQ(grabbed.width, width);
    ASSERT_EQ(grabbed.height, height);
    EXPECT_EQ(Pixel(grabbed, 0.5, 0.5), Argb(Red));
    EXPECT_EQ(Pixel(grabbed, 0.02, 0.02), Argb(Blue));
    EXPECT_EQ(Pixel(grabbed, 0.9, 0.5), Argb(Blue));

    // Qt repaints the window: the picture stays, and the screen shows it.
    Settle();
    const Graphics::Image again = Gui::Grab_GL_Surface(Dialog, Surface);
    EXPECT_EQ(again.pixels, grabbed.pixels);
    const QImage screen = Root_Picture(scratch);
    ASSERT_FALSE(screen.isNull());
    // Half the width times half the height, a quarter of the surface. The margins allow for edges
    // that fall between pixels: at 400 x 300 the quad has 30000 pixels, give or take 1500.
    const int quad = (width / 2) * (height / 2);
    EXPECT_NEAR(Count(screen, Red), quad, 0.05 * quad);
    EXPECT_NEAR(Count(screen, Blue), width * height - quad, 0.05 * width * height);
    // Repainting and grabbing must not set the context up anew, or whatever a program had loaded
    // into it would have to be loaded again.
    EXPECT_EQ(initialised, 1);
}

TEST_F(GL_Surface, PaintDrawsOnRequestAndASecondAttachReplacesTheCallbacks)
{
    int first_paints = 0;
    Gui::GL_Surface_Callbacks first;
    first.paint = [&] {
        ++first_paints;
        Draw_Quad(Green, Red, 0.0, 0.5, 0.0, 1.0);
    };
    // With a paint callback the test draws nothing itself; Update_GL_Surface asks for a repaint,
    // and the callback supplies the picture while events are handled.
    ATTACH_OR_SKIP(first);
    Settle();
    Gui::Update_GL_Surface(Dialog, Surface);
    Settle();
    EXPECT_GT(first_paints, 0);
    Graphics::Image picture = Gui::Grab_GL_Surface(Dialog, Surface);
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_EQ(Pixel(picture, 0.25, 0.5), Argb(Red));
    EXPECT_EQ(Pixel(picture, 0.75, 0.5), Argb(Green));
    EXPECT_GT(Count(Root_Picture(scratch), Red), 1000);

    int second_initialised = 0, second_paints = 0;
    std::vector<std::pair<int, int>> second_sizes;
    Gui::GL_Surface_Callbacks second;
    second.initialise = [&] { ++second_initialised; };
    second.resize = [&](int w, int h) { second_sizes.emplace_back(w, h); };
    second.paint = [&] {
        ++second_paints;
        Draw_Quad(Yellow, Blue, 0.5, 1.0, 0.0, 1.0);
    };
    std::string error;
    // There is no release in between: attaching to a control that already has a surface succeeds
    // and swaps the callbacks.
    ASSERT_TRUE(Gui::Attach_GL_Surface(Dialog, Surface, second, &error)) << error;
    // The new owner sets up the context it takes over.
    EXPECT_EQ(second_initialised, 1);
    // No events are handled between the attach and this check, so the one resize call has to come
    // from within the attach itself.
    ASSERT_EQ(second_sizes.size(), 1u);
    EXPECT_EQ(second_sizes[0], std::make_pair(Gui::GL_Surface_Width(Dialog, Surface), Gui::GL_Surface_Height(Dialog, Surface)));
    // Taken after the second attach, so any later call of the replaced paint callback would show
    // as a higher count.
    const int before = first_paints;
    Gui::Update_GL_Surface(Dialog, Surface);
    Settle();
    picture = Gui::Grab_GL_Surface(Dialog, Surface);
    EXPECT_EQ(first_paints, before);
    EXPECT_GT(second_paints, 0);
    // The second routine uses two other colours and fills the other half, so a picture left over
    // from the first could not pass.
    EXPECT_EQ(Pixel(picture, 0.25, 0.5), Argb(Yellow));
    EXPECT_EQ(Pixel(picture, 0.75, 0.5), Argb(Blue));
}

TEST_F(GL_Surface, ExportDrawsAnotherSizeAndLeavesTheSurfaceAsItWas)
{
    ATTACH_OR_SKIP({});
    Settle();
    const int width = Gui::GL_Surface_Width(Dialog, Surface);
    const int height = Gui::GL_Surface_Height(Dialog, Surface);
    ASSERT_TRUE(Gui::Make_GL_Current(Dialog, Surface));
    Draw_Quad(Blue, Red, 0.25, 0.75, 0.25, 0.75);
    // The program's own viewport, to be kept across the export.
    glViewport(3, 5, width / 2, height / 3);
    Gui::Swap_GL_Surface(Dialog, Surface);
    const Graphics::Image shown = Gui::Grab_GL_Surface(Dialog, Surface);
    ASSERT_TRUE(Gui::Make_GL_Current(Dialog, Surface));
    // Set again right before the export, after the swap and the grab, so the values compared
    // afterwards are known to be the ones in force when it began.
    glViewport(3, 5, width / 2, height / 3);

    GLint viewport_in_draw[4] = {};
    const Graphics::Image exported = Gui::Export_GL_Surface(Dialog, Surface, 120, 80, [&] {
        // Read before anything is drawn: the export must already have set a viewport of its own
        // size, since Draw_Quad sets none.
        glGetIntegerv(GL_VIEWPORT, viewport_in_draw);
        Draw_Quad(Green, Yellow, 0.0, 0.5, 0.0, 1.0);
        // A frame routine that makes the context current and swaps as it does on screen.
        EXPECT_TRUE(Gui::Make_GL_Current(Dialog, Surface));
        // Neither this swap nor the call before it may turn the drawing back to the surface. The
        // magenta quad drawn next tests that: it covers columns 108..119 and rows 72..79 of the
        // export and would be missing from it otherwise.
        Gui::Swap_GL_Surface(Dialog, Surface);
        // The projection set by Draw_Quad is still in force, so these corners are fractions with y
        // downwards as well.
        glColor3ub(255, 0, 255);
        glBegin(GL_QUADS);
        glVertex2d(0.9, 0.9);
        glVertex2d(1.0, 0.9);
        glVertex2d(1.0, 1.0);
        glVertex2d(0.9, 1.0);
        glEnd();
    });
    ASSERT_EQ(exported.width, 120);
    ASSERT_EQ(exported.height, 80);
    EXPECT_EQ(viewport_in_draw[2], 120);
    EXPECT_EQ(viewport_in_draw[3], 80);
    EXPECT_EQ(Pixel(exported, 0.25, 0.5), Argb(Yellow));
    EXPECT_EQ(Pixel(exported, 0.75, 0.5), Argb(Green));
    EXPECT_EQ(Pixel(exported, 0.99, 0.99), Argb(Magenta));  // bottom right: y runs downwards

    // The surface: same size, same picture, the program's viewport and framebuffer back.
    GLint viewport[4] = {};
    // The context is not made current again before this, so the export must leave it current, with
    // the program's state restored.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[1], 5);
    EXPECT_EQ(viewport[2], width / 2);
    EXPECT_EQ(viewport[3], height / 3);
    EXPECT_EQ(Gui::GL_Surface_Width(Dialog, Surface), width);
    EXPECT_EQ(Gui::GL_Surface_Height(Dialog, Surface), height);
    Settle();
    EXPECT_EQ(Gui::Grab_GL_Surface(Dialog, Surface).pixels, shown.pixels);
    // Drawing on without making the context current again lands on the surface.
    glViewport(0, 0, width, height);
    Draw_Quad(Yellow, Yellow, 0, 1, 0, 1);
    Gui::Swap_GL_Surface(Dialog, Surface);
    EXPECT_EQ(Pixel(Gui::Grab_GL_Surface(Dialog, Surface), 0.5, 0.5), Argb(Yellow));

    struct Bad {
        int w, h;
    };
    // A zero, a negative and a very large side are all refused, the last although both its numbers
    // are positive. The draw callback must not have been called in any of these cases.
    for (const Bad& bad : std::vector<Bad>{{0, 10}, {10, -1}, {20000, 10}}) {
        std::string error;
        bool drawn = false;
        EXPECT_TRUE(Gui::Export_GL_Surface(Dialog, Surface, bad.w, bad.h, [&] { drawn = true; }, &error).pixels.empty());
        EXPECT_NE(error.find("Bad size"), std::string::npos) << error;
        EXPECT_FALSE(drawn);
    }
}

// Hands the event straight to the widget, without the X server, and returns once it has been
// handled; the event may therefore live on the stack.
void Send_Mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    // Qt reports the button behind an event apart from the buttons held after it. A press
    // therefore lists its button as held, while a release, like the moves sent here, lists none.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton),
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(GL_Surface, MouseOverTheSurfaceComesAsMessagesInItsPixels)
{
    ATTACH_OR_SKIP({});
    Settle();
    // Attaching has caused a Resize message, which would upset the exact count checked below.
    Take_Messages();
    QWidget* widget = Surface_Widget();
    ASSERT_NE(widget, nullptr);
    Send_Mouse(widget, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton);
    Send_Mouse(widget, QEvent::MouseMove, {30, 45}, Qt::NoButton);
    Send_Mouse(widget, QEvent::MouseButtonRelease, {31, 46}, Qt::LeftButton);
    Send_Mouse(widget, QEvent::MouseMove, {5, 6}, Qt::NoButton);  // no button held
    Send_Mouse(widget, QEvent::MouseButtonPress, {0, 0}, Qt::RightButton);
    Send_Mouse(widget, QEvent::MouseButtonRelease, {0, 0}, Qt::RightButton);
    Send_Mouse(widget, QEvent::MouseButtonPress, {7, 8}, Qt::MiddleButton);
    struct Heard {
        Gui::Message_Kind kind;
        int value;
        double x, y;
    };
    // For a press or release the value is the button: 1 for left, 2 for right, 3 for middle. For a
    // move it is the control's number. Moves are reported with or without a button held.
    const std::vector<Heard> expected = {
        {Gui::Message_Kind::Mouse_Down, 1, 10, 20}, {Gui::Message_Kind::Mouse_Move, Surface, 30, 45},
        {Gui::Message_Kind::Mouse_Up, 1, 31, 46},   {Gui::Message_Kind::Mouse_Move, Surface, 5, 6},
        {Gui::Message_Kind::Mouse_Down, 2, 0, 0},   {Gui::Message_Kind::Mouse_Up, 2, 0, 0},
        {Gui::Message_Kind::Mouse_Down, 3, 7, 8},
    };
    const std::vector<Gui::Message> heard = Take_Messages();
    // This must stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(heard[k].kind, expected[k].kind);
        EXPECT_EQ(heard[k].dialog, Dialog);
        EXPECT_EQ(heard[k].window, 0);
        EXPECT_EQ(heard[k].value, expected[k].value);
        EXPECT_EQ(heard[k].x, expected[k].x);
        EXPECT_EQ(heard[k].y, expected[k].y);
    }

    // A bigger root window gives a bigger surface, told by callback and message.
    const int width = Gui::GL_Surface_Width(Dialog, Surface);
    const int height = Gui::GL_Surface_Height(Dialog, Surface);
    Gui::Set_Root_Size(1100, 900);
    Settle();
    const int new_width = Gui::GL_Surface_Width(Dialog, Surface);
    const int new_height = Gui::GL_Surface_Height(Dialog, Surface);
    EXPECT_GT(new_width, width);
    bool told = false;
    // Each Resize of the dialog overwrites the answer, so it is the last one that has to carry the
    // final size; sizes passed on the way do not matter.
    for (const Gui::Message& m : Take_Messages())
        if (m.kind == Gui::Message_Kind::Resize && m.dialog == Dialog)
            told = m.x == new_width && m.y == new_height;
    EXPECT_TRUE(told);
    (void)height;
}

TEST_F(GL_Surface, ReleaseGivesTheControlItsPictureBackAndUnloadingTakesTheSurface)
{
    Graphics::Image magenta;
    magenta.width = 120;
    magenta.height = 90;
    magenta.pixels.assign(120 * 90, Argb(Magenta));
    ASSERT_TRUE(Gui::Put_Image(Dialog, Surface, magenta));
    Settle();
    const int before = Count(Root_Picture(scratch), Magenta);
    // The picture has 10800 pixels, and more than 8000 of them must be visible. The exact number
    // is kept in before, for comparison after the release.
    EXPECT_GT(before, 100 * 80);

    ATTACH_OR_SKIP({});
    Settle();
    // The surface is at least as large as the picture it covers.
    const int width = Gui::GL_Surface_Width(Dialog, Surface);
    const int height = Gui::GL_Surface_Height(Dialog, Surface);
    EXPECT_GE(width, 120);
    EXPECT_GE(height, 90);
    ASSERT_TRUE(Gui::Make_GL_Current(Dialog, Surface));
    Draw_Quad(Red, Red, 0, 1, 0, 1);
    Gui::Swap_GL_Surface(Dialog, Surface);
    Settle();
    QImage screen = Root_Picture(scratch);
    // No magenta may be left, so the surface hides the whole picture. The red count can be exact,
    // unlike that of a quad inside the surface, because the colour fills every pixel.
    EXPECT_EQ(Count(screen, Magenta), 0);
    EXPECT_EQ(Count(screen, Red), width * height);

    Gui::Release_GL_Surface(Dialog, Surface);
    Settle();
    // After the release the queries answer as they do for a control that was never attached, and
    // the widget itself is gone as well.
    EXPECT_FALSE(Gui::GL_Surface_Attached(Dialog, Surface));
    EXPECT_FALSE(Gui::Make_GL_Current(Dialog, Surface));
    EXPECT_EQ(Gui::GL_Surface_Width(Dialog, Surface), 0);
    EXPECT_TRUE(Gui::Grab_GL_Surface(Dialog, Surface).pixels.empty());
    EXPECT_EQ(Surface_Widget(), nullptr);
    screen = Root_Picture(scratch);
    // The same number of pixels as before the attach: the control kept its picture while the
    // surface covered it.
    EXPECT_EQ(Count(screen, Magenta), before);
    EXPECT_EQ(Count(screen, Red), 0);
    Gui::Release_GL_Surface(Dialog, Surface);  // twice is harmless

    // Attached again, then the dialog goes: the surface goes with it.
    ATTACH_OR_SKIP({});
    EXPECT_TRUE(Gui::GL_Surface_Attached(Dialog, Surface));
    // Unloaded without a release, so the dialog has to take its surface down itself.
    Gui::Unload_Dialog(Dialog);
    EXPECT_FALSE(Gui::GL_Surface_Attached(Dialog, Surface));
    EXPECT_FALSE(Gui::Make_GL_Current(Dialog, Surface));
    EXPECT_TRUE(Gui::Grab_GL_Surface(Dialog, Surface).pixels.empty());
    // Loading the dialog again gives a control without a surface; the earlier attach is not
    // remembered. TearDown then has a loaded dialog to unload, as after the other tests.
    ASSERT_TRUE(Gui::Load_Dialog(Dialog));
    EXPECT_FALSE(Gui::GL_Surface_Attached(Dialog, Surface));
}

TEST_F(GL_Surface, UnderAScriptTheSurfaceDrawsOffTheScreen)
{
    // A scripted program: its windows are laid out but kept off the screen.
    Gui::Install_Script({});
    ASSERT_TRUE(Gui::Load_Dialog(Dialog));
    ASSERT_TRUE(Gui::Show_In_Root_Window(Dialog));
    Gui::Show_Root_Window();
    Settle();
    int initialised = 0;
    Gui::GL_Surface_Callbacks callbacks;
    callbacks.initialise = [&] { ++initialised; };
    // Attach is called directly here, not through the macro, because the macro would return before
    // the script is removed, and the application is shared with the other tests.
    const bool attached = Attach(callbacks);
    if (attached) {
        EXPECT_EQ(initialised, 1);
        ASSERT_TRUE(Gui::Make_GL_Current(Dialog, Surface));
        Draw_Quad(Blue, Red, 0.25, 0.75, 0.25, 0.75);
        Gui::Swap_GL_Surface(Dialog, Surface);
        Settle();
        const Graphics::Image picture = Gui::Grab_GL_Surface(Dialog, Surface);
        ASSERT_FALSE(picture.pixels.empty());
        EXPECT_EQ(Pixel(picture, 0.5, 0.5), Argb(Red));
        EXPECT_EQ(Pixel(picture, 0.1, 0.1), Argb(Blue));
        const Graphics::Image exported = Gui::Export_GL_Surface(Dialog, Surface, 64, 48, [] { Draw_Quad(Green, Green, 0, 1, 0, 1); });
        ASSERT_EQ(exported.width, 64);
        EXPECT_EQ(Pixel(exported, 0.5, 0.5), Argb(Green));
        // Exporting must use the context already set up, so the count is still 1 after a grab and
        // an export.
        EXPECT_EQ(initialised, 1);
    }
    Gui::Release_GL_Surface(Dialog, Surface);
    Gui::Remove_Script();
    // The skip comes last, after the release and the removal of the script, since GTEST_SKIP
    // leaves the function.
    if (!attached && !skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace

// Where no OpenGL context can be made (the offscreen platform without an X display, as the
// programs' scripted tests run), the attach is refused with the reason and the dialog is left
// as it was.
TEST(GL_Surface_Without_OpenGL, AttachIsRefusedWithTheReason)
{
    // Earlier tests of the same process may have set DISPLAY, so both variables are removed to
    // keep Qt from finding a screen. This has to come before the application starts.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "gl_surface_test";
    static char* argv[] = {name, nullptr};
    // A process can have one Qt application object at a time; this start relies on the earlier
    // suite having ended its own. With no fixture here, each way out further down ends the
    // application itself.
    ASSERT_TRUE(Gui::Start_Application(argc, argv, "gl_surface_test"));
    Gui::Install_Script({});
    Gui::Dialog_Table table;
    table.number = Dialog;
    table.controls.push_back(Gui::Make_Control(Surface, Gui::Control_Kind::Image, "", 1));
    ASSERT_TRUE(Gui::Register_Dialog(table));
    ASSERT_TRUE(Gui::Show_In_Root_Window(Dialog));
    std::string error;
    // Some offscreen platforms can make a context, and then there is no refusal to look at. What
    // was set up is taken down in reverse order before the skip leaves the function.
    if (Gui::Attach_GL_Surface(Dialog, Surface, {}, &error)) {
        Gui::Release_GL_Surface(Dialog, Surface);
        Gui::Remove_Script();
        Gui::End_Application();
        GTEST_SKIP() << "This offscreen platform makes OpenGL contexts";
    }
    // The word OpenGL matters beyond this test: Attach above searches for it to tell a machine
    // without OpenGL from a real failure.
    EXPECT_NE(error.find("OpenGL"), std::string::npos) << error;
    EXPECT_NE(error.find("control 1001 of dialog 301"), std::string::npos) << error;
    EXPECT_FALSE(Gui::GL_Surface_Attached(Dialog, Surface));
    EXPECT_FALSE(Gui::Make_GL_Current(Dialog, Surface));
    EXPECT_EQ(Gui::GL_Surface_Width(Dialog, Surface), 0);
    // The refusal concerns the surface alone; the dialog stays loaded and can still be used.
    EXPECT_TRUE(Gui::Dialog_Loaded(Dialog));
    Gui::Remove_Script();
    Gui::End_Application();
}
