// The isosurface picture through the kit's 3D mesh view under a private Xvfb display with a real
// OpenGL context: the library's surface of a Gaussian peak in the depth colours, the bond of
// the fragment in the foreground colour, and the picture the graphics window shows.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "library/maps/isosurface.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/view3d.hpp"
#include "tests/support/system_leaks.hpp"
#include "tests/support/xvfb_display.hpp"
#include "tests/viewers/densitymaps/gaussian_map.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;
using namespace Densmap_Test;

class Isosurface_Picture : public ::testing::Test {
protected:
    static inline std::unique_ptr<test_support::Xvfb_Display> display;
    static inline std::string skip_reason;

    static void SetUpTestSuite() {
        display = std::make_unique<test_support::Xvfb_Display>();
        if (!display->Running()) {
            skip_reason = "No X display: " + display->Problem();
            return;
        }
        setenv("DISPLAY", display->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "isosurface_picture_test";
        static char* argv[] = {name, nullptr};
        if (!Gui::Start_Application(argc, argv, "densmap")) {
            skip_reason = "The kit could not start on the private display";
            return;
        }
        // Without an OpenGL context the picture takes the canvas path, tested elsewhere.
        Gui::Mesh probe;
        Gui::Add_Sphere(probe, {}, 1.0, 8, 4, Gui::Add_Material(probe, Gui::Plain_Material(Gui::Rgb_Colour(255, 0, 0))));
        Graphics::Image image;
        const std::string problem = Gui::Render_3D_Image(probe, {}, 32, 32, image);
        if (!problem.empty()) skip_reason = problem;
    }
    static void TearDownTestSuite() {
        test_support::Keep_Gl_Drivers_Loaded();
        Gui::End_Application();
        display.reset();
    }
    void SetUp() override {
        if (!skip_reason.empty()) GTEST_SKIP() << skip_reason;
    }
};

TEST_F(Isosurface_Picture, SurfaceInTheDepthColoursWithTheFragmentsBond) {
    Settings_State& settings = Settings_Part();
    Load_Gaussian_Map({{{0.5f, 0.5f, 0.5f}, 8.0f}});
    LTMD_Density_Map::Fill_Mesh_Case_Table();
    const int n = Grid_Count;
    LTMD_Density_Map::Density_Map map(n, n, n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                map(i, j, k) = Data_Part().Loaded_Density_Map.density[Loaded_Density_Map_Type::Index(i + 1, j + 1, k + 1, n, n)];
    auto& mesh = settings.Map_View_State.iso_mesh;
    mesh.vertices.assign(Iso_Mesh_Capacity, {});
    std::vector<int> counts;
    const float level = 4.0f;
    LTMD_Density_Map::Map_Isosurface_Mesh(map, std::span<const float>(&level, 1), "TT", counts, mesh.vertices);
    mesh.count = counts.at(0);
    for (int v = 0; v < mesh.count; ++v)
        for (int a = 0; a < 3; ++a) mesh.vertices[std::size_t(v)][std::size_t(a)] = (mesh.vertices[std::size_t(v)][std::size_t(a)] - 0.5f) * Cell_Length;
    settings.Map_View_State.view_box = {-3.0f, 3.0f, -3.0f, 3.0f};
    settings.Map_View_State.display_mode = 4;
    auto& fragment = Data_Part().Atom_Fragment;
    fragment.fragment_loaded = true;
    fragment.atom_count = 2;
    fragment.entries = {{1, 1, {2}}, {2, 1, {1}}};
    fragment.cartesian = {{-2.8f, -2.8f, 0.0f}, {-2.8f, 2.8f, 1.0f}};

    Draw_Isosurface_View();
    const Graphics::Image& picture = settings.Map_View_State.window_bitmap;
    ASSERT_EQ(picture.width, 900);
    ASSERT_EQ(picture.height, 700);
    // Pixels in any colour of the depth ramp, each counted once (neighbouring ramp colours are
    // alike, so one pixel may match several).
    std::vector<std::array<int, 3>> ramp_colours;
    for (int c = 83; c <= 95; ++c) {
        const Graphics::Colour k = Kit_Colour(c);
        ramp_colours.push_back({k.red, k.green, k.blue});
    }
    int ramp = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const auto p = Rgb(picture, x, y);
            ramp += std::any_of(ramp_colours.begin(), ramp_colours.end(),
                                [&](const std::array<int, 3>& k) { return Shows_Colour(p, k, 0.9); });
        }
    // The surface at half height is a sphere of radius sqrt(2 ln 2) angstrom in a box of 6,
    // drawn at one scale on both axes: the box's height fills the picture's 700 pixels.
    const double scale = 700.0 / 6.0;
    const double radius = std::sqrt(2.0 * std::log(2.0)) * scale;
    EXPECT_GT(ramp, int(0.8 * 3.14159 * radius * radius));
    EXPECT_LT(ramp, int(1.2 * 3.14159 * radius * radius));
    // The centre is surface, the corners background.
    EXPECT_NE(Rgb(picture, 450, 350), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Rgb(picture, 890, 10), (std::array<int, 3>{0, 0, 0}));
    // The bond along x = -2.8 in the foreground colour.
    const int bond_x = int(std::lround(450 - 2.8 * scale));
    bool white = false;
    for (int dx = -2; dx <= 2; ++dx) white = white || Shows_Colour(Rgb(picture, bond_x + dx, 350), {255, 255, 255}, 0.5);
    EXPECT_TRUE(white);
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) {
        EXPECT_EQ(Gui::Save_Image_File(picture, keep), "");
    }
}

}  // namespace
