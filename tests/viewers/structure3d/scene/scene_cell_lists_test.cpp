// What the cell and axes lists draw, read back through OpenGL's feedback mode under an
// orthographic projection whose window coordinates map back to the scene's Cartesian frame:
// the twelve cell edges against corners computed here, the number of cells in multiple-cell
// mode, and the three arrows with their letters in a monoclinic cell.
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"

namespace {

using namespace Scenexa;

constexpr double Pi = 3.14159265358979323846;
constexpr float Half_Range = 10.0f;  // the projection shows -10..10 on every axis
constexpr int Viewport = 200;

// Primitives in the order they were drawn, already converted to scene coordinates. Polygons are
// skipped by Feedback and leave no trace here.
struct Drawn {
    std::vector<std::array<Vec3f, 2>> lines;
    std::vector<Vec3f> points;
};

// Undoes the projection and viewport set in Feedback. Window x = 100 gives 100 * 0.1 - 10 = 0.
// Depth runs from 0 at the near plane to 1 at the far plane, and the viewer looks down -z, so
// depth 0 becomes z = 10 and depth 1 becomes z = -10; hence the minus sign.
Vec3f Scene_Point(const GLfloat* w) {
    const float scale = 2.0f * Half_Range / Viewport;
    return {w[0] * scale - Half_Range, w[1] * scale - Half_Range, -(2.0f * w[2] - 1.0f) * Half_Range};
}

// Runs draw with OpenGL in feedback mode, where primitives are written to a buffer instead of the
// framebuffer, then parses that buffer. The modelview matrix is the identity, so window
// coordinates depend on the scene's own transformations alone. Geometry outside -10..10 is clipped
// before it is recorded, so test cells must fit in that range.
template <class Draw>
Drawn Feedback(Draw draw) {
    glViewport(0, 0, Viewport, Viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-Half_Range, Half_Range, -Half_Range, Half_Range, -Half_Range, Half_Range);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 16);
    // The buffer must be named before feedback mode is entered, or OpenGL refuses the switch.
    // GL_3D records x, y and z per vertex, so a line takes seven values: its token and two
    // vertices.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written. If the buffer had overflowed the
    // result would be negative, and the loop below would read nothing.
    const GLint used = glRenderMode(GL_RENDER);
    Drawn drawn;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            drawn.lines.push_back({Scene_Point(&buffer[i]), Scene_Point(&buffer[i + 3])});
            i += 6;
        } else if (token == GL_POINT_TOKEN) {
            drawn.points.push_back(Scene_Point(&buffer[i]));
            i += 3;
        } else if (token == GL_POLYGON_TOKEN) {
            // A polygon token is followed by its vertex count and then the vertices. A triangle
            // skips 1 + 3 * 3 = 10 values.
            i += 1 + 3 * static_cast<GLint>(buffer[i]);
        } else {
            i += 1;  // pass-through and bitmap tokens carry one value
        }
    }
    return drawn;
}

// Compares component by component. The default tolerance is a fifth of a pixel at this scale,
// which leaves room for rounding in the window coordinates.
bool Near(const Vec3f& p, const Vec3f& q, float tolerance = 0.02f) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i] - q[i]) > tolerance) return false;
    return true;
}

// One OpenGL context serves the whole suite, and the scene from Scene_Part also outlives a single
// test. SetUp and TearDown therefore put back the hooks, box and flags that a test may have
// changed.
class Structure3dSceneCellLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        // Without a usable context the test body is skipped, but TearDown still runs; that is one
        // reason why it checks that the cell and axes exist before it touches them.
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        Scene_Part().Scene_Box.reset();
        Scene_Part().Axis_Arrow_List_Hook = nullptr;
        Scene_Part().Axis_Letter_Hook = nullptr;
    }
    void TearDown() override {
        Scene_Part().Axis_Arrow_List_Hook = nullptr;
        Scene_Part().Axis_Letter_Hook = nullptr;
        if (Scene_Part().Scene_Cell) Scene_Part().Scene_Cell->hidden = Scene_Part().Scene_Cell->multiple = false;
        if (Scene_Part().Scene_Axes) Scene_Part().Scene_Axes->hidden = false;
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
};

