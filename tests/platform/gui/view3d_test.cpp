// The 3D mesh (counts, closure, orientation and normals of the solids, facet and matrix rules)
// and what its off-screen export and its view window show under a private Xvfb display.
#include "platform/gui/view3d.hpp"
#include "platform/gui/view3d_qt.hpp"

#include "tests/support/files.hpp"
#include "tests/support/system_leaks.hpp"
#include "tests/support/xvfb_display.hpp"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

using Gui::Mesh;
using Gui::Mesh_Object;
using Gui::Vec3;

// Builds small meshes and checks them in two ways: as numbers (facet counts, normals, enclosed
// volume, matrices, bounds) and as pixels of a PNG read back from disk. The mesh tests need no
// display. The picture tests share one X display and one QApplication, made before the first of
// them runs, and most export through Render, whose caller must look at skipped before trusting the
// image. Expected pixel positions are worked out from the camera's geometry rather than from
// stored pictures. The last test sends made-up mouse and wheel events straight to the view's
// widget and reads back the camera or the messages.
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// Volume enclosed by the facets (divergence theorem over a fan of each facet): equals the solid's
// volume only when the surface is closed and every facet faces outwards.
double Enclosed_Volume(const Mesh_Object& object)
{
    // Sums six times the signed volume; the common factor is divided out once at the end.
    double six_volume = 0.0;
    for (const Gui::Facet& facet : object.facets)
        for (int k = 1; k + 1 < facet.count; ++k) {
            // A triangle runs only k = 1; a quad runs k = 1 and 2, giving the triangles 0-1-2 and
            // 0-2-3 that share corner 0.
            const Vec3& a = object.vertices[facet.corner[0]];
            const Vec3& b = object.vertices[facet.corner[k]];
            const Vec3& c = object.vertices[facet.corner[k + 1]];
            // The determinant a . (b x c) is six times the signed volume of the tetrahedron from
            // the origin to this triangle. Facets turned away from the origin add and those turned
            // towards it subtract, so the origin may lie inside or outside the solid.
            six_volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                          a.z * (b.x * c.y - b.y * c.x);
        }
    return six_volume / 6.0;
}

// Area of the regular n-gon inscribed in a circle of radius r.
double Polygon_Area(int n, double r) { return 0.5 * n * r * r * std::sin(2.0 * std::numbers::pi / n); }

// One solid to build and what it must consist of. build returns the index of the new object in the
// mesh; the three counts are those of that object alone.
struct Solid_Case {
    const char* name;
    std::function<int(Mesh&)> build;
    int triangles, quads, vertices;
    double volume;  // NaN: not checked exactly
};

