// The primitive display lists. Their geometry, drawn directly, is read back through OpenGL's
// feedback mode: where each primitive lies, how wide it is and how many distinct corners a
// tessellation of n slices gives it (against the count a sphere, cylinder or arrow of n slices
// has). Each compiled list is then drawn flat into a framebuffer object and its silhouette
// compared pixel for pixel with that of the geometry expected after every quality or
// proportion change: equal to the expected one, different from the one before. (The lists are
// not read back through feedback itself: Mesa's replay of compiled quad strips in feedback
// mode crashes.)
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/render/render_state.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"

namespace {

using namespace Scenexa;

using Draw = std::function<void()>;

// ---- Geometry through feedback ------------------------------------------------------------

constexpr float Half_Range = 2.0f;  // the feedback volume: -2..2 on every axis
constexpr int Feedback_Viewport = 1000;

// The corners of the triangles drawn, told apart within 1e-5, with the extent along x and the
// largest distance from the x axis.
struct Shape {
    std::vector<Vec3f> vertices;
    float xmin = 1e9f, xmax = -1e9f;
    float radius = 0.0f;
    float x_at_radius = 0.0f;  // where along x that distance is first reached
};

float Axis_Distance(const Vec3f& v) { return std::sqrt(v[1] * v[1] + v[2] * v[2]); }

void Add_Vertex(Shape& shape, const Vec3f& v) {
    shape.xmin = std::min(shape.xmin, v[0]);
    shape.xmax = std::max(shape.xmax, v[0]);
    const float r = Axis_Distance(v);
    if (r > shape.radius + 1e-5f) {
        shape.radius = r;
        shape.x_at_radius = v[0];
    }
    for (const Vec3f& w : shape.vertices)
        if (std::fabs(w[0] - v[0]) < 1e-5f && std::fabs(w[1] - v[1]) < 1e-5f && std::fabs(w[2] - v[2]) < 1e-5f)
            return;
    shape.vertices.push_back(v);
}

Shape Drawn_Shape(const Draw& draw) {
    glViewport(0, 0, Feedback_Viewport, Feedback_Viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-Half_Range, Half_Range, -Half_Range, Half_Range, -Half_Range, Half_Range);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 17);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer too small";
    const float scale = 2.0f * Half_Range / Feedback_Viewport;
    Shape shape;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const auto n = static_cast<GLint>(buffer[i++]);
            for (GLint k = 0; k < n; ++k, i += 3) {
                const GLfloat* w = &buffer[i];
                // Window depth 0 is the near side, z = +2.
                Add_Vertex(shape, {w[0] * scale - Half_Range, w[1] * scale - Half_Range,
                                   Half_Range - 2.0f * Half_Range * w[2]});
            }
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 6;
        } else if (token == GL_POINT_TOKEN) {
            i += 3;
        } else {
            i += 1;
        }
    }
    return shape;
}

// Distinct corners of the GLU shapes with s slices, one stack and disks of one loop.
int Sphere_Vertices(int s) { return s * (s - 1) + 2; }  // s stacks: s - 1 rings and two poles
int Cylinder_Vertices(int s) { return 2 * s + 2; }     // two rings and the two caps' centres
int Arrow_Vertices(int s) { return 4 * s + 2; }        // two shaft rings, head and tip rings, two centres
int Axis_Arrow_Vertices() { return Arrow_Vertices(15) + 15; }  // its base cap is narrower than the shaft

// ---- Lists through their silhouettes ------------------------------------------------------

constexpr int Picture_Size = 200;

// How a primitive is looked at: the half width of the square shown, and whether along its own
// axis (x turned towards the viewer: sphere from its pole, cylinder and arrow end on).
struct View {
    double half_width;
    bool end_on;
};

constexpr View Sphere_From_Pole{0.32, false};
constexpr View Cylinder_End_On{0.055, true};
constexpr View Arrow_End_On{0.3, true};
constexpr View Arrow_From_Side{0.6, false};