TEST_F(Structure3dSceneCellLists, HexagonalCellHasTwelveEdgesBetweenItsCorners) {
    Scene_State& scene = Scene_Part();
    Set_Scene_Cell({3.0f, 3.0f, 5.0f}, {90.0f, 90.0f, 120.0f});
    ASSERT_NE(scene.Scene_Cell->cell_list, 0u);
    EXPECT_EQ(glIsList(scene.Scene_Cell->cell_list), GL_TRUE);
    // Cell vectors in Cartesian form: B is 3 * (cos 120, sin 120) = (-1.5, 2.598076).
    const Vec3f A{3.0f, 0.0f, 0.0f}, B{-1.5f, 2.598076f, 0.0f}, C{0.0f, 0.0f, 5.0f};
    auto sum = [](std::initializer_list<Vec3f> vs) {
        Vec3f r{};
        for (const Vec3f& v : vs)
            for (int i = 0; i < 3; ++i) r[i] += v[i];
        return r;
    };
    const Vec3f O{}, AB = sum({A, B}), AC = sum({A, C}), BC = sum({B, C}), ABC = sum({A, B, C});
    const std::vector<std::array<Vec3f, 2>> edges{{O, A},   {O, B},   {O, C},    {A, AB},
                                                  {A, AC},  {B, AB},  {B, BC},   {C, AC},
                                                  {C, BC},  {AB, ABC}, {AC, ABC}, {BC, ABC}};
    const Drawn drawn = Feedback(Draw_Cell);
    ASSERT_EQ(drawn.lines.size(), 12u);
    for (const auto& edge : edges) {
        bool found = false;
        // An edge may be drawn from either end and in any position of the list. With exactly
        // twelve lines and twelve distinct edges all found, no edge is missing or drawn twice.
        for (const auto& line : drawn.lines)
            found = found || (Near(line[0], edge[0]) && Near(line[1], edge[1])) ||
                    (Near(line[0], edge[1]) && Near(line[1], edge[0]));
        EXPECT_TRUE(found) << edge[1][0] << " " << edge[1][1] << " " << edge[1][2];
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A second cell recompiles the same list.
    const Display_List list = scene.Scene_Cell->cell_list;
    Set_Scene_Cell({1.0f, 1.0f, 1.0f}, {90.0f, 90.0f, 90.0f});
    EXPECT_EQ(scene.Scene_Cell->cell_list, list);
    const Drawn cube = Feedback(Draw_Cell);
    ASSERT_EQ(cube.lines.size(), 12u);
    // Each end of a unit cube's edges has coordinates 0 or 1, so a leftover hexagonal corner would
    // show up here.
    for (const auto& line : cube.lines)
        for (const Vec3f& end : line)
            for (const float x : end) EXPECT_TRUE(std::fabs(x) < 0.02f || std::fabs(x - 1.0f) < 0.02f);

    scene.Scene_Cell->hidden = true;
    EXPECT_TRUE(Feedback(Draw_Cell).lines.empty());
}

TEST_F(Structure3dSceneCellLists, MultipleCellsOnePerLatticeTranslationInTheBox) {
    Set_Scene_Cell({1.0f, 1.0f, 1.0f}, {90.0f, 90.0f, 90.0f});
    // From here on the box alone changes between cases. Draw_Cell has to follow the new limits
    // without another call of Set_Scene_Cell.
    Scene_Part().Scene_Cell->multiple = true;
    struct Case {
        const char* what;
        std::array<float, 6> box;  // xmin, xmax, ymin, ymax, zmin, zmax
        std::size_t cells;
    } cases[] = {
        {"default box", {-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}, 1},
        {"two by two by one", {0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 1.0f}, 4},
        {"trunc(-0.5) is 0", {-0.5f, 2.5f, -0.5f, 2.5f, -0.5f, 2.5f}, 8},
        {"negative cells", {-2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f}, 2},
        {"empty range", {0.0f, 2.0f, 0.0f, 0.9f, 0.0f, 2.0f}, 0},
        {"minimum above maximum", {2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& b = c.box;
        Set_Box_Limits(b[0], b[1], b[2], b[3], b[4], b[5]);
        const Drawn drawn = Feedback(Draw_Cell);
        // Neighbouring cells draw their shared edges separately: four cells give 48 lines.
        EXPECT_EQ(drawn.lines.size(), 12u * c.cells);
    }
    // The i, j, k translations place the cells: with 0..2 x 0..2 x 0..1 the far corner is (2, 2, 1).
    Set_Box_Limits(0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 1.0f);
    bool far_corner = false;
    for (const auto& line : Feedback(Draw_Cell).lines)
        far_corner = far_corner || Near(line[0], {2, 2, 1}) || Near(line[1], {2, 2, 1});
    EXPECT_TRUE(far_corner);
}

TEST_F(Structure3dSceneCellLists, MonoclinicAxesPointAlongTheCellAxes) {
    Scene_State& scene = Scene_Part();
    // Test arrow: a line along x from -0.5 to 0.5, as the primitive runs; letters: one point.
    const GLuint arrow = glGenLists(1);
    glNewList(arrow, GL_COMPILE);
    glBegin(GL_LINES);
    glVertex3f(-0.5f, 0.0f, 0.0f);
    glVertex3f(0.5f, 0.0f, 0.0f);
    glEnd();
    glEndList();
    std::string letters;
    // Both hooks must be in place before Set_Scene_Cell, which builds the axes list. The letter
    // hook refers to the local string, so it must not be called once the test has ended; TearDown
    // removes it.
    Scene_Part().Axis_Arrow_List_Hook = [arrow] { return arrow; };
    Scene_Part().Axis_Letter_Hook = [&letters](char letter) {
        letters += letter;
        glBegin(GL_POINTS);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glEnd();
    };
    const double a = 4.0, b = 5.0, c = 6.0, beta = 100.0;
    Set_Scene_Cell({4.0f, 5.0f, 6.0f}, {90.0f, 100.0f, 90.0f});
    // The letters are requested while the list is built, in the order a, b, c, before anything is
    // drawn.
    EXPECT_EQ(letters, "abc");
    ASSERT_NE(scene.Scene_Axes->axes_list, 0u);
    EXPECT_NEAR(scene.Scene_Axes->length, 2.0f, 0.0f);

    // Origin at fractional (-0.3, -0.3, -0.3): c lies in the x-z plane at beta from a.
    const double cb = std::cos(beta * Pi / 180), sb = std::sin(beta * Pi / 180);
    // With cos 100 = -0.1736 and sin 100 = 0.9848 this is about (-0.887, -1.5, -1.773).
    const Vec3f origin{float(-0.3 * (a + c * cb)), float(-0.3 * b), float(-0.3 * c * sb)};
    const std::array<Vec3f, 3> directions{{{1, 0, 0}, {0, 1, 0}, {float(cb), 0, float(sb)}}};
    const Drawn drawn = Feedback(Draw_Axes);
    ASSERT_EQ(drawn.lines.size(), 3u);
    ASSERT_EQ(drawn.points.size(), 3u);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        Vec3f tip{};
        for (int i = 0; i < 3; ++i) tip[i] = origin[i] + 2.0f * directions[axis][i];
        const auto& line = drawn.lines[axis];
        // Unlike the cell edges, the direction counts here: the arrow's -0.5 end must land on the
        // origin and its 0.5 end on the tip, where the letter goes too.
        EXPECT_TRUE(Near(line[0], origin)) << line[0][0] << " " << line[0][1] << " " << line[0][2];
        EXPECT_TRUE(Near(line[1], tip)) << line[1][0] << " " << line[1][1] << " " << line[1][2];
        EXPECT_TRUE(Near(drawn.points[axis], tip));
    }
    // The c arrow makes 100 degrees with a.
    const auto& c_line = drawn.lines[2];
    // The y component is left out because c lies in the x-z plane. For a length of 2, dx is about
    // -0.347 and dz about 1.970, which atan2 turns into 100 degrees.
    const double dx = c_line[1][0] - c_line[0][0], dz = c_line[1][2] - c_line[0][2];
    EXPECT_NEAR(std::atan2(dz, dx) * 180 / Pi, 100.0, 0.5);

    scene.Scene_Axes->hidden = true;
    const Drawn hidden = Feedback(Draw_Axes);
    EXPECT_TRUE(hidden.lines.empty());
    EXPECT_TRUE(hidden.points.empty());
    glDeleteLists(arrow, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
