// The 3-D model of a small known grid: vertex positions, facets, rods, labels and materials
// computed here from the layout the model window promises; the low-pass filter's reach.
#include "plotter/view3d/model3d_state.hpp"
#include "plotter/view3d/model3d_surface.hpp"

#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/view3d/view3d_part.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace Plotter;

// nx points x = 10, 10.5, ... and ny patterns at temperatures 100, 110, ...; I(i, j) = i * j
// (1-based) plus a bump, so the lowest value is 1 at (1, 1) and the highest at (nx, ny).
void Make_Grid(int nx, int ny, int loaded) {
    Shared_State().Grid_X.clear(), Shared_State().Grid_Y.clear(), Shared_State().Grid_Z.clear();
    for (int i = 1; i <= nx; ++i) Shared_State().Grid_X.push_back(10.0f + 0.5f * (i - 1));
    for (int j = 1; j <= ny; ++j) Shared_State().Grid_Y.push_back(100.0f + 10.0f * (j - 1));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) Shared_State().Grid_Z.push_back(float(i * j));
    Shared_State().Grid_Y_Title = "Temperature";
    Shared_State().Plot_X_Title = "2Theta (degrees)";
    Shared_State().nperfiles = loaded;
    View3d_Part().Model3D_Grid_Z = Shared_State().Grid_Z;
}

class Model3DSurface : public ::testing::Test {
protected:
    void SetUp() override {
        View3d_Part().Model3D_View = Model3D_View_State{};
        Make_Grid(10, 4, 4);
    }
};

TEST_F(Model3DSurface, SmallestGridHasOneVertexPerPointAndOneQuadPerCell) {
    Build_Model3D_Surface();
    const Gui::Mesh_Object& s = View3d_Part().Model3D_Mesh.objects.at(Model3D_Surface_Object);
    EXPECT_EQ(s.vertices.size(), 40u);
    EXPECT_EQ(s.facets.size(), 27u);
    // Every cell (i, j) is the quadrilateral of its four corners, in the model colour's material.
    std::set<std::set<int>> cells;
    for (const Gui::Facet& f : s.facets) {
        EXPECT_EQ(f.count, 4);
        EXPECT_EQ(f.material, Model3D_Surface_Material);
        cells.insert({f.corner[0], f.corner[1], f.corner[2], f.corner[3]});
        // Lit side up: the facet's normal points to +Y.
        EXPECT_GT(Gui::Facet_Normal(s, f).y, 0.0);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 9; ++i) {
            const int k = j * 10 + i;
            EXPECT_EQ(cells.count({k, k + 1, k + 11, k + 10}), 1u) << i << " " << j;
        }
}

TEST_F(Model3DSurface, ScaleFactorsSetTheExtentAndTheRodsPlaces) {
    View3d_Part().Model3D_View.Scale_X = 2, View3d_Part().Model3D_View.Scale_Y = 1, View3d_Part().Model3D_View.Scale_Z = 0.5;
    Build_Model3D_Surface();
    const Gui::Mesh_Object& s = View3d_Part().Model3D_Mesh.objects.at(Model3D_Surface_Object);
    const double floor = -2.5 / 3.0;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 10; ++i) {
            const Gui::Vec3 v = s.vertices[std::size_t((j - 1) * 10 + i - 1)];
            EXPECT_NEAR(v.x, -3.0 + (i - 1) * 6.0 / 9.0, 1e-9);
            EXPECT_NEAR(v.z, -0.5 + (j - 1) * 1.0 / 3.0, 1e-9);
            // Intensity i j runs from 1 to 40 over heights -h to 2.5 - h.
            EXPECT_NEAR(v.y, (i * j - 1) * 2.5 / 39.0 + floor, 1e-6);
        }
    EXPECT_NEAR(s.vertices.front().y, -0.8333, 1e-4);
    EXPECT_NEAR(s.vertices.back().y, 1.6667, 1e-4);

    // The X rod spans X = -3 to 3 at Z = 0.55, the pattern rod Z = -0.5 to 0.5 at X = -3.3;
    // both lie on the floor and reach out to the rings' radius 0.025.
    auto bounds = [](const Gui::Mesh_Object& o, Gui::Vec3& lo, Gui::Vec3& hi) {
        lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
        for (const Gui::Vec3& p : o.vertices) {
            const Gui::Vec3 q = Gui::Transform_Point(o.transform, p);
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
    };
    Gui::Vec3 lo, hi;
    bounds(View3d_Part().Model3D_Mesh.objects.at(Model3D_X_Rod_Object), lo, hi);
    EXPECT_NEAR(lo.x, -3.0, 1e-6);
    EXPECT_NEAR(hi.x, 3.0, 1e-6);
    EXPECT_NEAR(0.5 * (lo.z + hi.z), 0.55, 1e-6);
    EXPECT_NEAR(hi.z - lo.z, 0.05, 1e-3);
    EXPECT_NEAR(0.5 * (lo.y + hi.y), floor, 1e-6);
    bounds(View3d_Part().Model3D_Mesh.objects.at(Model3D_Pattern_Rod_Object), lo, hi);
    EXPECT_NEAR(lo.z, -0.5, 1e-6);
    EXPECT_NEAR(hi.z, 0.5, 1e-6);
    EXPECT_NEAR(0.5 * (lo.x + hi.x), -3.3, 1e-6);
    EXPECT_NEAR(0.5 * (lo.y + hi.y), floor, 1e-6);
}

