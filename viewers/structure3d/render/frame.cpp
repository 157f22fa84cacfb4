// The OpenGL set-up of the graphics area, the view state, one complete frame, and the mouse's
// view changes (virtual trackball, pan).
#include "viewers/structure3d/render/frame.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "library/maths/vector_products.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Scenexa {

namespace {

constexpr float Degrees_Per_Chord = 112.5f;       // a chord of 0.8 turns the picture by 90 degrees
constexpr float Half_Degree_In_Radians = 0.008726646f;  // pi / 360

// The buffers are named only on the window system's own double-buffered framebuffer; a
// framebuffer object (the kit's widget draws into one, an export renders into another) has no
// back buffer, and naming one there would only raise an OpenGL error.
void Draw_Into_Back_Buffer() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    GLboolean double_buffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    if (framebuffer != 0 || double_buffered != GL_TRUE) return;
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
}

// A unit axis perpendicular to p, for two trackball points with no plane between them.
Vec3f Any_Perpendicular(const Vec3f& p) {
    int least = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(p[i]) < std::fabs(p[least])) least = i;
    Vec3f e{0.0f, 0.0f, 0.0f};
    e[least] = 1.0f;
    return Unit_Vector_Real(LTMD_Vector_Geometry::Vector_Cross_Product_Real(p, e));
}

}  // namespace

void Reset_Rotation_Matrices() {
    Render_Part().View_Rotation = Quaternion_To_Matrix(No_Rotation);
    Render_Part().Work_Rotation = Quaternion_To_Matrix(No_Rotation);
}

void Init_GL_State() {
    Draw_Into_Back_Buffer();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    Reset_Rotation_Matrices();
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The axis letters are drawn as geometry by Axis_Letter_Hook, in the font the kit side
    // chose: there is no font to select here.
}

void Render_Frame() {
    Render_State& render = Render_Part();
    Scene_State& scene = Scene_Part();
    glClearColor(render.Background_Colour[0], render.Background_Colour[1], render.Background_Colour[2], render.Background_Colour[3]);
    glMaterialfv(GL_FRONT, GL_SPECULAR, render.Specular_Colour.data());
    glMateriali(GL_FRONT, GL_SHININESS, render.Shininess);

    // The largest square over the area, centred and moved by the offset: the scene keeps its
    // proportions and loses equal strips on the two long sides.
    const int side = std::max(render.Window_Width, render.Window_Height);
    glViewport(render.View_Offset[0] + (render.Window_Width - side) / 2, render.View_Offset[1] + (render.Window_Height - side) / 2, side,
               side);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float depth_factor = 10.0f * render.View_Zoom;
    const double half_width = static_cast<double>(render.View_Zoom) * scene.Box_Size;
    const double half_depth = static_cast<double>(depth_factor) * scene.Box_Size;
    // With no box yet (size 0) the volume would be empty and OpenGL would refuse it with an
    // error; the identity projection it would keep is kept without one.
    if (half_width > 0.0 && half_depth > 0.0 && std::isfinite(half_width) && std::isfinite(half_depth))
        glOrtho(-half_width, half_width, -half_width, half_width, -half_depth, half_depth);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Under the identity, so that the lamp stays fixed relative to the viewer.
    glLightfv(GL_LIGHT0, GL_AMBIENT, render.Lamp_Ambient.data());
    glLightfv(GL_LIGHT0, GL_DIFFUSE, render.Lamp_Colour.data());
    glLightfv(GL_LIGHT0, GL_POSITION, render.Lamp_Position.data());

    // The picture turns about the box centre, which stays in the middle of the viewport.
    const Vec3f& c = scene.Box_Centre;
    glTranslatef(-c[0], -c[1], -c[2]);
    glPushMatrix();
    glTranslatef(c[0], c[1], c[2]);
    glMultMatrixf(render.View_Rotation.data());
    glTranslatef(-c[0], -c[1], -c[2]);
    if (!scene.Molecule_Mode) Draw_Cell();
    if (!scene.Molecule_Mode) Draw_Axes();
    if (Render_Part().Draw_Scene_Objects_Hook) Render_Part().Draw_Scene_Objects_Hook();
    glPopMatrix();

    if (Render_Part().Swap_Buffers_Hook) Render_Part().Swap_Buffers_Hook();
    // Every change made since the last frame has now been seen by every family's drawing.
    scene.Box_Changed = false;
    scene.Cell_Changed = false;
    scene.Group_Changed = false;
}

void Pan_View(int x_old, int y_old, int x_new, int y_new) {
    Render_Part().View_Offset[0] += x_new - x_old;
    Render_Part().View_Offset[1] += y_old - y_new;
}

Vec3f Trackball_Point(int x, int y, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    float px = 0.0f;
    float py = 0.0f;
    if (x < 0) {
        px = -1.0f;
    } else if (x > width) {
        px = 1.0f;
    } else {
        px = (2.0f * static_cast<float>(x) - w) / w;
    }
    if (y < 0) {
        py = 1.0f;
    } else if (y > height) {
        py = -1.0f;
    } else {
        py = (h - 2.0f * static_cast<float>(y)) / h;
    }
    const float d = std::sqrt(px * px + py * py);
    if (d > 1.0f) return {px / d, py / d, 0.0f};
    return {px, py, std::sqrt(1.0f - d * d)};
}

Quaternion Trackball_Rotation(const Vec3f& p_start, const Vec3f& p_now) {
    const Vec3f difference{p_start[0] - p_now[0], p_start[1] - p_now[1], p_start[2] - p_now[2]};
    const float t = Vector_Length_Real(difference);
    if (!(t > 1e-8f)) return No_Rotation;
    const Vec3f cross = LTMD_Vector_Geometry::Vector_Cross_Product_Real(p_start, p_now);
    // Opposite points span no plane: any axis perpendicular to the start turns one onto the
    // other's side, where the cross product's direction would be 0 / 0.
    const Vec3f axis = Vector_Length_Real(cross) > 1e-12f ? Unit_Vector_Real(cross) : Any_Perpendicular(p_start);
    const float g = t * Degrees_Per_Chord * Half_Degree_In_Radians;
    const float s = std::sin(g);
    return {std::cos(g), axis[0] * s, axis[1] * s, axis[2] * s};
}

}  // namespace Scenexa
