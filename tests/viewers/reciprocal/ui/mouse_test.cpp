// The mouse of halbus: picking and naming reflections of the 2D plot (the +-5 unit square, the
// first in the list, the layer's index), the intensity map on a right click and its surface
// turned by a drag, and the 3D drags: turns by the keys held, translation and zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_mouse_keys.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"

namespace {

using namespace Halbus;

// Drag distances below are given as fractions of these: W / 2 = 400 pixels turns the 3D view by 90
// degrees.
constexpr int W = 800, H = 600;

// Stands in for the event loop: fills the shared EVENT and calls the handler itself, so a test can
// read the state right after it returns. A kind that is neither a press nor a release goes to the
// move handler. The button travels in value, and window 0 means the plot, not the map.
void Message(Gui::Message_Kind kind, double x, double y, int button = 0, int window = 0)
{
    Halbus_State& state = Shared_State();
    // Cleared first, so that no field of the previous message carries over into this one.
    state.EVENT = {};
    state.EVENT.kind = kind;
    state.EVENT.x = x;
    state.EVENT.y = y;
    state.EVENT.value = button;
    state.EVENT.window = window;
    switch (kind) {
    case Gui::Message_Kind::Mouse_Down: EVENTO_MOUSEBUTDOWN(); break;
    case Gui::Message_Kind::Mouse_Up: EVENTO_MOUSEBUTUP(); break;
    default: EVENTO_MOUSEMOVE(); break;
    }
}

// The handlers work on one shared state that outlives a test, so SetUp puts back each value these
// tests rely on and TearDown undoes what the map window leaves behind. The 3D tests also call
// SetUp between their cases, so it must stay repeatable within a test.
class Mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        // A 3D drag leaves its keys set as held; without this the next press would still see them.
        Gui::Set_Scripted_Mouse_Key_State(0);
        Shared_State().PICTURE_WIDTH = W;
        Shared_State().PICTURE_HEIGHT = H;
        Shared_State().PLOT_UNITS = {0, 0, W, H};  // one unit a pixel
        // Turns PLANE_COORDS into plot units: 0.53 * 100 puts the second reflection at 53. The
        // translation test divides by the same factor.
        Shared_State().SCALE_FACTOR = 100;
        Shared_State().MODE_2D = true;
        Shared_State().MODE_3D = false;
        Shared_State().MOUSE_DOWN = false;
        Shared_State().VIEW_DIRECTION = 4;
        Shared_State().LAYER = {0, 0, 0, 0};
        // (1,0,0) at (50, 50), (2,0,0) at (53, 50) and (0,1,0) at (100, 100) plot units.
        Shared_State().HKL_PLANE = {};
        Shared_State().HKL_PLANE.NRef = 3;
        Shared_State().HKL_PLANE.Ref.resize(3);
        Shared_State().HKL_PLANE.Ref[0].Hkl = {1, 0, 0};
        Shared_State().HKL_PLANE.Ref[1].Hkl = {2, 0, 0};
        Shared_State().HKL_PLANE.Ref[2].Hkl = {0, 1, 0};
        Shared_State().PLANE_COORDS = {Vector3{0.5f, 0.5f, 0}, Vector3{0.53f, 0.5f, 0}, Vector3{1.0f, 1.0f, 0}};
        // A value no listed reflection has, so that a name left alone (9, 9, 9) can be told from a
        // pick that found nothing (0, 0, 0).
        Shared_State().HKL_PICKED = Shared_State().HKL_CURSOR = {9, 9, 9};
    }
    void TearDown() override
    {
        if (Shared_State().CONTOUR_WINDOW > 0) Gui::Close_Child_Window(Shared_State().CONTOUR_WINDOW);
        // -1 stands for no map; the window number is shared, so a closed window's number must not
        // reach the next test.
        Shared_State().CONTOUR_WINDOW = -1;
        Gui::Remove_Script();
        // The end of a drag in the map switches release messages off, and that setting would
        // outlast the test.
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
    }
};