// Checks the facet and vertex counts, unit normals, the volume where it is known exactly, and that
// facets and corner normals agree on which side is outside.
TEST(View3d_Mesh, SolidsOfRevolutionHaveTheirFacetsAndEncloseTheirVolume)
{
    // With 12 sides sin(2 pi / n) is 0.5, so the cylinder's base has the area 0.5 * 12 * 0.25 *
    // 0.5 = 0.75 and its volume is 1.5, not the 1.571 of a round one. The exact volumes below are
    // those of the faceted solids.
    const int n = 12;
    // A 20-point rod profile with rings, as the plotter's axis rods use.
    const double L = 3.0;
    // The 20 points make 19 steps. The first and last points lie on the axis, so the two end steps
    // give 8 triangles each and the 17 between them 8 quads each.
    const std::vector<Gui::Profile_Point> rod = {
        {0, -L / 2}, {0.025, -L / 2}, {0.025, -L / 2 + 0.005}, {0.005, -L / 2 + 0.005},
        {0.005, -L / 4}, {0.025, -L / 4}, {0.025, -L / 4 + 0.005}, {0.005, -L / 4 + 0.005},
        {0.005, -0.0025}, {0.025, -0.0025}, {0.025, 0.0025}, {0.005, 0.0025},
        {0.005, L / 4}, {0.025, L / 4}, {0.025, L / 4 - 0.005}, {0.005, L / 4 - 0.005},
        {0.005, L / 2}, {0.025, L / 2}, {0.025, L / 2 - 0.005}, {0, L / 2 - 0.005}};
    // Each kept step of a profile has two rings of corners of its own, so that normals can break
    // at an edge: the cylinder's 3 steps give 6n vertices. The sphere's 8 stacks share their
    // rings, which makes 9 rings and 9n vertices.
    const std::vector<Solid_Case> cases = {
        {"cylinder", [&](Mesh& m) { return Gui::Add_Cylinder(m, 0.5, 2.0, n, 0); }, 2 * n, n, 6 * n,
         Polygon_Area(n, 0.5) * 2.0},
        {"cone", [&](Mesh& m) { return Gui::Add_Cone(m, 1.5, 3.0, n, 0); }, 2 * n, 0, 4 * n,
         Polygon_Area(n, 1.5) * 3.0 / 3.0},
        // A step along the axis and a repeated point give no facets.
        {"degenerate steps skipped",
         [&](Mesh& m) {
             // Five points make four steps, of which two are dropped. What remains is a disc at
             // height 1 and a cone side up to height 2, hence 2 * 2 * n vertices and a third of
             // the base area times the height 1 as the volume.
             return Gui::Add_Revolved(m, {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 2}}, n, 0);
         },
         2 * n, 0, 4 * n, Polygon_Area(n, 1.0) / 3.0},
        // The plotter's axis rod: a thin core with five rings.
        {"rod with rings", [&](Mesh& m) { return Gui::Add_Revolved(m, rod, 8, 0); }, 2 * 8, 17 * 8,
         2 * 19 * 8, std::nan("")},
        {"sphere", [&](Mesh& m) { return Gui::Add_Sphere(m, {1, 2, 3}, 1.0, n, 8, 0); }, 2 * n,
         n * 6, n * 9, std::nan("")},
    };
    for (const Solid_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        const int index = c.build(mesh);
        // The mesh is fresh, so its first object has index 0. A refused solid gives -1, and the
        // test must stop before using that as a subscript.
        ASSERT_EQ(index, 0);
        const Mesh_Object& object = mesh.objects[index];
        int triangles = 0, quads = 0;
        // The conditional picks which of the two counters is raised: three corners count as a
        // triangle, anything else as a quad.
        for (const Gui::Facet& f : object.facets) (f.count == 3 ? triangles : quads) += 1;
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_EQ(quads, c.quads);
        EXPECT_EQ(static_cast<int>(object.vertices.size()), c.vertices);
        // Must hold before the loops below, which look up normals by vertex number.
        ASSERT_EQ(object.normals.size(), object.vertices.size());
        for (const Vec3& normal : object.normals) EXPECT_NEAR(Length(normal), 1.0, 1e-12);
        const double volume = Enclosed_Volume(object);
        if (!std::isnan(c.volume)) {
            // The tolerance is relative, so solids of different size are held to the same number
            // of digits.
            EXPECT_NEAR(volume, c.volume, 1e-12 * std::abs(c.volume));
        }
        // Every facet faces the way its corners' normals point.
        for (const Gui::Facet& f : object.facets) {
            const Vec3 facet_normal = Gui::Facet_Normal(object, f);
            EXPECT_NEAR(Length(facet_normal), 1.0, 1e-9);
            for (int k = 0; k < f.count; ++k) EXPECT_GT(Dot(facet_normal, object.normals[f.corner[k]]), 0.0);
        }
    }
}

// Checks that the centre goes into the transform and not into the vertices, then compares the
// normals and the volume with those of the true ball.
TEST(View3d_Mesh, SphereNormalsPointAwayFromItsCentreAndItsVolumeApproachesTheBall)
{
    Mesh mesh;
    const double radius = 2.0;
    const int index = Gui::Add_Sphere(mesh, {0.5, -1, 4}, radius, 48, 24, 0);
    const Mesh_Object& object = mesh.objects[index];
    // The centre is the object's transform; the vertices lie about the object's origin.
    const Vec3 moved = Gui::Transform_Point(object.transform, {0, 0, 0});
    EXPECT_NEAR(moved.x, 0.5, 1e-15);
    EXPECT_NEAR(moved.z, 4.0, 1e-15);
    for (std::size_t k = 0; k < object.vertices.size(); ++k) {
        const Vec3& v = object.vertices[k];
        EXPECT_NEAR(Length(v), radius, 1e-12);
        const Vec3& normal = object.normals[k];
        // A unit normal along v gives a dot product equal to the radius, so the quotient is 1; a
        // normal pointing inwards would give -1.
        EXPECT_NEAR(Dot(normal, v) / radius, 1.0, 1e-12) << "vertex " << k;
    }
    const double ball = 4.0 / 3.0 * std::numbers::pi * radius * radius * radius;
    const double volume = Enclosed_Volume(object);
    // The vertices lie on the ball, so the faceted solid must be smaller: below 33.51 but, with 48
    // by 24 divisions, above 32.84. Facets turned inwards would make the sum negative and fail the
    // lower limit.
    EXPECT_LT(volume, ball);
    EXPECT_GT(volume, 0.98 * ball);
}