TEST_F(Model3DSurface, LabelsAndMaterials) {
    View3d_Part().Model3D_View.Model_Material_Colour = Model3D_Rgb(160, 50, 192);
    struct Case {
        int loaded;
        std::vector<std::string> pattern_labels;  // front to back
    };
    for (const Case& c : {Case{4, {"130.0", "", "", "", "100.0"}}, Case{8, {"130.0", "120.0", "110.0", "100.0", "100.0"}}}) {
        Shared_State().nperfiles = c.loaded;
        Build_Model3D_Surface();
        const std::vector<Gui::Text_3D>& t = View3d_Part().Model3D_Mesh.objects.at(Model3D_Label_Object).texts;
        ASSERT_EQ(t.size(), 12u);
        // x ticks at quarters of 10 .. 14.5, centred, then the x title.
        const char* ticks[5] = {"10.0", "11.1", "12.2", "13.4", "14.5"};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(t[std::size_t(k)].text, ticks[k]);
            EXPECT_NEAR(t[std::size_t(k)].origin.x, -1.5 + 0.75 * k, 1e-9);
            EXPECT_NEAR(t[std::size_t(k)].origin.z, 1.25, 1e-9);
            EXPECT_EQ(t[std::size_t(k)].alignment, 1);
        }
        EXPECT_EQ(t[5].text, "2Theta (degrees)");
        // p(4), p(3), p(2), p(1), p(1) from the front, right-aligned at X = -1.68.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(t[std::size_t(6 + k)].text, c.pattern_labels[std::size_t(k)]) << c.loaded << " " << k;
            EXPECT_NEAR(t[std::size_t(6 + k)].origin.z, 1.0 - 0.5 * k, 1e-9);
            EXPECT_EQ(t[std::size_t(6 + k)].alignment, 2);
        }
        EXPECT_EQ(t[11].text, "Temperature");
        for (const Gui::Text_3D& label : t) {
            EXPECT_NEAR(label.origin.y, -2.5 / 3.0, 1e-9);
            EXPECT_EQ(label.material, Model3D_Black_Material);
        }
    }
    ASSERT_EQ(View3d_Part().Model3D_Mesh.materials.size(), 6u);
    const Gui::Colour model = View3d_Part().Model3D_Mesh.materials[0].diffuse;
    EXPECT_NEAR(model.red, 160 / 255.0, 1e-9);
    EXPECT_NEAR(model.green, 50 / 255.0, 1e-9);
    EXPECT_NEAR(model.blue, 192 / 255.0, 1e-9);
    const Gui::Colour black = View3d_Part().Model3D_Mesh.materials[5].diffuse;
    EXPECT_EQ(black.red + black.green + black.blue, 0.0);
}

TEST_F(Model3DSurface, FlatGridLiesOnTheFloor) {
    std::fill(View3d_Part().Model3D_Grid_Z.begin(), View3d_Part().Model3D_Grid_Z.end(), 7.0f);
    Build_Model3D_Surface();
    for (const Gui::Vec3& v : View3d_Part().Model3D_Mesh.objects.at(Model3D_Surface_Object).vertices)
        EXPECT_NEAR(v.y, -2.5 / 3.0, 1e-9);
}

TEST_F(Model3DSurface, LowPassFilterSmoothsItsOwnCopyAndKeepsTheCornerBlocks) {
    Make_Grid(12, 8, 8);
    // Noise on a plane: a direct five-point sum along the points, then across the patterns.
    for (std::size_t k = 0; k < View3d_Part().Model3D_Grid_Z.size(); ++k) View3d_Part().Model3D_Grid_Z[k] += (k * 7919 % 13) * 0.5f;
    const std::vector<float> before = View3d_Part().Model3D_Grid_Z, main_grid = Shared_State().Grid_Z;
    const int nx = 12, ny = 8;
    auto at = [&](const std::vector<float>& g, int i, int j) { return double(g[std::size_t((j - 1) * nx + i - 1)]); };
    std::vector<double> rows(before.begin(), before.end());
    for (int j = 1; j <= ny; ++j)
        for (int i = 3; i <= nx - 2; ++i)
            rows[std::size_t((j - 1) * nx + i - 1)] =
                (-3 * at(before, i - 2, j) + 12 * at(before, i - 1, j) + 17 * at(before, i, j) +
                 12 * at(before, i + 1, j) - 3 * at(before, i + 2, j)) / 35;
    std::vector<double> expect = rows;
    auto r = [&](int i, int j) { return rows[std::size_t((j - 1) * nx + i - 1)]; };
    for (int i = 1; i <= nx; ++i)
        for (int j = 3; j <= ny - 2; ++j)
            expect[std::size_t((j - 1) * nx + i - 1)] =
                (-3 * r(i, j - 2) + 12 * r(i, j - 1) + 17 * r(i, j) + 12 * r(i, j + 1) - 3 * r(i, j + 2)) / 35;
    Smooth_Pattern_Grid();
    for (std::size_t k = 0; k < expect.size(); ++k) EXPECT_NEAR(View3d_Part().Model3D_Grid_Z[k], expect[k], 1e-4) << k;
    for (const auto& [i, j] : {std::pair{1, 1}, {2, 2}, {nx, 1}, {nx - 1, 2}, {1, ny}, {2, ny - 1}, {nx, ny}, {nx - 1, ny - 1}})
        EXPECT_EQ(at(View3d_Part().Model3D_Grid_Z, i, j), at(before, i, j));
    EXPECT_EQ(Shared_State().Grid_Z, main_grid);
    // A second pass smooths the smoothed grid again.
    const std::vector<float> once = View3d_Part().Model3D_Grid_Z;
    Smooth_Pattern_Grid();
    EXPECT_NE(View3d_Part().Model3D_Grid_Z, once);
}

}  // namespace
