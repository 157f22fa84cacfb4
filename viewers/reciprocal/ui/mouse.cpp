// The mouse: in the 2D view it names and picks reflections, opens the intensity map of the
// picked one and turns that map's surface; in the 3D view a drag turns, shifts or zooms the
// lattice and the cells by the mouse mode of the toolbar.
#include <algorithm>
#include <cmath>

#include "library/maths/single_scaling.hpp"
#include "library/maths/vector_rotations.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_mouse_keys.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"

namespace Halbus {

namespace {

// The buttons of the mouse messages: 1 left, 2 middle, 3 right (the kit numbers 2 right, 3 middle).
int Button_Of(int kit_button)
{
    switch (kit_button) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return 0;
    }
}

// The pixel position of a position in the units of the main window (y downwards).
void Pixel_Of(double gx, double gy, int& x, int& y)
{
    Halbus_State& state = Shared_State();
    int width = 0, height = 0;
    PLOT_WINDOW_SIZE(width, height);
    const double dx = state.PLOT_UNITS.right - state.PLOT_UNITS.left, dy = state.PLOT_UNITS.top - state.PLOT_UNITS.bottom;
    x = dx != 0.0 ? int(std::lround((gx - state.PLOT_UNITS.left) / dx * width)) : 0;
    y = dy != 0.0 ? int(std::lround((state.PLOT_UNITS.top - gy) / dy * height)) : 0;
}

// The first reflection of the plane list within +-5 plot units of the cursor (a square), with
// the index of the view replaced by its layer; false when none is.
bool Reflection_Under(double gx, double gy, std::array<int, 3>& hkl)
{
    Halbus_State& state = Shared_State();
    const std::size_t n = std::min({std::size_t(std::max(state.HKL_PLANE.NRef, 0)), state.HKL_PLANE.Ref.size(), state.PLANE_COORDS.size()});
    const double s = state.SCALE_FACTOR;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(gx - state.PLANE_COORDS[i][0] * s) > 5.0 || std::fabs(gy - state.PLANE_COORDS[i][1] * s) > 5.0) continue;
        hkl = state.HKL_PLANE.Ref[i].Hkl;
        if (state.VIEW_DIRECTION >= 1 && state.VIEW_DIRECTION <= 3)
            hkl[std::size_t(state.VIEW_DIRECTION - 1)] = state.LAYER[std::size_t(state.VIEW_DIRECTION - 1)];
        return true;
    }
    return false;
}

void Start_Drag(bool with_pixels)
{
    Halbus_State& state = Shared_State();
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
    state.MOUSE_DOWN = true;
    state.LAST_GX = float(state.EVENT.x);
    state.LAST_GY = float(state.EVENT.y);
    if (with_pixels) Pixel_Of(state.EVENT.x, state.EVENT.y, state.LAST_PIXEL_X, state.LAST_PIXEL_Y);
}

void End_Drag()
{
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
    Shared_State().MOUSE_DOWN = false;
}

enum class Axis { X, Y, Z };

Vector3 Turned(const Vector3& v, Axis axis, float angle)
{
    switch (axis) {
    case Axis::X: return LTMD_Vector_Geometry::Rotate_About_X_Deg(v, angle);
    case Axis::Y: return LTMD_Vector_Geometry::Rotate_About_Y_Deg(v, angle);
    default: return LTMD_Vector_Geometry::Rotate_About_Z_Deg(v, angle);
    }
}

// A turn by the buttons and keys held: the left button alone turns lattice and moving cells,
// with Ctrl the drawn cells only, with Shift the lattice and the cells' lattice axes only.
void Turn(Axis axis, float angle, int keys)
{
    Halbus_State& state = Shared_State();
    const bool lattice = keys == Gui::Key_State_Left || keys == Gui::Key_State_Left + Gui::Key_State_Shift;
    const bool axes = keys == Gui::Key_State_Left || keys == Gui::Key_State_Left + Gui::Key_State_Shift;
    const bool drawn = keys == Gui::Key_State_Left || keys == Gui::Key_State_Left + Gui::Key_State_Ctrl;
    if (!lattice && !drawn) return;
    if (lattice)
        for (auto& p : state.POINTS_3D) {
            const Vector3 v = Turned({p[0], p[1], p[2]}, axis, angle);
            p[0] = v[0];
            p[1] = v[1];
            p[2] = v[2];
        }
    const int cells = std::clamp(state.N_CELLS, 0, Max_Cells);
    for (int c = 0; c < cells; ++c) {
        if (!state.MOVE_CELL[std::size_t(c)]) continue;
        for (std::size_t k = 0; k < 4; ++k) {
            if (axes) state.CELL_AXES[std::size_t(c)][k] = Turned(state.CELL_AXES[std::size_t(c)][k], axis, angle);
            if (drawn) state.CELL_AXES_VIEW[std::size_t(c)][k] = Turned(state.CELL_AXES_VIEW[std::size_t(c)][k], axis, angle);
        }
    }
}

