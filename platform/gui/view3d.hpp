// 3D views: a retained mesh of our own, its OpenGL view window and its off-screen PNG export.
//
// A program builds a Gui::Mesh once (vertices, facets, materials, solids of revolution, lines,
// 3D text, each object under its own matrix) and hands it to a Gui::View_3D, which redraws it
// from any camera; turning the view or moving the light never rebuilds the geometry.
// Export_3D_Png draws the same mesh into an off-screen framebuffer, with no window shown.
// Nothing here exposes a Qt or OpenGL type.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gui {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Colour components 0 to 1.
struct Colour {
    double red = 0.0, green = 0.0, blue = 0.0;
};
// From 0-255 components, and from a packed value r + 256 g + 65536 b.
Colour Rgb_Colour(int red, int green, int blue);
Colour Packed_Colour(int rgb);

// 4 by 4 matrix in column order (element [4 * column + row]), as OpenGL takes it.
using Matrix_4 = std::array<double, 16>;
Matrix_4 Identity_Matrix();
Matrix_4 Translation_Matrix(double dx, double dy, double dz);
Matrix_4 Scaling_Matrix(double sx, double sy, double sz);
// Right-handed rotation by degrees about axis 1 (x), 2 (y) or 3 (z); another axis gives identity.
Matrix_4 Rotation_Matrix(int axis, double degrees);
// a times b: b is applied first.
Matrix_4 Multiply(const Matrix_4& a, const Matrix_4& b);
Vec3 Transform_Point(const Matrix_4& m, const Vec3& p);

struct Material {
    Colour ambient{0.2, 0.2, 0.2};
    Colour diffuse{0.8, 0.8, 0.8};
    Colour specular{0.0, 0.0, 0.0};
    double shininess = 0.0;     // specular exponent, 0 to 128
    double transparency = 0.0;  // 0 opaque to 1 invisible
};
// A material whose ambient and diffuse colours are the colour given (ambient at 30 %),
// with a white highlight of the shininess given.
Material Plain_Material(const Colour& colour, double shininess = 32.0);

// A triangle or quadrilateral: corner vertex indices (0-based, counter-clockwise seen from
// outside), its material index and the colour of its edges in the wireframe modes.
struct Facet {
    std::array<int, 4> corner{};
    int count = 3;
    int material = 0;
    Colour edge{};
};

// A polyline through vertices of the object, drawn unlit in the material's diffuse colour.
struct Line_Strip {
    std::vector<int> vertex;
    int material = 0;
    double width = 1.0;  // pixels
};

// Flat text in the object's space: the baseline starts at origin (moved by the alignment) and
// runs along `along`; the letters stand along `up`. char_height is the letters' height in model
// units; char_width the width of one character (0: the font's own proportions).
struct Text_3D {
    std::string text;
    Vec3 origin{};
    Vec3 along{1.0, 0.0, 0.0};
    Vec3 up{0.0, 1.0, 0.0};
    double char_width = 0.0;
    double char_height = 0.1;
    int alignment = 0;  // 0 left, 1 centred, 2 right
    int material = 0;
    bool fixed_pitch = false;
};

struct Mesh_Object {
    Matrix_4 transform = Identity_Matrix();  // object space to model space
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // one per vertex, or empty: facets are shaded flat
    std::vector<Facet> facets;
    std::vector<Line_Strip> lines;
    std::vector<Text_3D> texts;
};

// Facets, lines and texts whose material index lies outside `materials` use a light grey.
struct Mesh {
    std::vector<Material> materials;
    std::vector<Mesh_Object> objects;
};

// Building. Each Add_ routine that makes an object returns its index in mesh.objects.
int Add_Material(Mesh& mesh, const Material& material);
int Add_Object(Mesh& mesh, const Matrix_4& transform = Identity_Matrix());
// Adds a facet of 3 or 4 corners; a fifth corner equal to the first (a closed outline) is
// dropped. Returns false, adding nothing, for another count or a corner outside the vertices.
bool Add_Facet(Mesh_Object& object, const std::vector<int>& corners, int material,
               const Colour& edge = {});