TEST_F(Mouse, PickAndHoverTakeTheFirstReflectionWithinFiveUnits)
{
    Halbus_State& state = Shared_State();
    struct Case {
        const char* what;
        int view, layer;
        double x, y;
        std::array<int, 3> expected;
    };
    // The reach is 5 units in x and in y separately, limits included: (105, 95) is about 7.07 from
    // (100, 100) and still picks it. List order decides, not distance: 54.9 is 4.9 from the first
    // and 1.9 from the second, yet the first wins; at 57.9 the first is 7.9 away and drops out. In
    // the last two cases the layer number shows in the index of the viewed axis, l for view 3 and
    // h for view 1.
    const Case cases[] = {
        {"both near: the earlier one", 4, 0, 55, 50, {1, 0, 0}},
        {"nearer to the second, the first still in reach", 4, 0, 54.9, 50, {1, 0, 0}},
        {"only the second in reach", 4, 0, 57.9, 50, {2, 0, 0}},
        {"exactly 5 in x and y", 4, 0, 105, 95, {0, 1, 0}},
        {"5.01 away", 4, 0, 105.01, 100, {0, 0, 0}},
        {"view c*, layer 2", 3, 2, 50, 50, {1, 0, 2}},
        {"view a*, layer -1", 1, -1, 100, 100, {-1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.VIEW_DIRECTION = c.view;
        // LAYER has one entry for each view, counted from 0. The 2 stored for view 3 is still
        // there in the last case, whose expected l = 0 shows that only the current view's layer
        // counts.
        state.LAYER[std::size_t(c.view - 1)] = c.layer;
        state.HKL_CURSOR = {9, 9, 9};
        // The press also replaces the pick of the case before; a miss sets it to 0, 0, 0.
        Message(Gui::Message_Kind::Mouse_Down, c.x, c.y, 1);
        EXPECT_EQ(state.HKL_PICKED, c.expected);
        Message(Gui::Message_Kind::Mouse_Move, c.x, c.y);
        // The hover names the same reflection; over none the last name stays.
        const std::array<int, 3> named = c.expected == std::array<int, 3>{0, 0, 0} ? std::array<int, 3>{9, 9, 9} : c.expected;
        EXPECT_EQ(state.HKL_CURSOR, named);
        EXPECT_FALSE(state.MOUSE_DOWN);  // a press in the plot starts no drag
    }
}

TEST_F(Mouse, RightClickMapsTheLastPickAndTheMiddleButtonDoesNothing)
{
    Halbus_State& state = Shared_State();
    Message(Gui::Message_Kind::Mouse_Down, 300, 300, 1);  // empty space
    EXPECT_EQ(state.HKL_PICKED, (std::array<int, 3>{0, 0, 0}));
    Message(Gui::Message_Kind::Mouse_Down, 50, 50, 2);  // the kit's right button
    ASSERT_GT(state.CONTOUR_WINDOW, 0);
    EXPECT_EQ(Gui::Child_Title(state.CONTOUR_WINDOW), "HKL 0  0  0");
    EXPECT_EQ(state.HKL_PICKED, (std::array<int, 3>{0, 0, 0}));  // the right click picks nothing
    Message(Gui::Message_Kind::Mouse_Down, 50, 50, 1);
    // Nothing lies at (300, 300), so the title can only come from the pick made before, not from
    // the place of the right click.
    Message(Gui::Message_Kind::Mouse_Down, 300, 300, 2);
    EXPECT_EQ(Gui::Child_Title(state.CONTOUR_WINDOW), "HKL 1  0  0");
    // (0, 1, 0) lies under this press; a middle button that picked would change HKL_PICKED.
    Message(Gui::Message_Kind::Mouse_Down, 100, 100, 3);  // the kit's middle button
    EXPECT_EQ(state.HKL_PICKED, (std::array<int, 3>{1, 0, 0}));
}

TEST_F(Mouse, DragInTheMapTurnsItsSurfaceTwoDegreesAStep)
{
    Halbus_State& state = Shared_State();
    PLOT_CONTOUR({1, 0, 0});
    ASSERT_GT(state.CONTOUR_WINDOW, 0);
    // Unlike a press in the plot, one in the map window starts a drag, and (0, 0) becomes the
    // position the first move is measured from.
    Message(Gui::Message_Kind::Mouse_Down, 0.0, 0.0, 1, state.CONTOUR_WINDOW);
    ASSERT_TRUE(state.MOUSE_DOWN);
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    struct Step {
        float angle1, angle2;
        double dgx, dgy;
        float expected1, expected2;
    };
    // Only the direction of a move counts: up in y adds 2 to the first angle, up in x adds 2 to
    // the second, and anything else, no movement included, takes 2 off. The first angle is held
    // within 0 to 45 (44 + 2 gives 45, 0 - 2 gives 0); the second wraps at a full turn either way
    // (359 + 2 gives 1, -359 - 2 gives -1).
    const Step steps[] = {
        {44, 0, 0.1, 0.1, 45, 2},  {45, 0, 0.1, 0.1, 45, 2},     {22.5f, 0, 0.0, 0.0, 20.5f, -2},
        {0, 359, 0.1, -0.1, 0, 1}, {10, -359, -0.1, 0.1, 12, -1},
    };
    // Positions add up because each move is compared with the one before, not with the press: in
    // the last step x falls from 0.3 to 0.2, still right of the press, and the second angle goes
    // down.
    double x = 0, y = 0;
    for (const Step& s : steps) {
        state.SURFACE_ANGLE_1 = s.angle1;
        state.SURFACE_ANGLE_2 = s.angle2;
        x += s.dgx;
        y += s.dgy;
        Message(Gui::Message_Kind::Mouse_Move, x, y, -1, state.CONTOUR_WINDOW);
        EXPECT_FLOAT_EQ(state.SURFACE_ANGLE_1, s.expected1);
        EXPECT_FLOAT_EQ(state.SURFACE_ANGLE_2, s.expected2);
    }
    // A release outside the map leaves the drag going; inside it ends it.
    Message(Gui::Message_Kind::Mouse_Up, 0, 0, 1, 0);
    EXPECT_TRUE(state.MOUSE_DOWN);
    Message(Gui::Message_Kind::Mouse_Up, 0, 0, 1, state.CONTOUR_WINDOW);
    EXPECT_FALSE(state.MOUSE_DOWN);
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
}

// One cell with unit axes and one lattice point at (1, 0, 0) make each turn, shift or zoom
// readable straight from the stored coordinates. SetUp switches all four mouse modes off, so a
// test must switch its own mode on after each SetUp.
class Drag3D : public Mouse {
protected:
    void SetUp() override
    {
        Mouse::SetUp();
        Shared_State().MODE_2D = false;
        Shared_State().MODE_3D = true;
        Shared_State().SHOW_OBSERVED = true;
        Shared_State().MOUSE_ROTATE_XY = Shared_State().MOUSE_ROTATE_Z = Shared_State().MOUSE_TRANSLATE = Shared_State().MOUSE_ZOOM = false;
        Shared_State().SHIFT_X = Shared_State().SHIFT_Y = 0;
        Shared_State().ZOOM_3D = 1;
        Shared_State().N_CELLS = 1;
        Shared_State().MOVE_CELL = {true, true, true};
        // Entry 0 is the origin and entries 1 to 3 are the axes, so CELL_AXES[0][1] is the first
        // axis of the first cell.
        for (auto& cell : Shared_State().CELL_AXES) cell = {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
        Shared_State().CELL_AXES_VIEW = Shared_State().CELL_AXES;
        // The first three numbers are the position; of the other two, zooming scales the fourth
        // and leaves the fifth.
        Shared_State().POINTS_3D = {{1, 0, 0, 10, 2}};
        Shared_State().POINT_VISIBLE = {true};
        Shared_State().N_REFL_3D = 1;
    }
    // A press at (100, 100), a move by (dx, dy) pixels with the keys held.
    void Drag(int button, int keys, double dx, double dy)
    {
        Message(Gui::Message_Kind::Mouse_Down, 100, 100, button);
        // Set after the press, so it is the move that has to read the keys.
        Gui::Set_Scripted_Mouse_Key_State(keys);
        Message(Gui::Message_Kind::Mouse_Move, 100 + dx, 100 + dy);  // units grow upwards, pixels downwards
        Message(Gui::Message_Kind::Mouse_Up, 100 + dx, 100 + dy, button);
    }
};

void Expect_Near(const Vector3& a, const Vector3& b)
{
    // An absolute tolerance, since a component that should be 0 after a turn comes out as a small
    // rounding remainder.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
}

TEST_F(Drag3D, TurnsActByTheKeysHeld)
{
    Halbus_State& state = Shared_State();
    state.MOUSE_ROTATE_XY = true;
    const Vector3 x{1, 0, 0}, turned{0, 0, -1};  // +90 degrees about y
    struct Case {
        const char* what;
        int keys;
        bool lattice, axes, drawn;
    };
    // Ctrl keeps the lattice and CELL_AXES still, Shift keeps the drawn CELL_AXES_VIEW still, so
    // both together stop everything.
    const Case cases[] = {
        {"left button alone", Gui::Key_State_Left, true, true, true},
        {"with Ctrl: the drawn cells", Gui::Key_State_Left + Gui::Key_State_Ctrl, false, false, true},
        {"with Shift: the lattice", Gui::Key_State_Left + Gui::Key_State_Shift, true, true, false},
        {"both keys", Gui::Key_State_Left + Gui::Key_State_Ctrl + Gui::Key_State_Shift, false, false, false},
        {"right button", Gui::Key_State_Right, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns accumulate in the stored coordinates, so each case needs the starting axes back.
        SetUp();
        state.MOUSE_ROTATE_XY = true;
        Drag(c.keys == Gui::Key_State_Right ? 2 : 1, c.keys, W / 2.0, 0);  // half the width: 90 degrees
        Expect_Near({state.POINTS_3D[0][0], state.POINTS_3D[0][1], state.POINTS_3D[0][2]}, c.lattice ? turned : x);
        Expect_Near(state.CELL_AXES[0][1], c.axes ? turned : x);
        Expect_Near(state.CELL_AXES_VIEW[0][1], c.drawn ? turned : x);
        EXPECT_FALSE(state.MOUSE_DOWN);
    }
    // A cell that does not move keeps its axes; the observed switch off stops every turn.
    SetUp();
    state.MOUSE_ROTATE_Z = true;
    state.MOVE_CELL[0] = false;
    Drag(1, Gui::Key_State_Left, W / 2.0, 0);
    // The same drag in this mode turns about z, taking (1, 0, 0) to (0, 1, 0); the lattice turns
    // although its cell is held.
    Expect_Near({state.POINTS_3D[0][0], state.POINTS_3D[0][1], state.POINTS_3D[0][2]}, {0, 1, 0});
    Expect_Near(state.CELL_AXES[0][1], x);
    SetUp();
    state.MOUSE_ROTATE_XY = true;
    state.SHOW_OBSERVED = false;
    Drag(1, Gui::Key_State_Left, W / 2.0, H / 2.0);
    Expect_Near({state.POINTS_3D[0][0], state.POINTS_3D[0][1], state.POINTS_3D[0][2]}, x);
}

TEST_F(Drag3D, ZoomStepsByTenPercentWhateverTheDistance)
{
    Halbus_State& state = Shared_State();
    state.MOUSE_ZOOM = true;
    struct Case {
        double dy;  // pixels upwards
        float factor;
    };
    // One pixel and 250 give the same 1.1: the sign of the vertical move sets the step, and no
    // vertical move leaves the zoom at 1. The 7 pixels sideways and the held keys must have no
    // effect.
    for (const Case& c : {Case{1, 1.1f}, Case{250, 1.1f}, Case{-3, 0.9f}, Case{0, 1.0f}}) {
        SCOPED_TRACE(c.dy);
        SetUp();
        state.MOUSE_ZOOM = true;
        Drag(1, Gui::Key_State_Left + Gui::Key_State_Ctrl + Gui::Key_State_Shift, 7, c.dy);
        EXPECT_FLOAT_EQ(state.ZOOM_3D, c.factor);
        EXPECT_FLOAT_EQ(state.POINTS_3D[0][0], c.factor);
        EXPECT_FLOAT_EQ(state.POINTS_3D[0][3], 10 * c.factor);
        EXPECT_FLOAT_EQ(state.POINTS_3D[0][4], 2);
        // The drawn axes of all Max_Cells slots are scaled, though N_CELLS is 1, while CELL_AXES
        // keeps its unzoomed length.
        for (int slot = 0; slot < Max_Cells; ++slot) EXPECT_FLOAT_EQ(state.CELL_AXES_VIEW[std::size_t(slot)][3][2], c.factor);
        EXPECT_FLOAT_EQ(state.CELL_AXES[0][3][2], 1);
    }
    SetUp();
    state.MOUSE_ZOOM = true;
    state.SHOW_OBSERVED = false;
    Drag(1, Gui::Key_State_Left, 0, 5);
    EXPECT_FLOAT_EQ(state.ZOOM_3D, 1);
}

// A long zoom in either direction stops where single precision ends: the points and the drawn
// cells are never infinite nor flushed to 0, and keep their ratio to the zoom, so that dividing
// the zoom out (as the commands that rebuild the view do) gives the axes back.
TEST_F(Drag3D, ZoomStopsWhereSinglePrecisionEnds)
{
    Halbus_State& state = Shared_State();
    for (double dy : {-1.0, 1.0}) {
        SCOPED_TRACE(dy);
        SetUp();
        state.MOUSE_ZOOM = true;
        Message(Gui::Message_Kind::Mouse_Down, 100, 100, 1);
        Gui::Set_Scripted_Mouse_Key_State(Gui::Key_State_Left);
        double y = 100;
        // Far more steps than a float can follow: 1.1 to the power 2000 is about 1e83 and 0.9 to
        // the power 2000 about 1e-92, against limits near 3.4e38 and 1.2e-38. The cursor also runs
        // well past the picture's edges without ending the drag.
        for (int step = 0; step < 2000; ++step) Message(Gui::Message_Kind::Mouse_Move, 100, y += dy);
        Message(Gui::Message_Kind::Mouse_Up, 100, y, 1);
        const float zoom = state.ZOOM_3D;
        ASSERT_TRUE(std::isfinite(zoom));
        // The smallest normal float; below it digits are lost and the ratios checked further down
        // would drift.
        EXPECT_GE(zoom, std::numeric_limits<float>::min());
        EXPECT_TRUE(dy > 0 ? zoom > 1e30f : zoom < 1e-30f) << zoom;  // it did go far
        // The point's fourth number starts at 10, so it would overflow while the zoom itself still
        // fits; the stop has to allow for the largest value, not just for the zoom.
        for (float v : {state.POINTS_3D[0][0], state.POINTS_3D[0][3], state.CELL_AXES_VIEW[0][1][0]}) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_NE(v, 0.0f);
        }
        // The axis began at 1 and the point's number at 10, so these quotients must return. The
        // tolerances leave room for rounding gathered over hundreds of steps.
        EXPECT_NEAR(state.CELL_AXES_VIEW[0][1][0] / zoom, 1.0f, 1e-3f);
        EXPECT_NEAR(state.POINTS_3D[0][3] / zoom, 10.0f, 1e-2f);
    }
}

TEST_F(Drag3D, TranslationFollowsTheCursorWhateverTheKeys)
{
    Halbus_State& state = Shared_State();
    state.MOUSE_TRANSLATE = true;
    // Off on purpose: this switch stops turns and zoom, but a translation must still go through,
    // here with the right button.
    state.SHOW_OBSERVED = false;
    Drag(2, Gui::Key_State_Right, 30, -20);
    EXPECT_FLOAT_EQ(state.SHIFT_X, 30 / 100.0f);
    EXPECT_FLOAT_EQ(state.SHIFT_Y, -20 / 100.0f);
    // Without a held button a move changes nothing.
    Message(Gui::Message_Kind::Mouse_Move, 500, 500);
    EXPECT_FLOAT_EQ(state.SHIFT_X, 30 / 100.0f);
    // The middle button starts no drag.
    Message(Gui::Message_Kind::Mouse_Down, 100, 100, 3);
    EXPECT_FALSE(state.MOUSE_DOWN);
}

}  // namespace