using Mask = std::vector<unsigned char>;

Mask Silhouette(const Draw& draw, const View& view) {
    static std::unique_ptr<QOpenGLFramebufferObject> target;
    if (!target) target = std::make_unique<QOpenGLFramebufferObject>(Picture_Size, Picture_Size);
    target->bind();
    glViewport(0, 0, Picture_Size, Picture_Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-view.half_width, view.half_width, -view.half_width, view.half_width, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (view.end_on) glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(Picture_Size) * Picture_Size * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Picture_Size, Picture_Size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    target->release();
    Mask mask(static_cast<std::size_t>(Picture_Size) * Picture_Size);
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = rgba[4 * i] > 127 ? 1 : 0;
    return mask;
}

int Differing_Pixels(const Mask& a, const Mask& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

Draw Call(const Display_List& list) {
    return [&list] { glCallList(list); };
}

void Restore_Defaults() {
    Render_State& render = Render_Part();
    render.Saved_Sphere_Slices = render.Saved_Cylinder_Slices = render.Saved_Arrow_Slices = 20;
    render.Saved_Cylinder_Stacks = render.Saved_Arrow_Stacks = 1;
    render.Arrow_Offset = -0.5f;
    render.Shaft_Length = 0.7;
    render.Shaft_Radius = 0.07;
    render.Head_Radius = 0.27;
    Restore_Full_Quality();
}

class Structure3dPrimitives : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        Restore_Defaults();
        Build_Axis_Arrow_List();
    }
    void TearDown() override {
        if (context->Ready()) Restore_Defaults();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
};

TEST_F(Structure3dPrimitives, GeometryLiesAlongXWithItsLengthWidthAndSlices) {
    struct Case {
        std::string what;
        float offset;
        Draw draw;
        float xmin, xmax, radius;
        int vertices;
    };
    const std::vector<Case> cases{
        {"cylinder, 20 slices", -0.5f, [] { Draw_Bond_Cylinder_Primitive(20, 1); }, 0.0f, 1.0f, 0.05f,
         Cylinder_Vertices(20)},
        {"cylinder as a strip", -0.5f, [] { Draw_Bond_Cylinder_Primitive(2, 1); }, 0.0f, 1.0f, 0.05f,
         Cylinder_Vertices(2)},
        {"moment arrow centred", -0.5f, [] { Draw_Moment_Arrow_Primitive(20, 1); }, -0.5f, 0.5f, 0.27f,
         Arrow_Vertices(20)},
        {"moment arrow from the atom", 0.0f, [] { Draw_Moment_Arrow_Primitive(6, 1); }, 0.0f, 1.0f, 0.27f,
         Arrow_Vertices(6)},
        {"axis arrow", 0.0f, [] { Draw_Axis_Arrow_Primitive(); }, -0.5f, 0.5f, 0.27f, Axis_Arrow_Vertices()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Render_Part().Arrow_Offset = c.offset;
        const Shape shape = Drawn_Shape(c.draw);
        EXPECT_NEAR(shape.xmin, c.xmin, 1e-4f);
        EXPECT_NEAR(shape.xmax, c.xmax, 1e-4f);
        EXPECT_NEAR(shape.radius, c.radius, 1e-4f);
        EXPECT_EQ(static_cast<int>(shape.vertices.size()), c.vertices);
    }
    // The sphere: every corner 0.3 from the centre, poles on z.
    for (const int slices : {6, 20, 60}) {
        SCOPED_TRACE("sphere of " + std::to_string(slices) + " slices");
        const Shape sphere = Drawn_Shape([slices] { Draw_Atom_Sphere_Primitive(slices); });
        EXPECT_EQ(static_cast<int>(sphere.vertices.size()), Sphere_Vertices(slices));
        float top = -1.0f, bottom = 1.0f;
        for (const Vec3f& v : sphere.vertices) {
            EXPECT_NEAR(Vector_Length_Real(v), 0.3f, 1e-4f);
            top = std::max(top, v[2]);
            bottom = std::min(bottom, v[2]);
        }
        EXPECT_NEAR(top, 0.3f, 1e-4f);
        EXPECT_NEAR(bottom, -0.3f, 1e-4f);
    }
    // Both arrows put the head's base where the shaft ends: 0.7 of the way for the axis arrow.
    EXPECT_NEAR(Drawn_Shape([] { Draw_Axis_Arrow_Primitive(); }).x_at_radius, 0.2f, 1e-4f);
    Render_Part().Arrow_Offset = 0.0f;
    EXPECT_NEAR(Drawn_Shape([] { Draw_Moment_Arrow_Primitive(20, 1); }).x_at_radius, 0.7f, 1e-4f);
}

TEST_F(Structure3dPrimitives, ListsAreBuiltOnceNamedAndHoldTheirGeometry) {
    Render_State& render = Render_Part();
    struct Case {
        std::string what;
        Display_List* list;
        Draw build, expected;
        View view;
    };
    const std::vector<Case> cases{
        {"sphere", &render.Atom_Sphere_List, Build_Atom_Sphere_List, [] { Draw_Atom_Sphere_Primitive(20); }, Sphere_From_Pole},
        {"cylinder", &render.Bond_Cylinder_List, Build_Bond_Cylinder_List, [] { Draw_Bond_Cylinder_Primitive(20, 1); },
         Cylinder_End_On},
        {"moment arrow", &render.Moment_Arrow_List, Build_Moment_Arrow_List, [] { Draw_Moment_Arrow_Primitive(20, 1); },
         Arrow_From_Side},
        {"axis arrow", &render.Axis_Arrow_List, Build_Axis_Arrow_List, [] { Draw_Axis_Arrow_Primitive(); }, Arrow_From_Side},
    };
    std::vector<Display_List> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        const Display_List first = *c.list;
        ASSERT_NE(first, 0u);
        EXPECT_TRUE(glIsList(first));
        c.build();
        EXPECT_EQ(*c.list, first) << "a rebuild reuses the list's name";
        const Mask drawn = Silhouette(Call(*c.list), c.view);
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), 1), 100);
        EXPECT_EQ(Differing_Pixels(drawn, Silhouette(c.expected, c.view)), 0);
        names.push_back(first);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "four different lists";

    // The moment arrow's list follows the offset of the read when it is rebuilt.
    render.Arrow_Offset = 0.0f;
    const Mask centred = Silhouette(Call(render.Moment_Arrow_List), Arrow_From_Side);
    Build_Moment_Arrow_List();
    const Mask from_atom = Silhouette(Call(render.Moment_Arrow_List), Arrow_From_Side);
    EXPECT_GT(Differing_Pixels(centred, from_atom), 100);
    EXPECT_EQ(Differing_Pixels(from_atom, Silhouette([] { Draw_Moment_Arrow_Primitive(20, 1); }, Arrow_From_Side)), 0);
}