// Refused solids return -1 and leave no object in the mesh; a refused facet returns false and
// leaves the object's facet list empty.
TEST(View3d_Mesh, BadRevolutionsAndFacetsAddNothing)
{
    Mesh mesh;
    // In turn: a profile of one point has no step, two sides enclose nothing, a radius may not be
    // negative, a sphere needs more than one stack, and a cylinder's radius may not be zero.
    EXPECT_EQ(Gui::Add_Revolved(mesh, {{1, 0}}, 8, 0), -1);
    EXPECT_EQ(Gui::Add_Revolved(mesh, {{0, 0}, {1, 0}}, 2, 0), -1);
    EXPECT_EQ(Gui::Add_Revolved(mesh, {{0, 0}, {-1, 0}, {0, 1}}, 8, 0), -1);
    EXPECT_EQ(Gui::Add_Sphere(mesh, {}, 1.0, 8, 1, 0), -1);
    EXPECT_EQ(Gui::Add_Cylinder(mesh, 0.0, 1.0, 8, 0), -1);
    EXPECT_TRUE(mesh.objects.empty());

    // A list of corners offered as a facet, whether it is accepted, and how many corners the
    // stored facet then has.
    struct Facet_Case {
        std::vector<int> corners;
        bool added;
        int count;
    };
    // The object has vertices 0 to 3, so corner 4 lies just past the end and -1 just before the
    // start. Five corners pass only when the last repeats the first.
    const std::vector<Facet_Case> cases = {
        {{0, 1, 2}, true, 3},
        {{0, 1, 2, 3}, true, 4},
        {{0, 1, 2, 3, 0}, true, 4},  // a closed outline: the repeated corner is dropped
        {{0, 1, 2, 3, 1}, false, 0},
        {{0, 1}, false, 0},
        {{0, 1, 4}, false, 0},
        {{-1, 1, 2}, false, 0},
    };
    for (const Facet_Case& c : cases) {
        Mesh_Object object;
        // A unit square listed anticlockwise as seen from +z, so an accepted facet must have the
        // normal (0, 0, 1).
        object.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        EXPECT_EQ(Gui::Add_Facet(object, c.corners, 2), c.added) << c.corners.size();
        ASSERT_EQ(object.facets.size(), c.added ? 1u : 0u);
        if (c.added) {
            EXPECT_EQ(object.facets[0].count, c.count);
            EXPECT_EQ(object.facets[0].material, 2);
            EXPECT_NEAR(Gui::Facet_Normal(object, object.facets[0]).z, 1.0, 1e-15);
        }
    }
}