// The unit normal of a facet from its first three corners (zero for a degenerate facet).
Vec3 Facet_Normal(const Mesh_Object& object, const Facet& facet);

// A point of a profile revolved about the object's z axis: distance from the axis, height.
struct Profile_Point {
    double radius = 0.0, height = 0.0;
};
// Revolves the profile about the z axis in `segments` steps (at least 3). The profile runs so
// that the solid lies on its left (from the axis outwards at the bottom, upwards, back to the
// axis at the top) and the normals point outwards. Each profile step gives a ring of
// `segments` facets: triangles where one end lies on the axis, quadrilaterals otherwise; a
// step with both ends on the axis or of no length gives none. smooth = true shares the normals
// of neighbouring steps (a curved profile); false keeps every step's own normal (sharp edges).
// Returns -1, adding nothing, for fewer than 2 points, fewer than 3 segments or a negative radius.
int Add_Revolved(Mesh& mesh, const std::vector<Profile_Point>& profile, int segments,
                 int material, const Matrix_4& transform = Identity_Matrix(),
                 bool smooth = false);
// A sphere about centre: `segments` around, `stacks` from pole to pole (at least 2).
int Add_Sphere(Mesh& mesh, const Vec3& centre, double radius, int segments, int stacks,
               int material);
// A closed cylinder and a closed cone on the object's x-y plane, height along z.
int Add_Cylinder(Mesh& mesh, double radius, double height, int segments, int material,
                 const Matrix_4& transform = Identity_Matrix());
int Add_Cone(Mesh& mesh, double radius, double height, int segments, int material,
             const Matrix_4& transform = Identity_Matrix());
// A polyline as an object of its own.
int Add_Polyline(Mesh& mesh, const std::vector<Vec3>& points, int material, double width = 1.0,
                 const Matrix_4& transform = Identity_Matrix());
int Add_Text(Mesh& mesh, const Text_3D& text, const Matrix_4& transform = Identity_Matrix());

// What the mesh holds, for a model information display.
struct Mesh_Information {
    int materials = 0, objects = 0, vertices = 0, facets = 0, lines = 0, texts = 0;
};
Mesh_Information Mesh_Info(const Mesh& mesh);

// Smallest box holding every vertex and text origin of the mesh in model space; false for
// an empty mesh.
bool Mesh_Bounds(const Mesh& mesh, Vec3& low, Vec3& high);

// The eye looks from `eye` at `target` with `up` upwards. On top of that the model turns about
// the target by rotation_x (about the model's x axis) and then rotation_y (its y axis), the
// picture is enlarged by zoom and shifted by pan (model units at the target, screen right and
// up). Perspective uses the vertical field of view; the orthographic view shows the same
// height at the target.
struct Camera {
    Vec3 eye{0.0, 0.0, 5.0};
    Vec3 target{};
    Vec3 up{0.0, 1.0, 0.0};
    double rotation_x = 0.0, rotation_y = 0.0;  // degrees
    double zoom = 1.0;
    double pan_x = 0.0, pan_y = 0.0;
    bool perspective = true;
    double field_of_view = 30.0;  // degrees
};

// A white light. In model space (eye_space false) it stays with the model; in eye space it
// stays with the viewer. A directional light shines from `position` towards the origin.
struct Light {
    Vec3 position{1.0, 1.0, 2.0};
    bool directional = true;
    bool eye_space = true;
    Colour ambient{0.2, 0.2, 0.2};
    Colour diffuse{1.0, 1.0, 1.0};
    Colour specular{1.0, 1.0, 1.0};
};

// Drawing modes, in the order of the programs' "Render Method" menus. Fixed-function OpenGL
// interpolates colours, not normals: Lit_Phong is drawn as Lit_Gouraud.
enum class Render_Mode { Wireframe, Hidden_Lines, Solid_Unlit, Lit_Flat, Lit_Gouraud, Lit_Phong };