TEST_F(Structure3dPrimitives, QualityChangesRebuildTheListsAtTheirSliceCounts) {
    Render_State& render = Render_Part();
    struct Case {
        std::string what;
        Draw steps;
        int sphere, cylinder, arrow;
        bool full;
    };
    const std::vector<Case> cases{
        {"5 is too coarse", [] { Set_Graphic_Quality(5); }, 20, 20, 20, true},
        {"61 is too fine", [] { Set_Graphic_Quality(61); }, 20, 20, 20, true},
        {"6, the coarsest", [] { Set_Graphic_Quality(6); }, 6, 6, 6, true},
        {"60, the finest", [] { Set_Graphic_Quality(60); }, 60, 60, 60, true},
        {"dragging", [] { Set_Fast_Quality(); }, 6, 2, 6, false},
        {"dragging ends", [] { Set_Fast_Quality(); Restore_Full_Quality(); }, 20, 20, 20, true},
        {"chosen quality back after a drag",
         [] { Set_Graphic_Quality(12); Set_Fast_Quality(); Set_Fast_Quality(); Restore_Full_Quality(); }, 12, 12, 12,
         true},
        {"quality chosen while dragging ends the drag's detail",
         [] { Set_Fast_Quality(); Set_Graphic_Quality(30); }, 30, 30, 30, true},
        {"a bad quality while dragging keeps the drag's detail",
         [] { Set_Fast_Quality(); Set_Graphic_Quality(70); }, 6, 2, 6, false},
    };
    const Mask sphere_20 = Silhouette([] { Draw_Atom_Sphere_Primitive(20); }, Sphere_From_Pole);
    const Mask cylinder_20 = Silhouette([] { Draw_Bond_Cylinder_Primitive(20, 1); }, Cylinder_End_On);
    const Mask arrow_20 = Silhouette([] { Draw_Moment_Arrow_Primitive(20, 1); }, Arrow_End_On);
    const Mask axis_15 = Silhouette([] { Draw_Axis_Arrow_Primitive(); }, Arrow_End_On);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore_Defaults();
        c.steps();
        EXPECT_EQ(render.Full_Quality, c.full);
        EXPECT_EQ(render.Sphere_Slices, c.sphere);
        EXPECT_EQ(render.Cylinder_Slices, c.cylinder);
        EXPECT_EQ(render.Arrow_Slices, c.arrow);
        EXPECT_EQ(render.Cylinder_Stacks, 1);
        EXPECT_EQ(render.Arrow_Stacks, 1);
        struct Check {
            std::string list;
            const Display_List& name;
            Draw expected;
            View view;
            const Mask& before;
            bool changed;
        };
        const int s = c.sphere, y = c.cylinder, a = c.arrow;
        const std::vector<Check> checks{
            {"sphere", render.Atom_Sphere_List, [s] { Draw_Atom_Sphere_Primitive(s); }, Sphere_From_Pole, sphere_20, s != 20},
            {"cylinder", render.Bond_Cylinder_List, [y] { Draw_Bond_Cylinder_Primitive(y, 1); }, Cylinder_End_On,
             cylinder_20, y != 20},
            {"moment arrow", render.Moment_Arrow_List, [a] { Draw_Moment_Arrow_Primitive(a, 1); }, Arrow_End_On, arrow_20,
             a != 20},
            // The axis arrow never follows the quality.
            {"axis arrow", render.Axis_Arrow_List, [] { Draw_Axis_Arrow_Primitive(); }, Arrow_End_On, axis_15, false},
        };
        for (const Check& check : checks) {
            SCOPED_TRACE(check.list);
            const Mask drawn = Silhouette(Call(check.name), check.view);
            EXPECT_EQ(Differing_Pixels(drawn, Silhouette(check.expected, check.view)), 0);
            if (check.changed) {
                EXPECT_GT(Differing_Pixels(drawn, check.before), 20);
            } else {
                EXPECT_EQ(Differing_Pixels(drawn, check.before), 0);
            }
        }
    }
}