TEST(View3d_Mesh, MatricesTurnRightHandedAndComposeRightToLeft)
{
    // A point and where a quarter turn about the numbered axis must take it.
    struct Turn {
        int axis;
        Vec3 from, to;
    };
    // Right-handed turns run in a cycle: axis 1 takes y to z, axis 2 takes z to x, axis 3 takes x
    // to y. A wrong sign in one matrix would give the negative of the expected vector.
    const std::vector<Turn> turns = {
        {1, {0, 1, 0}, {0, 0, 1}}, {2, {0, 0, 1}, {1, 0, 0}}, {3, {1, 0, 0}, {0, 1, 0}},
        {4, {1, 2, 3}, {1, 2, 3}},  // no such axis: unchanged
    };
    for (const Turn& t : turns) {
        const Vec3 p = Gui::Transform_Point(Gui::Rotation_Matrix(t.axis, 90.0), t.from);
        // Not compared for equality, because the cosine of 90 degrees worked out in doubles is
        // about 6e-17 rather than 0.
        EXPECT_NEAR(p.x, t.to.x, 1e-15) << t.axis;
        EXPECT_NEAR(p.y, t.to.y, 1e-15) << t.axis;
        EXPECT_NEAR(p.z, t.to.z, 1e-15) << t.axis;
    }
    // Scale, then turn, then move.
    const Gui::Matrix_4 m = Gui::Multiply(Gui::Translation_Matrix(10, 20, 30),
                                          Gui::Multiply(Gui::Rotation_Matrix(3, 90.0),
                                                        Gui::Scaling_Matrix(2, 3, 4)));
    const Vec3 p = Gui::Transform_Point(m, {1, 1, 1});
    // (1, 1, 1) is scaled to (2, 3, 4), turned to (-3, 2, 4) and moved to (7, 22, 34). Turning
    // before scaling would give x = 8 instead.
    EXPECT_NEAR(p.x, 10 - 3, 1e-14);
    EXPECT_NEAR(p.y, 20 + 2, 1e-14);
    EXPECT_NEAR(p.z, 30 + 4, 1e-14);

    Mesh mesh;
    Vec3 low, high;
    // An empty mesh has no bounds, which is told by the return value.
    EXPECT_FALSE(Gui::Mesh_Bounds(mesh, low, high));
    Gui::Add_Cylinder(mesh, 1.0, 2.0, 4, 0, Gui::Translation_Matrix(5, 0, 0));
    Gui::Text_3D label;
    label.origin = {0, 0, -7};
    Gui::Add_Text(mesh, label);
    Gui::Add_Polyline(mesh, {{0, 0, 0}, {1, 1, 1}}, 0);
    const Gui::Mesh_Information info = Gui::Mesh_Info(mesh);
    EXPECT_EQ(info.objects, 3);
    // The four-sided cylinder has 3 steps of 2 rings of 4 corners, 24 in all, and the polyline
    // adds its 2 points. The text adds no vertex.
    EXPECT_EQ(info.vertices, 6 * 4 + 2);
    EXPECT_EQ(info.facets, 3 * 4);
    EXPECT_EQ(info.lines, 1);
    EXPECT_EQ(info.texts, 1);
    ASSERT_TRUE(Gui::Mesh_Bounds(mesh, low, high));
    EXPECT_NEAR(low.x, 0.0, 1e-15);  // the text origin
    EXPECT_NEAR(high.x, 6.0, 1e-15);
    // Only the text reaches this low: the cylinder stands from z = 0 to 2 and the polyline from 0
    // to 1. So a text's origin counts towards the bounds.
    EXPECT_NEAR(low.z, -7.0, 1e-15);
    EXPECT_NEAR(high.z, 2.0, 1e-15);
}

TEST(View3d_Export, RefusesWhatItCannotDoWithAMessage)
{
    Mesh mesh;
    Gui::Add_Sphere(mesh, {}, 1.0, 8, 4, 0);
    test_support::Scratch_Directory dir("view3d_refusals");
    const std::string png = (dir.path() / "a.png").string();
    EXPECT_NE(Gui::Export_3D_Png(mesh, {}, 0, 100, png).find("Bad image size"), std::string::npos);
    // The message about a missing application can only be asked for while none exists, which
    // depends on what else runs in this process.
    if (QCoreApplication::instance() == nullptr) {
        EXPECT_NE(Gui::Export_3D_Png(mesh, {}, 64, 64, png).find("application"), std::string::npos);
    }
    const std::string model = (dir.path() / "model.w3d").string();
    EXPECT_EQ(Gui::Save_3D_Model_File(mesh, model),
              "3D model file format not available in this build: " + model);
    // A refusal must come before anything is written, so neither path may exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_FALSE(std::filesystem::exists(model));
}

// Pictures under a private X display with a real OpenGL context (Mesa's software renderer).
class View3d_Picture : public ::testing::Test {
protected:
    // Shared by the whole suite. When skip_reason is not empty, application stays null and no test
    // body may run.
    static inline std::unique_ptr<test_support::Xvfb_Display> display;
    static inline std::unique_ptr<QApplication> application;
    static inline std::string skip_reason;