// Whether a zoom step by f leaves every scaled value (the points, the drawn cells, the zoom
// itself) one that single precision holds: a long drag would otherwise overflow them to
// infinity or flush them to 0, and the picture would not come back by zooming the other way.
bool Zoom_Holds(float f)
{
    if (f == 1.0f) return true;
    const auto holds = [f](float v) { return LTMD::Scaled_Single_Holds(v, f); };
    Halbus_State& state = Shared_State();
    if (!holds(state.ZOOM_3D)) return false;
    for (const auto& p : state.POINTS_3D)
        for (std::size_t i = 0; i < 4; ++i)
            if (!holds(p[i])) return false;
    for (const auto& cell : state.CELL_AXES_VIEW)
        for (const auto& point : cell)
            for (float v : point)
                if (!holds(v)) return false;
    return true;
}

void Drag_3D()
{
    Halbus_State& state = Shared_State();
    int x = 0, y = 0;
    Pixel_Of(state.EVENT.x, state.EVENT.y, x, y);
    const int dx = x - state.LAST_PIXEL_X, dy = y - state.LAST_PIXEL_Y;
    int width = 0, height = 0;
    PLOT_WINDOW_SIZE(width, height);
    const float theta1 = 180.0f / float(width) * float(dx), theta2 = 180.0f / float(height) * float(dy);
    const int keys = Gui::Mouse_Key_State();
    if (state.MOUSE_ROTATE_XY) {
        if (dx != 0 && state.SHOW_OBSERVED) Turn(Axis::Y, theta1, keys);
        if (dy != 0 && state.SHOW_OBSERVED) Turn(Axis::X, theta2, keys);
    }
    if (state.MOUSE_ROTATE_Z && dx != 0 && state.SHOW_OBSERVED) Turn(Axis::Z, theta1, keys);
    if (state.MOUSE_TRANSLATE && state.SCALE_FACTOR != 0.0f) {
        state.SHIFT_X += (float(state.EVENT.x) - state.LAST_GX) / state.SCALE_FACTOR;
        state.SHIFT_Y += (float(state.EVENT.y) - state.LAST_GY) / state.SCALE_FACTOR;
    }
    const float f = dy > 0 ? 0.9f : dy == 0 ? 1.0f : 1.1f;
    if (state.MOUSE_ZOOM && state.SHOW_OBSERVED && Zoom_Holds(f)) {
        for (auto& p : state.POINTS_3D)
            for (std::size_t i = 0; i < 4; ++i) p[i] *= f;
        for (auto& cell : state.CELL_AXES_VIEW)
            for (auto& point : cell)
                for (float& v : point) v *= f;
        state.ZOOM_3D *= f;
    }
    DRAW_PLOT_3D();
    state.LAST_PIXEL_X = x;
    state.LAST_PIXEL_Y = y;
    state.LAST_GX = float(state.EVENT.x);
    state.LAST_GY = float(state.EVENT.y);
}

void Move_2D()
{
    Halbus_State& state = Shared_State();
    std::array<int, 3> hkl{};
    if (Reflection_Under(state.EVENT.x, state.EVENT.y, hkl)) {
        state.HKL_CURSOR = hkl;
        WRITE_HKL_STATUSBAR(state.HKL_CURSOR);
    }
    if (!state.MOUSE_DOWN) return;
    const float dgx = float(state.EVENT.x) - state.LAST_GX, dgy = float(state.EVENT.y) - state.LAST_GY;
    state.SURFACE_ANGLE_2 += dgx > 0.0f ? 2.0f : -2.0f;
    state.SURFACE_ANGLE_2 = std::fmod(state.SURFACE_ANGLE_2, 360.0f);
    state.SURFACE_ANGLE_1 += dgy > 0.0f ? 2.0f : -2.0f;
    state.SURFACE_ANGLE_1 = std::clamp(state.SURFACE_ANGLE_1, 0.0f, 45.0f);
    state.LAST_GX = float(state.EVENT.x);
    state.LAST_GY = float(state.EVENT.y);
    PLOT_CONTOUR(state.HKL_CURSOR, 1);
}

}  // namespace

void EVENTO_MOUSEBUTDOWN()
{
    Halbus_State& state = Shared_State();
    const int button = Button_Of(state.EVENT.value);
    if (button == 1) {
        if (state.MODE_3D) {
            Start_Drag(true);
        } else if (state.MODE_2D) {
            if (state.CONTOUR_WINDOW > 0 && state.EVENT.window == state.CONTOUR_WINDOW) Start_Drag(false);
            state.HKL_PICKED = {0, 0, 0};
            std::array<int, 3> hkl{};
            if (Reflection_Under(state.EVENT.x, state.EVENT.y, hkl)) state.HKL_PICKED = hkl;
        }
    } else if (button == 3) {
        if (state.MODE_3D) Start_Drag(true);
        else if (state.MODE_2D) PLOT_CONTOUR(state.HKL_PICKED);
    }
}

void EVENTO_MOUSEBUTUP()
{
    Halbus_State& state = Shared_State();
    if (state.MODE_3D) End_Drag();
    else if (state.MODE_2D && state.CONTOUR_WINDOW > 0 && state.EVENT.window == state.CONTOUR_WINDOW) End_Drag();
}

void EVENTO_MOUSEMOVE()
{
    Halbus_State& state = Shared_State();
    if (state.MODE_3D) {
        if (state.MOUSE_DOWN) Drag_3D();
    } else if (state.MODE_2D) {
        Move_2D();
    }
}

}  // namespace Halbus