TEST_F(Structure3dPrimitives, FastModeKeepsTheSavedTessellation) {
    Render_State& render = Render_Part();
    Set_Graphic_Quality(33);
    Set_Fast_Quality();
    EXPECT_EQ(render.Saved_Sphere_Slices, 33);
    EXPECT_EQ(render.Saved_Cylinder_Slices, 33);
    EXPECT_EQ(render.Saved_Arrow_Slices, 33);
    Restore_Full_Quality();
    EXPECT_EQ(render.Sphere_Slices, 33);
    EXPECT_EQ(render.Cylinder_Slices, 33);
    EXPECT_EQ(render.Arrow_Slices, 33);
    EXPECT_TRUE(render.Full_Quality);
}

TEST_F(Structure3dPrimitives, MomentArrowProportionsFollowTheTrackBarsWithinTheirLimits) {
    Render_State& render = Render_Part();
    struct Case {
        std::string what;
        Draw steps;
        double shaft_radius, head_radius, shaft_length;
    };
    // The track bars' integers are divided in single precision.
    const auto hundredth = [](int n) { return static_cast<double>(static_cast<float>(n) / 100.0f); };
    const std::vector<Case> cases{
        {"shaft radius below 5", [] { Set_Moment_Shaft_Radius(4); }, 0.07, 0.27, 0.7},
        {"shaft radius 10", [] { Set_Moment_Shaft_Radius(10); }, hundredth(10), 0.27, 0.7},
        {"a shaft wider than the head is taken", [] { Set_Moment_Shaft_Radius(40); }, hundredth(40), 0.27, 0.7},
        {"head narrower than the shaft refused", [] { Set_Moment_Shaft_Radius(30); Set_Moment_Head_Radius(27); },
         hundredth(30), 0.27, 0.7},
        {"head as wide as the shaft", [] { Set_Moment_Head_Radius(7); }, 0.07, hundredth(7), 0.7},
        {"head below the shaft", [] { Set_Moment_Head_Radius(6); }, 0.07, 0.27, 0.7},
        {"head radius below 5", [] { Set_Moment_Shaft_Radius(5); Set_Moment_Head_Radius(4); }, hundredth(5), 0.27,
         0.7},
        {"head takes 95 per cent", [] { Set_Moment_Head_Length(95); }, 0.07, 0.27, hundredth(5)},
        {"head takes 5 per cent", [] { Set_Moment_Head_Length(5); }, 0.07, 0.27, hundredth(95)},
        {"head length 96", [] { Set_Moment_Head_Length(96); }, 0.07, 0.27, 0.7},
        {"head length 4", [] { Set_Moment_Head_Length(4); }, 0.07, 0.27, 0.7},
        {"head length 40", [] { Set_Moment_Head_Length(40); }, 0.07, 0.27, hundredth(60)},
    };
    const Mask standard = Silhouette(Call(render.Moment_Arrow_List), Arrow_From_Side);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore_Defaults();
        c.steps();
        EXPECT_DOUBLE_EQ(render.Shaft_Radius, c.shaft_radius);
        EXPECT_DOUBLE_EQ(render.Head_Radius, c.head_radius);
        EXPECT_DOUBLE_EQ(render.Shaft_Length, c.shaft_length);
        // The arrow of these proportions: widest at the head's base (or along a wider shaft),
        // the shaft's ring at the start, the tip at the end.
        const Shape arrow = Drawn_Shape([] { Draw_Moment_Arrow_Primitive(20, 1); });
        EXPECT_NEAR(arrow.radius, std::max(c.shaft_radius, c.head_radius), 1e-4);
        if (c.head_radius > c.shaft_radius + 1e-4) {
            EXPECT_NEAR(arrow.x_at_radius, -0.5 + c.shaft_length, 1e-4);
        }
        float start_ring = 0.0f;
        for (const Vec3f& v : arrow.vertices)
            if (std::fabs(v[0] + 0.5f) < 1e-5f) start_ring = std::max(start_ring, Axis_Distance(v));
        EXPECT_NEAR(start_ring, c.shaft_radius, 1e-4);
        EXPECT_NEAR(arrow.xmax, 0.5f, 1e-4f);
        // and the list was rebuilt to it exactly when a value changed.
        const Mask drawn = Silhouette(Call(render.Moment_Arrow_List), Arrow_From_Side);
        EXPECT_EQ(Differing_Pixels(drawn, Silhouette([] { Draw_Moment_Arrow_Primitive(20, 1); }, Arrow_From_Side)), 0);
        const bool changed = c.shaft_radius != 0.07 || c.head_radius != 0.27 || c.shaft_length != 0.7;
        EXPECT_EQ(Differing_Pixels(drawn, standard) > 0, changed);
    }
}

}  // namespace