    static void SetUpTestSuite()
    {
        display = std::make_unique<test_support::Xvfb_Display>();
        if (!display->Running()) {
            skip_reason = display->Problem();
            return;
        }
        // Both variables must be set before the QApplication is made, as it picks its platform
        // plugin and display while it is constructed.
        setenv("DISPLAY", display->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static rather than locals of this function.
        static int argc = 1;
        static char name[] = "view3d_test";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite()
    {
        test_support::Keep_Gl_Drivers_Loaded();
        application.reset();  // before its display goes
        display.reset();
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can take the application
        // for granted.
        if (!skip_reason.empty()) GTEST_SKIP() << "No X display for OpenGL: " << skip_reason;
    }

    // Exports the mesh; skips when no OpenGL context can be made here.
    QImage Render(const Mesh& mesh, const Gui::Camera& camera, const Gui::Scene_Look& look,
                  int width = 200, int height = 160)
    {
        // Each call within a test writes the same file again; the picture is loaded before the
        // call returns, so earlier images are not affected.
        const std::string path = (scratch.path() / "view.png").string();
        const std::string problem = Gui::Export_3D_Png(mesh, camera, width, height, path, look);
        // A skip raised in a helper would not end the test that called it. The reason is kept in
        // skipped instead, and the caller skips after seeing it.
        if (problem.find("No OpenGL") != std::string::npos) {
            skipped = problem;
            return {};
        }
        EXPECT_EQ(problem, "");
        return QImage(QString::fromStdString(path));
    }

    test_support::Scratch_Directory scratch{"view3d_picture"};
    std::string skipped;
};

// The limits leave room for shading of the (220, 0, 0) material, while white fails on green and
// blue.
bool Reddish(QRgb p) { return qRed(p) > 140 && qGreen(p) < 90 && qBlue(p) < 90; }
// Exact on purpose: a background pixel must not be tinted by shading or by a blended edge.
bool White(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

Mesh Red_Sphere(double radius = 1.0)
{
    Mesh mesh;
    const int red = Gui::Add_Material(mesh, Gui::Plain_Material(Gui::Rgb_Colour(220, 0, 0)));
    Gui::Add_Sphere(mesh, {}, radius, 32, 16, red);
    return mesh;
}

// Half the width, in pixels, of the red run along the middle row.
double Red_Half_Width(const QImage& image)
{
    // Counts red pixels rather than looking for the ends of the run, which is the same for one
    // sphere: 120 red pixels give 60.
    const int row = image.height() / 2;
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += Reddish(image.pixel(x, row)) ? 1 : 0;
    return count / 2.0;
}

TEST_F(View3d_Picture, RedSphereOnWhiteInEachSolidMode)
{
    for (Gui::Render_Mode mode : {Gui::Render_Mode::Solid_Unlit, Gui::Render_Mode::Lit_Flat,
                                  Gui::Render_Mode::Lit_Gouraud, Gui::Render_Mode::Lit_Phong}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Gui::Scene_Look look;
        look.mode = mode;
        const QImage image = Render(Red_Sphere(), {}, look);
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(Reddish(image.pixel(100, 80))) << std::hex << image.pixel(100, 80);
        for (QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 159), QPoint(199, 159)})
            EXPECT_TRUE(White(image.pixel(corner))) << corner.x() << "," << corner.y();
        // Without lighting the material's colour must arrive unchanged; the lit modes may shade
        // it, so they get only the looser check.
        if (mode == Gui::Render_Mode::Solid_Unlit) {
            EXPECT_EQ(image.pixel(100, 80), qRgb(220, 0, 0));
        }
    }
}

// Wireframe draws every edge, hidden lines only the front ones; neither fills a face.
TEST_F(View3d_Picture, WireframesDrawEdgesNotFacesAndHiddenLinesHideTheBack)
{
    // Returns the number of dark pixels in the given mode. Without OpenGL the image is null and
    // has no size, so the loops do nothing and the caller then skips.
    auto dark_pixels = [&](Gui::Render_Mode mode) {
        Gui::Scene_Look look;
        look.mode = mode;
        const QImage image = Render(Red_Sphere(), {}, look);
        int dark = 0, red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                dark += qGray(p) < 80 ? 1 : 0;
                red += Reddish(p) ? 1 : 0;
            }
        // This also guards the dark count: the material's red has a grey value of 75, so a filled
        // face would pass for ink.
        EXPECT_EQ(red, 0);
        return dark;
    };
    const int all = dark_pixels(Gui::Render_Mode::Wireframe);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    const int front = dark_pixels(Gui::Render_Mode::Hidden_Lines);
    // The lower limit keeps an almost empty picture from passing as one with its back edges
    // hidden.
    EXPECT_GT(front, 200);
    EXPECT_LT(front, all * 9 / 10);
}

