// One frame rendered into a framebuffer object of the test's OpenGL context and read back:
// the background, a lit sphere drawn through the objects' hook where the view (rotation about
// the box centre, zoom, pan, the area's shape) puts it, the cell hidden in molecule mode, the
// swap hook and the change flags. The trackball and pan against formulas written here.
#include "viewers/structure3d/render/frame.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QOpenGLFramebufferObject>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;

// The target is square and is also the default window size, so the view fills it exactly. With
// zoom 1 and box size 10 the view is 20 units wide, which gives 320 / 20 = 16 pixels per unit; the
// expected positions below rest on this.
constexpr int Target_Width = 320;
constexpr int Target_Height = 320;
constexpr double Pi = 3.14159265358979323846;

// The components are int, so they print as numbers in failure messages and can be subtracted
// without wrapping.
struct Pixel {
    int r, g, b;
};

// A snapshot of the bound framebuffer, taken by the constructor. It must be made after
// Render_Frame, and it does not follow later frames.
class Picture {
public:
    Picture() : data_(static_cast<std::size_t>(Target_Width) * Target_Height * 4) {
        // At() computes its index for rows that follow each other without padding; an alignment of
        // 1 keeps that true for any width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Target_Width, Target_Height, GL_RGBA, GL_UNSIGNED_BYTE, data_.data());
    }
    // x right, y up from the lower left corner, as OpenGL counts.
    Pixel At(int x, int y) const {
        // Four bytes per pixel, row by row: At(2, 1) starts at (1 * 320 + 2) * 4 = 1288. The
        // coordinates are not checked, so they must lie inside the target.
        const std::size_t i = (static_cast<std::size_t>(y) * Target_Width + static_cast<std::size_t>(x)) * 4;
        return {data_[i], data_[i + 1], data_[i + 2]};
    }
    // Counts the pixels that pass the test and gives their mean position, measured at pixel
    // centres: a single hit at x = 3 gives 3.5. With no hit, cx and cy keep their old values,
    // which also avoids a division by zero.
    template <class Test>
    int Count(Test test, double* cx = nullptr, double* cy = nullptr) const {
        int n = 0;
        double sx = 0.0, sy = 0.0;
        for (int y = 0; y < Target_Height; ++y)
            for (int x = 0; x < Target_Width; ++x)
                if (test(At(x, y))) {
                    ++n;
                    sx += x + 0.5;
                    sy += y + 0.5;
                }
        if (cx != nullptr && n > 0) *cx = sx / n;
        if (cy != nullptr && n > 0) *cy = sy / n;
        return n;
    }

private:
    std::vector<unsigned char> data_;
};

// Lit red, down to the sphere's rim where the lamp only grazes it.
bool Reddish(const Pixel& p) { return p.r > 40 && p.g < 30 && p.b < 30; }

Colour4 Red{1.0f, 0.0f, 0.0f, 1.0f};

// A sphere of the given Cartesian radius at p, drawn as the objects draw theirs.
void Draw_Sphere(const Vec3f& p, float radius) {
    glPushMatrix();
    // The translation is issued before the scaling, so the scaling acts on the sphere alone and p
    // stays in scene units.
    glTranslatef(p[0], p[1], p[2]);
    // The shared list holds a sphere of radius Sphere_Radius, and this factor brings it to the
    // radius asked for. Scaling also changes the length of the normals; GL_NORMALIZE corrects
    // that, and without it the brightness would vary with the size.
    const float scale = radius / static_cast<float>(Sphere_Radius);
    glScalef(scale, scale, scale);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, Red.data());
    glCallList(Render_Part().Atom_Sphere_List);
    glPopMatrix();
}