struct Scene_Look {
    Colour background{1.0, 1.0, 1.0};
    std::vector<Light> lights;  // up to 8; none: one light from the viewer's upper right
    Render_Mode mode = Render_Mode::Lit_Gouraud;
};

// Draws the mesh off-screen at width x height pixels and writes a PNG at path (through a
// temporary file and a rename). Needs the kit's application object, not a shown window.
// Returns an empty text on success, else what went wrong (no application, no OpenGL context,
// a bad size, the file not written).
std::string Export_3D_Png(const Mesh& mesh, const Camera& camera, int width, int height,
                          const std::string& path, const Scene_Look& look = {});

// The same drawing into a picture (0xAARRGGBB, rows from the top), for a hard copy through
// the graphics engine. Empty text on success, else what went wrong (picture left as it was).
std::string Render_3D_Image(const Mesh& mesh, const Camera& camera, int width, int height,
                            Graphics::Image& picture, const Scene_Look& look = {});

// Model files for an outside 3D viewer program have no writer here: always returns
// "3D model file format not available in this build: <name>" and writes nothing.
std::string Save_3D_Model_File(const Mesh& mesh, const std::string& path);

// The 3D view window: an OpenGL 2.1 compatibility view of a mesh. With mouse control on (the
// default) a left-button drag turns the model, the wheel zooms, a right-button drag pans, and
// each change of the camera is reported to on_camera_changed. With it off, the program turns
// the view itself from the mouse messages given to its listener.
// Needs the kit's application object (a widget cannot exist without it).
class View_3D {
public:
    View_3D();
    ~View_3D();
    View_3D(const View_3D&) = delete;
    View_3D& operator=(const View_3D&) = delete;

    void Set_Mesh(Mesh mesh);
    const Mesh& Current_Mesh() const;
    void Set_Camera(const Camera& camera);
    const Camera& Current_Camera() const;
    void Set_Look(const Scene_Look& look);
    const Scene_Look& Current_Look() const;
    void Set_Mouse_Control(bool on);
    void Set_Camera_Changed(std::function<void(const Camera&)> on_camera_changed);
    // With mouse control off: presses, releases, moves while a button is held and wheel turns
    // go to the listener as messages of the window handle given, at positions in the view's
    // units: Mouse_Down / Mouse_Up with value 1 left, 2 right, 3 middle; a wheel turn away
    // from the user is a Mouse_Down of button 4, one towards the user of button 5.
    void Set_Mouse_Listener(std::function<void(const Message&)> listener, int window = 0);
    // The units of the view's area: x0 at the left edge to x1 at the right, y0 at the bottom to
    // y1 at the top (0 to 1 both ways until set).
    void Set_Units(double x0, double x1, double y0, double y1);

    // Shows the view as a window of its own of width x height pixels.
    void Show(int width, int height, const std::string& title);
    void Hide();
    void Redraw();
    // Writes what the view shows now as a PNG (temporary file and rename); empty text on
    // success, else what went wrong.
    std::string Save_Png(const std::string& path);

    struct Impl;
    Impl& Internals() { return *impl_; }  // for the kit's own window code

private:
    std::unique_ptr<Impl> impl_;
};

// The view as a child window of the root window (a handle of kit_windows.hpp, which takes
// its menu, tool and status bars): the mouse control is switched off and the view's presses,
// releases, moves and wheel turns are posted as messages of that handle, in the units set.
// Returns the handle, or 0 without a started application. The view stays the program's:
// close the window with Close_View_3D_Window, before the view goes.
int Open_View_3D_Window(View_3D& view, const std::string& title, const Window_Place& place = {});
// Takes the child window away and keeps the view (unshown, its mesh and camera as they were).
void Close_View_3D_Window(View_3D& view, int handle);

}  // namespace Gui