// A light kept in model space turns with the model; one kept in eye space stays put.
TEST_F(View3d_Picture, LightsStayWithTheModelOrWithTheViewer)
{
    struct Case {
        bool eye_space;
        double rotation_y;
        bool right_brighter;
    };
    // The light sits at +x. Half a turn about y carries a model-space light to the left side of
    // the picture, while an eye-space light stays on the right.
    const std::vector<Case> cases = {{false, 0, true}, {false, 180, false}, {true, 0, true}, {true, 180, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.eye_space) + " " + std::to_string(c.rotation_y));
        Gui::Camera camera;
        camera.rotation_y = c.rotation_y;
        Gui::Scene_Look look;
        Gui::Light light;
        light.position = {1, 0, 0.2};
        light.eye_space = c.eye_space;
        // With no highlight, the red value follows the diffuse shading alone.
        light.specular = {0, 0, 0};
        look.lights = {light};
        const QImage image = Render(Red_Sphere(), camera, look);
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        // The sphere's outline lies about 60 pixels from the middle, so 40 pixels to either side
        // is still well on its surface.
        const int left = qRed(image.pixel(100 - 40, 80)), right = qRed(image.pixel(100 + 40, 80));
        // A clear gap is asked for first, so that the comparison below cannot be settled by
        // rounding.
        EXPECT_GT(std::abs(left - right), 60) << left << " " << right;
        EXPECT_EQ(right > left, c.right_brighter) << left << " " << right;
    }
}

// The sphere's size on screen against the projection's own geometry: orthographic shows a
// half-height of d tan(fov/2) / zoom at the target; in perspective the sphere's outline lies at
// the angle asin(R/d) from the axis.
TEST_F(View3d_Picture, CameraSizesAndShiftsThePictureAsItsGeometrySays)
{
    const double d = 5.0, fov = 30.0, half_height = 80.0;
    // Dividing by 360 rather than 180 takes half the angle. The field of view is not set on the
    // camera below, so the expected sizes hold only while the camera's default is 30 degrees.
    const double tan_half = std::tan(fov * std::numbers::pi / 360.0);
    struct Case {
        bool perspective;
        double zoom;
        double expected;
    };
    // About 59.7, 29.9, 60.9 and 91.4 pixels. In perspective the outline is a little larger than
    // in the orthographic view, and the largest still fits the 100 pixels on each side of the
    // middle.
    const std::vector<Case> cases = {
        {false, 1.0, half_height * 1.0 / (d * tan_half)},
        {false, 0.5, half_height * 0.5 / (d * tan_half)},
        {true, 1.0, half_height * std::tan(std::asin(1.0 / d)) / tan_half},
        {true, 1.5, half_height * 1.5 * std::tan(std::asin(1.0 / d)) / tan_half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.perspective) + " zoom " + std::to_string(c.zoom));
        Gui::Camera camera;
        camera.eye = {0, 0, d};
        camera.perspective = c.perspective;
        camera.zoom = c.zoom;
        Gui::Scene_Look look;
        look.mode = Gui::Render_Mode::Solid_Unlit;
        const QImage image = Render(Red_Sphere(), camera, look, 200, 160);
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        // The inscribed polygon of 32 segments is a little narrower than the ball.
        EXPECT_NEAR(Red_Half_Width(image), c.expected, 2.0);
    }
    // Panning right by more than the sphere's radius moves it off the middle.
    Gui::Camera camera;
    camera.perspective = false;
    // 1.2 units are about 71 pixels, so the centre moves to column 171 and the sphere's left edge
    // to about 112, which leaves the middle of the picture white.
    camera.pan_x = 1.2;
    Gui::Scene_Look look;
    look.mode = Gui::Render_Mode::Solid_Unlit;
    const QImage image = Render(Red_Sphere(), camera, look, 200, 160);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    EXPECT_TRUE(White(image.pixel(100, 80)));
    EXPECT_TRUE(Reddish(image.pixel(100 + static_cast<int>(1.2 * half_height / (d * tan_half)), 80)));
}