// Puts the shared render and scene state back to a known view. It runs before and after each test,
// so a test that changes a further field should have that field reset here as well.
void Reset_View() {
    Render_State& render = Render_Part();
    Scene_State& scene = Scene_Part();
    render.View_Zoom = 1.0f;
    render.View_Offset = {0, 0};
    scene.View_Orientation = No_Rotation;
    scene.Molecule_Mode = false;
    render.Background_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
    render.Specular_Colour = {1.0f, 1.0f, 1.0f, 1.0f};
    render.Shininess = 80;
    render.Lamp_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
    // With a fourth component of 0, OpenGL treats the lamp as a direction, not a point. It shines
    // along z from the viewer's side, so a surface seen face on is fully lit wherever it lies.
    render.Lamp_Position = {0.0f, 0.0f, 50.0f, 0.0f};
    render.Window_Width = Target_Width;
    render.Window_Height = Target_Height;
    // A hook may be a lambda that captures a test's local variables by reference. Dropping it here
    // keeps a later frame from calling into a test that has ended.
    Render_Part().Draw_Scene_Objects_Hook = nullptr;
    Render_Part().Swap_Buffers_Hook = nullptr;
    scene.Scene_Cell.reset();
    scene.Scene_Axes.reset();
    scene.Scene_Box.reset();
    scene.Box_Centre = {0.0f, 0.0f, 0.0f};
    // A size of 0 stands for no box, and the projection then stays the identity. Tests that look
    // at the picture set a box or a cell first.
    scene.Box_Size = 0.0;
    scene.Box_Changed = scene.Cell_Changed = scene.Group_Changed = false;
}

class Structure3dFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() {
        // The framebuffer object belongs to the context, so it has to go while the context still
        // exists.
        target.reset();
        context.reset();
    }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        // Created on first use, because it needs a context that is ready, and kept for the
        // remaining tests. It is bound again for each of them.
        if (!target)
            target = std::make_unique<QOpenGLFramebufferObject>(Target_Width, Target_Height,
                                                                QOpenGLFramebufferObject::CombinedDepthStencil);
        ASSERT_TRUE(target->isValid());
        ASSERT_TRUE(target->bind());
        // Errors raised earlier, for instance while the target was created, are drained here so
        // that a later glGetError speaks for the test's own calls.
        while (glGetError() != GL_NO_ERROR) {
        }
        Reset_View();
        Init_GL_State();
        // Reset_View leaves this list number alone, so the sphere is compiled once and reused as
        // long as the number is not 0.
        if (Render_Part().Atom_Sphere_List == 0) Build_Atom_Sphere_List();
    }
    void TearDown() override {
        if (context->Ready()) Reset_View();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
    static inline std::unique_ptr<QOpenGLFramebufferObject> target;
};

TEST_F(Structure3dFrame, SetUpEnablesTheStateAFrameNeedsAndResetsTheRotations) {
    Render_State& render = Render_Part();
    // Quaternions hold the cosine part first, so this is a half turn about x, clearly different
    // from the identity that Init_GL_State must restore.
    render.View_Rotation = Quaternion_To_Matrix({0.0f, 1.0f, 0.0f, 0.0f});
    render.Work_Rotation = render.View_Rotation;
    Init_GL_State();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "set-up inside a framebuffer object";
    for (const GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_LINE_SMOOTH, GL_BLEND, GL_NORMALIZE})
        EXPECT_TRUE(glIsEnabled(capability)) << capability;
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint source = 0, destination = 0, shading = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(shading, GL_SMOOTH);
    const Matrix4f identity = Quaternion_To_Matrix(No_Rotation);
    EXPECT_EQ(render.View_Rotation, identity);
    EXPECT_EQ(render.Work_Rotation, identity);
}