TEST_F(View3d_Picture, TransformsLinesTextsAndTransparencyShow)
{
    Mesh mesh;
    const int blue = Gui::Add_Material(mesh, Gui::Plain_Material(Gui::Rgb_Colour(0, 0, 255)));
    const int green = Gui::Add_Material(mesh, Gui::Plain_Material(Gui::Rgb_Colour(0, 200, 0)));
    const int black = Gui::Add_Material(mesh, Gui::Plain_Material(Gui::Rgb_Colour(0, 0, 0)));
    Gui::Material glass = Gui::Plain_Material(Gui::Rgb_Colour(255, 0, 0));
    glass.transparency = 0.5;
    const int red_glass = Gui::Add_Material(mesh, glass);
    // A blue box face at the back, a half-transparent red one in front of its left half.
    const int back = Gui::Add_Object(mesh, Gui::Translation_Matrix(0, 0, -1));
    mesh.objects[back].vertices = {{-1, -0.5, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {-1, 0.5, 0}};
    ASSERT_TRUE(Gui::Add_Facet(mesh.objects[back], {0, 1, 2, 3}, blue));
    const int front = Gui::Add_Object(mesh);
    mesh.objects[front].vertices = {{-1.2, -0.4, 0}, {0, -0.4, 0}, {0, 0.4, 0}, {-1.2, 0.4, 0}};
    ASSERT_TRUE(Gui::Add_Facet(mesh.objects[front], {0, 1, 2, 3}, red_glass));
    Gui::Add_Polyline(mesh, {{-1.5, 0.8, 0}, {1.5, 0.8, 0}}, green, 3.0);
    Gui::Text_3D label;
    label.text = "HKL";
    label.origin = {0, -0.9, 0};
    label.char_height = 0.25;
    label.alignment = 1;
    label.material = black;
    Gui::Add_Text(mesh, label);

    Gui::Camera camera;
    // Without perspective, the face at z = -1 and those at z = 0 have the same scale, so one
    // factor turns model units into pixels for both.
    camera.perspective = false;
    camera.eye = {0, 0, 5};
    Gui::Scene_Look look;
    look.mode = Gui::Render_Mode::Solid_Unlit;
    const QImage image = Render(mesh, camera, look, 200, 160);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    const double pixels_per_unit = 80 / (5 * std::tan(15 * std::numbers::pi / 180));
    auto at = [&](double x, double y) {
        // Image rows count downwards while y points up, hence the minus sign; (0.5, 0) lands on
        // pixel (130, 80).
        return image.pixel(100 + static_cast<int>(std::lround(x * pixels_per_unit)),
                           80 - static_cast<int>(std::lround(y * pixels_per_unit)));
    };
    EXPECT_EQ(at(0.5, 0.0), qRgb(0, 0, 255));  // blue alone
    const QRgb mixed = at(-0.5, 0.0);          // red glass over blue
    // Half of the red over half of the blue gives 127.5 in each channel; the margin takes up the
    // rounding.
    EXPECT_NEAR(qRed(mixed), 128, 3);
    EXPECT_NEAR(qBlue(mixed), 127, 3);
    const QRgb line = at(0.0, 0.8);
    EXPECT_EQ(qGreen(line), 200);
    EXPECT_EQ(qRed(line), 0);
    // Ink of the label below the box, centred on x = 0.
    int ink_left = 0, ink_right = 0;
    // Blue has a grey value of 39 and would count as ink, so the search starts at y = -0.6 (row
    // 115), below the box's edge at -0.5, and ends before y = -1.
    for (int y = 80 + static_cast<int>(0.6 * pixels_per_unit); y < 80 + static_cast<int>(1.0 * pixels_per_unit); ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 100) (x < 100 ? ink_left : ink_right) += 1;
    // Ink on both sides of the middle column shows that the label is centred; a text starting at
    // its origin would leave one side empty.
    EXPECT_GT(ink_left, 10);
    EXPECT_GT(ink_right, 10);
}

TEST_F(View3d_Picture, ViewWindowShowsItsMeshAndSavesWhatItShows)
{
    Gui::View_3D view;
    view.Set_Mesh(Red_Sphere());
    Gui::Scene_Look look;
    look.background = Gui::Rgb_Colour(255, 255, 255);
    view.Set_Look(look);
    view.Show(240, 180, "3D view");
    // Lets the window system's events and the first paint be handled before the picture is saved.
    QApplication::processEvents();
    const std::string path = (scratch.path() / "window.png").string();
    const std::string problem = view.Save_Png(path);
    if (problem.find("OpenGL") != std::string::npos) GTEST_SKIP() << problem;
    ASSERT_EQ(problem, "");
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // Measured from the image's own size, so the check does not depend on the window getting
    // exactly the size asked for.
    EXPECT_TRUE(Reddish(image.pixel(image.width() / 2, image.height() / 2)));
    EXPECT_TRUE(White(image.pixel(1, 1)));
    view.Hide();
}

// Delivers one mouse event directly to the widget. sendEvent returns after it has been handled, so
// the effect can be checked at once. On release the set of held buttons is empty, as Qt reports
// the state after the event.
void Mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Sends a wheel event with an angle only and no pixel distance; 120 is one notch of an ordinary
// wheel, and its sign gives the direction.
void Wheel(QWidget* widget, QPointF at, int turn)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(View3d_Picture, MouseTurnsZoomsAndPansTheCameraOrSpeaksToTheProgram)
{
    Gui::View_3D view;
    view.Set_Mesh(Red_Sphere());
    QWidget* widget = Gui::View_Widget(view);
    // The widget's size is the scale for the drags below: 50 of 200 pixels across and 25 of 100
    // down are both a quarter.
    widget->resize(200, 100);
    int changes = 0;
    view.Set_Camera_Changed([&](const Gui::Camera&) { ++changes; });

    // A drag over a quarter of the width and of the height turns by 45 degrees each way.
    Mouse(widget, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    Mouse(widget, QEvent::MouseMove, {100, 75}, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, {100, 75}, Qt::LeftButton);
    EXPECT_NEAR(view.Current_Camera().rotation_y, 45.0, 1e-12);
    EXPECT_NEAR(view.Current_Camera().rotation_x, 45.0, 1e-12);
    Wheel(widget, {10, 10}, 120);
    // One notch multiplies the zoom by 1.1.
    EXPECT_NEAR(view.Current_Camera().zoom, 1.1, 1e-12);
    // Dragging down by a tenth of the height pans down by a tenth of the height shown.
    Mouse(widget, QEvent::MouseButtonPress, {0, 0}, Qt::RightButton);
    Mouse(widget, QEvent::MouseMove, {0, 10}, Qt::RightButton);
    Mouse(widget, QEvent::MouseButtonRelease, {0, 10}, Qt::RightButton);
    // The height seen at the target is 2 * 5 * tan(15 degrees), about 2.68, divided by the zoom of
    // 1.1 to give 2.44. A tenth of it moves the picture down with the mouse, so pan_y is negative.
    const double shown = 2 * 5.0 * std::tan(15 * std::numbers::pi / 180) / 1.1;
    EXPECT_NEAR(view.Current_Camera().pan_y, -shown / 10, 1e-12);
    // One change each for the turning move, the wheel and the panning move; presses and releases
    // do not report one.
    EXPECT_EQ(changes, 3);

    // Mouse control off: the camera stays, the program hears the mouse in its units.
    std::vector<Gui::Message> heard;
    view.Set_Mouse_Control(false);
    view.Set_Mouse_Listener([&](const Gui::Message& m) { heard.push_back(m); }, 7);
    // x runs from 10 to 20 over 200 pixels and y from -1 at the bottom to 1 at the top over 100.
    // Pixel (50, 25) is therefore (12.5, 0.5).
    view.Set_Units(10, 20, -1, 1);
    const Gui::Camera before = view.Current_Camera();
    Mouse(widget, QEvent::MouseButtonPress, {50, 25}, Qt::LeftButton);
    Mouse(widget, QEvent::MouseMove, {150, 75}, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, {150, 75}, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonPress, {0, 0}, Qt::MiddleButton);
    Wheel(widget, {200, 100}, 120);
    Wheel(widget, {200, 100}, -120);
    struct Heard {
        Gui::Message_Kind kind;
        int value;
        double x, y;
    };
    // Left is button 1 and middle 3; a wheel notch arrives as a press of button 4 or 5 with no
    // release after it, and a move carries the value 0.
    const std::vector<Heard> expected = {
        {Gui::Message_Kind::Mouse_Down, 1, 12.5, 0.5}, {Gui::Message_Kind::Mouse_Move, 0, 17.5, -0.5},
        {Gui::Message_Kind::Mouse_Up, 1, 17.5, -0.5},  {Gui::Message_Kind::Mouse_Down, 3, 10, 1},
        {Gui::Message_Kind::Mouse_Down, 4, 20, -1},    {Gui::Message_Kind::Mouse_Down, 5, 20, -1},
    };
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(heard[k].kind, expected[k].kind);
        EXPECT_EQ(heard[k].value, expected[k].value);
        EXPECT_EQ(heard[k].window, 7);
        EXPECT_NEAR(heard[k].x, expected[k].x, 1e-12);
        EXPECT_NEAR(heard[k].y, expected[k].y, 1e-12);
    }
    EXPECT_EQ(view.Current_Camera().rotation_y, before.rotation_y);
    EXPECT_EQ(view.Current_Camera().zoom, before.zoom);
    // Still the three changes from before: with mouse control off, the drag and the wheel did not
    // reach the camera.
    EXPECT_EQ(changes, 3);
}

}  // namespace