TEST_F(Structure3dFrame, ViewportIsTheCentredSquareMovedByTheOffset) {
    Render_State& render = Render_Part();
    struct Case {
        int width, height;
        std::array<int, 2> offset;
        std::array<GLint, 4> viewport;
    };
    // The side of the square is the longer edge, and the other direction is centred: for 800 x
    // 600, y starts at (600 - 800) / 2 = -100. The offset is added last, so -40 gives -140.
    const std::vector<Case> cases{
        {800, 600, {0, 0}, {0, -100, 800, 800}},
        {600, 800, {0, 0}, {-100, 0, 800, 800}},
        {801, 600, {0, 0}, {0, -100, 801, 801}},  // (600 - 801) / 2 truncates to -100
        {600, 801, {0, 0}, {-100, 0, 801, 801}},
        {320, 320, {0, 0}, {0, 0, 320, 320}},
        {800, 600, {15, -40}, {15, -140, 800, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        render.Window_Width = c.width;
        render.Window_Height = c.height;
        render.View_Offset = c.offset;
        Render_Frame();
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, c.viewport);
    }
}

TEST_F(Structure3dFrame, ProjectionIsAnOrthographicVolumeOfZoomTimesBoxSize) {
    struct Case {
        float zoom;
        double box_size;
        double half_width, half_depth;  // 0: the identity stays
    };
    // The half width is zoom times box size and the half depth is ten times that: 2 x 10 gives 20
    // and 200. A larger zoom value therefore shows more space and makes the objects smaller.
    const std::vector<Case> cases{
        {2.0f, 10.0, 20.0, 200.0},
        {1.0f, 5.2, 5.2, 52.0},
        {0.5f, 3.0, 1.5, 15.0},
        {1.0f, 0.0, 0.0, 0.0},  // no box yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box_size);
        Render_Part().View_Zoom = c.zoom;
        Scene_Part().Box_Size = c.box_size;
        Render_Frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::array<GLfloat, 16> m{};
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        // An orthographic matrix scales by the inverse of the half extents: 20 and 200 give 0.05
        // and -0.005. The depth term is negative because OpenGL looks along -z. The volume is
        // symmetric about the origin, so the translation terms are 0.
        const float sx = c.half_width > 0.0 ? static_cast<float>(1.0 / c.half_width) : 1.0f;
        const float sz = c.half_depth > 0.0 ? static_cast<float>(-1.0 / c.half_depth) : 1.0f;
        const std::array<GLfloat, 16> expected{sx, 0, 0, 0, 0, sx, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
    }
}

TEST_F(Structure3dFrame, PictureShowsTheBackgroundAndTheLitObjectWhereTheViewPutsIt) {
    Render_State& render = Render_Part();
    // A box of 0..10 without a cell: centre (5, 5, 5), size 10. A sphere of radius 1.5 sits 4
    // to the right of the centre; one of radius 0.5 at the centre itself.
    Set_Box_Limits(0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f);
    render.Background_Colour = {0.2f, 0.4f, 0.6f, 1.0f};
    // A highlight would add green and blue, and its pixels would then fail Reddish and spoil the
    // count and the mean position.
    render.Specular_Colour = {0.0f, 0.0f, 0.0f, 1.0f};
    Render_Part().Draw_Scene_Objects_Hook = [] {
        Draw_Sphere({9.0f, 5.0f, 5.0f}, 1.5f);
        Draw_Sphere({5.0f, 5.0f, 5.0f}, 0.5f);
    };
    struct Case {
        std::string what;
        Quaternion orientation;
        float zoom;
        std::array<int, 2> offset;
        int width, height;
        double x, y, radius;  // where the outer sphere's picture lies, in pixels
    };
    const float s = static_cast<float>(std::sqrt(0.5));
    // At 16 pixels per unit the outer sphere lies 4 x 16 = 64 pixels from the centre with a radius
    // of 1.5 x 16 = 24; zoom 2 halves both. The turn about z carries +x to +y, the one about y
    // carries it to -x. In the wide area the square starts at y = (200 - 320) / 2 = -60, which
    // puts its centre at -60 + 160 = 100.
    const std::vector<Case> cases{
        {"plain", No_Rotation, 1.0f, {0, 0}, 320, 320, 160 + 64, 160, 24},
        {"turned 90 degrees about z", {s, 0.0f, 0.0f, s}, 1.0f, {0, 0}, 320, 320, 160, 160 + 64, 24},
        {"turned 180 degrees about y", {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f, {0, 0}, 320, 320, 160 - 64, 160, 24},
        {"zoomed out", No_Rotation, 2.0f, {0, 0}, 320, 320, 160 + 32, 160, 12},
        {"panned", No_Rotation, 1.0f, {30, -20}, 320, 320, 190 + 64, 140, 24},
        // A wide area: the square of 320 is centred, 60 pixels of it below the area.
        {"wide area", No_Rotation, 1.0f, {0, 0}, 320, 200, 160 + 64, 100, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render.View_Rotation = Quaternion_To_Matrix(c.orientation);
        render.View_Zoom = c.zoom;
        render.View_Offset = c.offset;
        render.Window_Width = c.width;
        render.Window_Height = c.height;
        Render_Frame();
        const Picture picture;
        // The background 0.2, 0.4, 0.6 times 255 gives 51, 102, 153. In the wide and panned cases
        // this corner lies outside the viewport, so it also shows that the clear covers the whole
        // target.
        const Pixel corner = picture.At(Target_Width - 2, Target_Height - 2);
        EXPECT_NEAR(corner.r, 51, 2);
        EXPECT_NEAR(corner.g, 102, 2);
        EXPECT_NEAR(corner.b, 153, 2);
        // The centre sphere, lit from the viewer's side, face on: red, never the background.
        const int mx = c.width / 2 + c.offset[0];
        const int my = c.height / 2 + c.offset[1];
        EXPECT_TRUE(Reddish(picture.At(mx, my)));
        // The outer sphere: its pixels (those away from the centre one) round the expected point.
        const double centre_radius = c.radius / 3.0 + 2.0;
        int count = 0;
        double sx = 0.0, sy = 0.0;
        for (int y = 0; y < Target_Height; ++y)
            for (int x = 0; x < Target_Width; ++x) {
                // The inner sphere has a third of the outer radius, so with 2 pixels of margin a
                // disc of 24 / 3 + 2 = 10 pixels is left out. The outer sphere begins 64 - 24 = 40
                // pixels away and loses nothing.
                if (std::hypot(x + 0.5 - mx, y + 0.5 - my) < centre_radius) continue;
                if (!Reddish(picture.At(x, y))) continue;
                ++count;
                sx += x + 0.5;
                sy += y + 0.5;
            }
        ASSERT_GT(count, 0);
        EXPECT_NEAR(sx / count, c.x, 1.5);
        EXPECT_NEAR(sy / count, c.y, 1.5);
        // In an orthographic view a sphere appears as a disc: a radius of 24 gives about 1810
        // pixels, and 15 percent allows for the stepped and dimmer rim.
        EXPECT_NEAR(count, Pi * c.radius * c.radius, 0.15 * Pi * c.radius * c.radius);
    }
}

TEST_F(Structure3dFrame, SpecularColourAndShininessReachTheObjects) {
    Render_State& render = Render_Part();
    Set_Box_Limits(0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f);
    Render_Part().Draw_Scene_Objects_Hook = [] { Draw_Sphere({5.0f, 5.0f, 5.0f}, 4.0f); };
    struct Case {
        Colour4 specular;
        bool white_highlight;
    };
    // The material is pure red, so green and blue at the centre can come only from the specular
    // part. Lamp and viewer share a direction, which puts the highlight exactly at the face-on
    // point.
    for (const Case& c : {Case{{1.0f, 1.0f, 1.0f, 1.0f}, true}, Case{{0.0f, 0.0f, 0.0f, 1.0f}, false}}) {
        render.Specular_Colour = c.specular;
        Render_Frame();
        const Pixel centre = Picture().At(160, 160);
        EXPECT_EQ(centre.g > 200 && centre.b > 200, c.white_highlight) << centre.r << " " << centre.g << " " << centre.b;
        EXPECT_GT(centre.r, 200);
    }
    // A dimmer lamp: face on, the lamp's 0.3 plus its ambient 0.05 and the scene's ambient 0.2.
    render.Specular_Colour = {0.0f, 0.0f, 0.0f, 1.0f};
    render.Lamp_Colour = {0.3f, 0.3f, 0.3f, 1.0f};
    Render_Frame();
    // The sum is 0.55, or about 140 of 255. The specular colour is black, so no highlight adds to
    // it.
    EXPECT_NEAR(Picture().At(160, 160).r, (0.3 + 0.05 + 0.2) * 255.0, 6.0);
}

TEST_F(Structure3dFrame, MoleculeModeHidesTheCell) {
    Scene_State& scene = Scene_Part();
    Set_Scene_Cell({4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    ASSERT_TRUE(scene.Scene_Cell.has_value());
    // The cell comes into being in Set_Scene_Cell, so its colour and line width can be set only
    // after that call.
    scene.Scene_Cell->colour = {0.0f, 0.0f, 0.0f, 1.0f};
    scene.Scene_Cell->line_width = 3.0f;
    // The background is about 230 in each channel, so the limit of 60 takes the core of the black
    // lines and leaves out the blended pixels along their edges.
    const auto dark = [](const Pixel& p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    Render_Frame();
    double cx = 0.0, cy = 0.0;
    const int edges = Picture().Count(dark, &cx, &cy);
    // Four edges of 120 pixels at a width of 3 come to about 1400 pixels, so the bound of 400
    // leaves ample room for smoothing.
    EXPECT_GT(edges, 4 * 100) << "four edges of about 120 pixels seen end on";
    EXPECT_NEAR(cx, 160.0, 2.0);  // the cell turns about the box centre, the cell's own centre
    EXPECT_NEAR(cy, 160.0, 2.0);
    scene.Molecule_Mode = true;
    Render_Frame();
    EXPECT_EQ(Picture().Count(dark), 0);
}

TEST_F(Structure3dFrame, ObjectsSeeEachChangeOnceAndTheSwapComesAfterThem) {
    Scene_State& scene = Scene_Part();
    Set_Box_Limits(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    std::vector<std::string> events;
    // The flag is read inside the hook, so the text records what the objects see while the frame
    // is being drawn.
    Render_Part().Draw_Scene_Objects_Hook = [&] { events.push_back(scene.Box_Changed ? "objects, box changed" : "objects"); };
    Render_Part().Swap_Buffers_Hook = [&] { events.push_back("swap"); };
    // Set_Box_Limits raised Box_Changed. The first frame must show it to the objects and lower it
    // only after the hook has run; lowered sooner, whatever the objects derive from the box would
    // go stale. The second frame then records plain "objects".
    Render_Frame();
    Render_Frame();
    scene.Cell_Changed = true;
    scene.Group_Changed = true;
    Render_Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"objects, box changed", "swap", "objects", "swap", "objects", "swap"}));
    EXPECT_FALSE(scene.Box_Changed);
    EXPECT_FALSE(scene.Cell_Changed);
    EXPECT_FALSE(scene.Group_Changed);
    // Without the hooks a frame still draws and lowers the flags.
    Render_Part().Draw_Scene_Objects_Hook = nullptr;
    Render_Part().Swap_Buffers_Hook = nullptr;
    scene.Box_Changed = true;
    Render_Frame();
    EXPECT_FALSE(scene.Box_Changed);
}

// The trackball and pan need no context but share the suite's start-up.
TEST_F(Structure3dFrame, TrackballPointLiesOnTheFrontOfTheUnitSphereOrItsRim) {
    struct Case {
        int x, y;
        Vec3f point;
    };
    const float r = static_cast<float>(std::sqrt(0.5));
    // Pixels map to -1..1 with y turned up: x = 75 gives (2 * 75 - 100) / 100 = 0.5 and z = sqrt(1
    // - 0.25). A point outside the unit circle is pulled back to the rim with z = 0: the corner
    // (100, 0) maps to (1, 1) and becomes (r, r, 0), and x = -5 maps to -1.1 and becomes -1.
    const std::vector<Case> cases{
        {50, 50, {0.0f, 0.0f, 1.0f}},
        {-5, 50, {-1.0f, 0.0f, 0.0f}},
        {105, 50, {1.0f, 0.0f, 0.0f}},
        {50, -5, {0.0f, 1.0f, 0.0f}},
        {50, 130, {0.0f, -1.0f, 0.0f}},
        {100, 0, {r, r, 0.0f}},
        {75, 50, {0.5f, 0.0f, static_cast<float>(std::sqrt(0.75))}},
        {50, 25, {0.0f, 0.5f, static_cast<float>(std::sqrt(0.75))}},
    };
    for (const Case& c : cases) {
        const Vec3f p = Trackball_Point(c.x, c.y, 100, 100);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.point[i], 1e-6f) << c.x << "," << c.y << " [" << i << "]";
    }
}

TEST_F(Structure3dFrame, TrackballDragTurnsAboutThePerpendicularAxisByTheChord) {
    struct Case {
        std::string what;
        int x0, y0, x1, y1;
    };
    const std::vector<Case> cases{
        {"right across the centre", 30, 50, 70, 50},
        {"up across the centre", 50, 70, 50, 30},
        {"diagonal", 20, 80, 60, 40},
        {"short step", 50, 50, 52, 50},
    };
    const int w = 100, h = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The points from the sphere's formula, the angle from the chord, the axis normal to both.
        const auto point = [&](int x, int y) {
            // This formula holds only inside the unit circle; outside it the root would be of a
            // negative number. The cases stay inside: (20, 80) gives (-0.6, -0.6), whose squares
            // sum to 0.72.
            const double px = (2.0 * x - w) / w, py = (h - 2.0 * y) / h;
            return std::array<double, 3>{px, py, std::sqrt(1.0 - px * px - py * py)};
        };
        const auto a = point(c.x0, c.y0), b = point(c.x1, c.y1);
        const double chord = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        // The cross product of start and end, in this order, makes a positive angle carry the
        // start towards the end. Swapping the factors would reverse the turn.
        std::array<double, 3> axis{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = std::hypot(axis[0], axis[1], axis[2]);
        for (double& v : axis) v /= length;
        // The turn is 112.5 degrees per unit of chord, and Pi / 360 converts to radians and halves
        // in one step, as a quaternion needs the half angle. From x = 30 to 70 the chord is 0.8,
        // so the turn is 90 degrees.
        const double half = 112.5 * chord * Pi / 360.0;
        const Quaternion q = Trackball_Rotation(Trackball_Point(c.x0, c.y0, w, h), Trackball_Point(c.x1, c.y1, w, h));
        EXPECT_NEAR(q[0], std::cos(half), 1e-5);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i + 1], axis[i] * std::sin(half), 1e-5) << i;
    }
    // A chord of 0.8 to the right turns the front of the structure 90 degrees onto +x.
    const Quaternion q = Trackball_Rotation(Trackball_Point(30, 50, w, h), Trackball_Point(70, 50, w, h));
    const Vec3f front = Quaternion_Rotate_Vector(q, {0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(front[0], 1.0f, 1e-5f);
    EXPECT_NEAR(front[2], 0.0f, 1e-5f);
}

TEST_F(Structure3dFrame, TrackballWithoutAPlaneGivesAFiniteTurn) {
    const Vec3f p = Trackball_Point(40, 40, 100, 100);
    // Equal points give a chord of 0 and a zero cross product, which cannot be normalised. The
    // result must be exactly No_Rotation, so the comparison has no tolerance.
    EXPECT_EQ(Trackball_Rotation(p, p), No_Rotation);
    // Opposite rim points: no plane through them and the centre, yet a unit quaternion about an
    // axis normal to the start, by the chord's angle (2 x 112.5 degrees).
    const Vec3f left = Trackball_Point(-10, 50, 100, 100), right = Trackball_Point(110, 50, 100, 100);
    // The cross product of (-1, 0, 0) and (1, 0, 0) is zero although the chord is 2, so the axis
    // has to be chosen another way. Many axes would do, which is why the checks cover the length,
    // the angle and the right angle to the start, not the axis itself.
    const Quaternion q = Trackball_Rotation(left, right);
    float norm = 0.0f;
    for (const float v : q) {
        ASSERT_TRUE(std::isfinite(v));
        norm += v * v;
    }
    EXPECT_NEAR(norm, 1.0f, 1e-5f);
    EXPECT_NEAR(q[0], std::cos(225.0 * Pi / 360.0), 1e-5);
    EXPECT_NEAR(q[1] * left[0] + q[2] * left[1] + q[3] * left[2], 0.0f, 1e-6f);
}

TEST_F(Structure3dFrame, PanAddsThePointerMotionWithYTurnedUp) {
    Render_State& render = Render_Part();
    render.View_Offset = {0, 0};
    // Pointer y counts downwards, so going from 10 to 4 is a move up and adds +6.
    Pan_View(10, 10, 15, 4);  // right 5, up 6 on the screen
    EXPECT_EQ(render.View_Offset, (std::array<int, 2>{5, 6}));
    // Offsets add up from call to call: 5 + (100 - 200) = -95 and 6 + (100 - 300) = -194. Nothing
    // limits them to the window size.
    Pan_View(200, 100, 100, 300);
    EXPECT_EQ(render.View_Offset, (std::array<int, 2>{-95, -194}));
}

}  // namespace
