// The section and isosurface pictures of densmap, checked on the pixels: contour crossings of a
// Gaussian peak against the analytic radii of the levels, the atoms overlay in its colours, the
// sum of layers, the masks of an oblique section, the status texts, and the isosurface facets
// and bonds.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/maps/isosurface.hpp"
#include "platform/gui/kit_application.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/viewers/densitymaps/gaussian_map.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;
using namespace Densmap_Test;

constexpr float Height = 8.0f;
constexpr int W = 900, H = 700;

// The plot area of a square regular section without legends, computed from the window size:
// 0.75 of the width or 0.68 of the height, whichever is smaller, centred.
struct Layout {
    double left, top, side;
    double X(double f) const { return left + f * side; }
    double Y(double f) const { return top + (1.0 - f) * side; }
};
Layout Square_Layout(double width_share = 0.75, double centre = 0.5) {
    const double side = std::min(width_share * W, 0.68 * H);
    return {centre * W - side / 2, H / 2.0 - side / 2, side};
}

class Map_View : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Load_Gaussian_Map({{{0.5f, 0.5f, 0.5f}, Height}});
        Settings_Part().Map_View_State.layer_along_z = Grid_Count / 2 + 1;  // z = 0.5
        Settings_Part().Map_View_State.level_count = 3;
    }
    const Graphics::Image& Picture() const { return Settings_Part().Map_View_State.window_bitmap; }
};

// The contour lines cross the row through the peak where the Gaussian equals each level: the
// levels lie at L + (U - L) i / 4 between the map's minimum and maximum.
TEST_F(Map_View, ContourLinesCrossTheRowThroughThePeakAtTheLevelRadii) {
    Draw_Map_View();
    const auto& density = Data_Part().Loaded_Density_Map.density;
    const float low = *std::min_element(density.begin(), density.end());
    const float high = *std::max_element(density.begin(), density.end());
    ASSERT_NEAR(high, Height, 1e-4);
    const Layout layout = Square_Layout();
    const int row = int(std::lround(layout.Y(0.5)));
    for (int i = 1; i <= 3; ++i) {
        const double level = low + (high - low) * i / 4.0;
        EXPECT_NEAR(Drawing_Part().Drawing_Levels.levels[std::size_t(i - 1)], level, 1e-4);
        const double radius = Peak_Width * std::sqrt(2.0 * std::log(Height / level)) / Cell_Length;  // fractional
        for (int side : {-1, 1}) {
            const double expected = layout.X(0.5 + side * radius);
            int best = -1;
            for (int x = 0; x < W; ++x)
                if (Shows_Colour(Rgb(Picture(), x, row), Level_Rgb[std::size_t(i - 1)]) &&
                    (best < 0 || std::fabs(x - expected) < std::fabs(best - expected)))
                    best = x;
            ASSERT_GE(best, 0) << "level " << i;
            EXPECT_NEAR(best, expected, 3.0) << "level " << i << " side " << side;
        }
    }
    // Nothing of the levels beyond the outermost crossing along that row, apart from the frame.
    const double outer = layout.X(0.5 + Peak_Width * std::sqrt(2.0 * std::log(4.0)) / Cell_Length);
    for (int x = int(outer) + 4; x < int(layout.X(1.0)) - 3; ++x)
        for (const auto& c : Level_Rgb) EXPECT_FALSE(Shows_Colour(Rgb(Picture(), x, row), c)) << x;
}

TEST_F(Map_View, FilledContoursColourTheBandsAndTheThreeDViewDrawsTheSurface) {
    Settings_Part().Map_View_State.display_mode = 2;
    Draw_Map_View();
    const Layout layout = Square_Layout();
    // The peak's centre lies above the highest level: its colour; a far corner below the lowest.
    EXPECT_TRUE(Shows_Colour(Rgb(Picture(), int(layout.X(0.5)), int(layout.Y(0.5))), Level_Rgb[2], 0.9));
    const auto corner = Rgb(Picture(), int(layout.X(0.1)), int(layout.Y(0.1)));
    EXPECT_EQ(corner, (std::array<int, 3>{0, 0, 0}));

    // A user range typed upper bound first draws the same bands as the range typed in order.
    const Graphics::Image by_map = Picture();
    auto& view = Settings_Part().Map_View_State;
    const auto& density = Data_Part().Loaded_Density_Map.density;
    view.user_level_range = true;
    view.density_bounds = {*std::max_element(density.begin(), density.end()),
                           *std::min_element(density.begin(), density.end())};
    Draw_Map_View();
    EXPECT_TRUE(std::is_sorted(Drawing_Part().Drawing_Levels.levels.begin(), Drawing_Part().Drawing_Levels.levels.end()));
    EXPECT_TRUE(Picture().pixels == by_map.pixels);
    view.user_level_range = false;

    Settings_Part().Map_View_State.display_mode = 3;
    Draw_Map_View();
    EXPECT_GT(Count_Colour(Picture(), {255, 255, 255}, 0.9), 500);  // surface mesh and box
    for (const auto& c : Level_Rgb) EXPECT_GT(Count_Colour(Picture(), c), 20);  // contours on it
}

// The atoms of the slab in the colours of their height: on the layer, one step above, one step
// below; an atom two steps away is not drawn; a peak only when peaks are shown, whatever the
// case of its label; an atom at x = 0 also at x = 1.
TEST_F(Map_View, AtomsOfTheSlabInTheColoursOfTheirHeight) {
    struct Case {
        const char* label;
        std::array<float, 3> x;
        std::array<float, 2> plot;
        int colour;  // 0: not drawn
        bool peaks_shown;
    };
    const float step = 1.0f / Grid_Count;
    const std::vector<Case> cases = {
        {"O1", {0.2f, 0.2f, 0.5f}, {0.2f, 0.2f}, 16, false},
        {"C2", {0.8f, 0.2f, 0.5f + step}, {0.8f, 0.2f}, 192, false},
        {"N3", {0.2f, 0.8f, 0.5f - step}, {0.2f, 0.8f}, 128, false},
        {"S4", {0.8f, 0.8f, 0.5f + 2 * step}, {0.8f, 0.8f}, 0, false},
        {"pk5", {0.35f, 0.65f, 0.5f}, {0.35f, 0.65f}, 0, false},
        {"pk5", {0.35f, 0.65f, 0.5f}, {0.35f, 0.65f}, 16, true},
        {"Fe6", {0.0f, 0.6f, 0.5f}, {0.0f, 0.6f}, 16, false},
        {"Fe6", {0.0f, 0.6f, 0.5f}, {1.0f, 0.6f}, 16, false},
    };
    const Layout layout = Square_Layout();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.peaks_shown ? " peaks shown" : ""));
        Load_Gaussian_Map({{{0.5f, 0.5f, 0.5f}, Height}});
        auto& view = Settings_Part().Map_View_State;
        view.layer_along_z = Grid_Count / 2 + 1;
        view.level_count = 3;
        view.show_atoms = true;
        view.show_peaks = c.peaks_shown;
        auto& atoms = Settings_Part().Fourier_Input_Data.atoms;
        atoms.N_Atoms = 1;
        atoms.Atom.resize(1);
        atoms.Atom[0].Label = c.label;
        atoms.Atom[0].X = {c.x[0], c.x[1], c.x[2]};
        atoms.Atom[0].Occ = 1.0f;
        Draw_Map_View();
        EXPECT_TRUE(Drawing_Part().atom_list_built);
        // Left of and below the centre: the disc, clear of its label (which starts at the centre).
        const auto pixel = Rgb(Picture(), int(layout.X(c.plot[0]) - 8), int(layout.Y(c.plot[1]) + 4));
        for (int colour : {16, 128, 192}) {
            const Graphics::Colour k = Kit_Colour(colour);
            EXPECT_EQ(Shows_Colour(pixel, {k.red, k.green, k.blue}, 0.9), colour == c.colour) << colour;
        }
    }
}

// A section through four peaks of different heights with the atoms that sit on them, as a person
// sees it: every level colour and the atoms' colour appear, around each peak. REFINORA_SCREENSHOT
// keeps the picture.
TEST_F(Map_View, SectionOfFourPeaksWithTheirAtoms) {
    const std::vector<std::array<float, 3>> sites = {
        {0.25f, 0.25f, 0.5f}, {0.75f, 0.3f, 0.5f}, {0.3f, 0.75f, 0.5f}, {0.7f, 0.7f, 0.5f}};
    std::vector<Peak> peaks;
    for (std::size_t i = 0; i < sites.size(); ++i) peaks.push_back({sites[i], Height * (1.0f - 0.2f * float(i))});
    Load_Gaussian_Map(peaks);
    auto& view = Settings_Part().Map_View_State;
    view.layer_along_z = Grid_Count / 2 + 1;
    view.level_count = 6;
    view.show_atoms = true;
    auto& atoms = Settings_Part().Fourier_Input_Data.atoms;
    atoms.N_Atoms = int(sites.size());
    atoms.Atom.resize(sites.size());
    const char* labels[] = {"Fe1", "O1", "O2", "C1"};
    for (std::size_t i = 0; i < sites.size(); ++i) {
        atoms.Atom[i].Label = labels[i];
        atoms.Atom[i].X = {sites[i][0], sites[i][1], sites[i][2]};
        atoms.Atom[i].Occ = 1.0f;
    }
    Draw_Map_View();
    const Graphics::Image& picture = Picture();
    ASSERT_EQ(picture.width, W);
    for (const auto& level : Level_Rgb) EXPECT_GT(Count_Colour(picture, level, 0.9), 50) << level[0] << level[1] << level[2];
    const Graphics::Colour atom = Kit_Colour(16);
    EXPECT_GT(Count_Colour(picture, {atom.red, atom.green, atom.blue}, 0.9), 4 * 20);
    // Every peak is ringed: the row through each site crosses level lines on both sides of it.
    const Layout layout = Square_Layout();
    for (const auto& site : sites) {
        int left = 0, right = 0;
        for (int dx = 12; dx <= 100; ++dx)
            for (const auto& level : Level_Rgb) {
                left += Shows_Colour(Rgb(picture, int(layout.X(site[0])) - dx, int(layout.Y(site[1]))), level, 0.5);
                right += Shows_Colour(Rgb(picture, int(layout.X(site[0])) + dx, int(layout.Y(site[1]))), level, 0.5);
            }
        EXPECT_GT(left, 0) << site[0] << " " << site[1];
        EXPECT_GT(right, 0) << site[0] << " " << site[1];
    }
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) {
        EXPECT_EQ(Gui::Save_Image_File(picture, keep), "");
    }
}

TEST_F(Map_View, LegendsShrinkThePlotAndMoveItsCentre) {
    Drawing_State& drawing = Drawing_Part();
    Settings_Part().Map_View_State.show_legends = true;
    Settings_Part().Map_View_State.display_mode = 2;
    Draw_Map_View();
    const double side = std::min(0.68 * W, 0.68 * H);
    EXPECT_NEAR(drawing.Drawing_Plot.area.x0 * W, 0.45 * W - side / 2, 0.5);
    EXPECT_NEAR(drawing.Drawing_Plot.area.x1 * W, 0.45 * W + side / 2, 0.5);
    ASSERT_EQ(drawing.Drawing_Levels.texts.size(), 3u);
    EXPECT_EQ(drawing.Drawing_Levels.texts[1].size(), 15u);
    EXPECT_EQ(drawing.Drawing_Levels.texts[1].substr(0, 10), Fixed_Text(drawing.Drawing_Levels.levels[1], 10, 3));
}

// A sum of layers: the ranges are numbered from the depth minimum, limited to the grid, the
// sign filter holds for a single layer too, and the levels span the summed section.
TEST_F(Map_View, LayerSumsAndTheSignFilter) {
    Data_State& data = Data_Part();
    auto& view = Settings_Part().Map_View_State;
    const int n = Grid_Count;
    // A second, negative peak so that the sign filter has something to remove.
    Load_Gaussian_Map({{{0.5f, 0.5f, 0.5f}, Height}, {{0.25f, 0.25f, 0.5f}, -Height}});
    view.level_count = 3;
    auto value_at = [&](int i, int j, int k) {
        return data.Loaded_Density_Map.display_grid[Loaded_Density_Map_Type::Index(i, j, k, n + 1, n + 1)];
    };
    struct Case {
        std::array<float, 2> range;
        int first, last;
    };
    for (const Case& c : std::vector<Case>{{{0.45f, 0.55f}, 19, 23}, {{-0.2f, 0.0f}, 1, 1}, {{0.99f, 1.3f}, n, n}}) {
        view.layer_sum_on = true;
        view.sum_range_count = 1;
        view.sum_ranges[0] = c.range;
        view.sum_sign = Sum_Sign::All;
        Draw_Map_View();
        float expected = 0.0f;
        for (int k = c.first; k <= c.last; ++k) expected += value_at(21, 21, k);
        EXPECT_NEAR(data.Section_View.section_grid[20 + std::size_t(n + 1) * 20], expected, 1e-3) << c.range[0];
        const auto [lo, hi] = std::minmax_element(data.Section_View.section_grid.begin(), data.Section_View.section_grid.end());
        EXPECT_NEAR(Drawing_Part().Drawing_Levels.levels[1], (*lo + *hi) / 2, 1e-3);
    }
    view.layer_sum_on = false;
    view.sum_sign = Sum_Sign::Positive;
    view.layer_along_z = 21;
    Draw_Map_View();
    EXPECT_EQ(view.sum_range_count, 1);
    EXPECT_NEAR(data.Section_View.section_grid[20 + std::size_t(n + 1) * 20], value_at(21, 21, 21), 1e-4);
    EXPECT_EQ(data.Section_View.section_grid[10 + std::size_t(n + 1) * 10], 0.0f);  // the negative peak
}

// Cut into the grid in the picture, so that a parallelogram with slanted sides leaves two
// outer triangles; the masks paint them in the background colour, the frame has its ticks.
TEST_F(Map_View, MasksCoverTheOuterTrianglesOfASlantedSection) {
    Draw_Map_View();
    Clear_Window_Bitmap();
    // Fill the picture with the foreground, then mask a parallelogram leaning right.
    auto& bitmap = Settings_Part().Map_View_State.window_bitmap;
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), Graphics::To_Argb({200, 200, 200, 255}));
    const Section_Corners corners{{{0.0f, 0.0f}, {0.4f, 1.0f}, {1.0f, 1.0f}, {0.6f, 0.0f}}};
    Graphics::Draw_On_Image(bitmap, [&](Graphics::Canvas& canvas) {
        Graphics::Set_Canvas(Drawing_Part().Drawing_Plot, canvas);
        Mask_Outside_Parallelogram(corners, 0);
        Draw_Oblique_Frame(corners);
        Drawing_Part().Drawing_Plot.canvas = nullptr;
    }, false);
    const Layout layout = Square_Layout();
    auto at = [&](double h, double v) { return Rgb(bitmap, int(layout.X(h)), int(layout.Y(v))); };
    const std::array<int, 3> black{0, 0, 0}, grey{200, 200, 200};
    EXPECT_EQ(at(0.05, 0.8), black);  // upper left, outside the edge P1-P2
    EXPECT_EQ(at(0.95, 0.2), black);  // lower right, outside the edge P3-P4
    EXPECT_EQ(at(0.5, 0.5), grey);    // inside the section
    EXPECT_EQ(at(0.3, 0.2), grey);
    EXPECT_EQ(at(0.7, 0.8), grey);
    // Ticks of the left edge go 4 pixels left of the slanted edge, at tenths from P1 to P2.
    const double tx = layout.X(0.2), ty = layout.Y(0.5);
    EXPECT_EQ(Rgb(bitmap, int(std::lround(tx - 3)), int(std::lround(ty))), (std::array<int, 3>{255, 255, 255}));
    // Outside a drawing the routines draw nothing and do not fail.
    Mask_Outside_Parallelogram(corners, 1);
    Draw_Oblique_Frame(corners);
}

TEST(Section_Status, TextsOfTheSectionKinds) {
    Load_Gaussian_Map({});
    auto& view = Settings_Part().Map_View_State;
    view.layer_along_z = 5;
    std::string text = Section_Status_Text();
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(text.substr(0, 50), " Layer Z:   5/ 41           Z:  0.1000" + std::string(12, ' '));
    view.view_axis = 3;
    view.layer_along_y = 41;
    EXPECT_EQ(Section_Status_Text().substr(0, 38), " Layer Y:  41/ 41           Y:  1.0000");
    view.layer_sum_on = true;
    view.sum_entered = {0.25f, 0.5f};
    EXPECT_EQ(Section_Status_Text().substr(0, 42), " Add Layers Y            0.2500 <-> 0.5000");
    view.plane_mode = true;
    EXPECT_EQ(Section_Status_Text(), std::string(100, ' '));
    view.layer_sum_on = false;
    view.plane_normal = {1.0f, -2.0f, 0.5f};
    view.plane_window = {1.0f, 3.0f, 2.0f, 4.0f};
    view.plane_offset = 2.0f;
    // D = -|(1, -2, 0.5)| * 2 = -4.583
    std::string plane = Section_Status_Text();
    while (!plane.empty() && plane.back() == ' ') plane.pop_back();
    EXPECT_EQ(plane, "Plane      1.000X    -2.000Y+      0.500Z      -4.583 = 0");
}

// ---- The isosurface picture -----------------------------------------------------------------

class Isosurface_View : public Map_View {
protected:
    // The library's mesh of the Gaussian peak at half its height, centred on the peak in
    // angstrom: x, y across the picture, depth z.
    void Build_Peak_Mesh() {
        LTMD_Density_Map::Fill_Mesh_Case_Table();
        const int n = Grid_Count;
        LTMD_Density_Map::Density_Map map(n, n, n);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    map(i, j, k) = Data_Part().Loaded_Density_Map.density[Loaded_Density_Map_Type::Index(i + 1, j + 1, k + 1, n, n)];
        auto& mesh = Settings_Part().Map_View_State.iso_mesh;
        mesh.vertices.assign(Iso_Mesh_Capacity, {});
        std::vector<int> counts;
        const float level = Height / 2;
        LTMD_Density_Map::Map_Isosurface_Mesh(map, std::span<const float>(&level, 1), "TT", counts, mesh.vertices);
        ASSERT_EQ(counts.size(), 1u);
        mesh.count = counts[0];
        ASSERT_GT(mesh.count, 100);
        for (int v = 0; v < mesh.count; ++v)
            for (int a = 0; a < 3; ++a) mesh.vertices[std::size_t(v)][std::size_t(a)] = (mesh.vertices[std::size_t(v)][std::size_t(a)] - 0.5f) * Cell_Length;
        Settings_Part().Map_View_State.view_box = {-3.0f, 3.0f, -3.0f, 3.0f};
        Settings_Part().Map_View_State.display_mode = 4;
    }
    // The pixel of a point of the view box: the box centred in the picture at one scale on both
    // axes (the larger that shows it whole), y upwards.
    static double Box_Scale() {
        const auto& box = Settings_Part().Map_View_State.view_box;
        return std::min(double(W) / (box[1] - box[0]), double(H) / (box[3] - box[2]));
    }
    static std::array<int, 2> Pixel_Of(double x, double y) {
        const auto& box = Settings_Part().Map_View_State.view_box;
        const double s = Box_Scale();
        return {int(std::lround(0.5 * W + (x - 0.5 * (box[0] + box[1])) * s)),
                int(std::lround(0.5 * H - (y - 0.5 * (box[2] + box[3])) * s))};
    }
    int Ramp_Pixels() const {
        int count = 0;
        for (int c = 83; c <= 95; ++c) {
            const Graphics::Colour k = Kit_Colour(c);
            count += Count_Colour(Picture(), {k.red, k.green, k.blue}, 0.95);
        }
        return count;
    }
};

TEST_F(Isosurface_View, FacetsInTheDepthRampAndBondsOfTheFragment) {
    Build_Peak_Mesh();
    auto& fragment = Data_Part().Atom_Fragment;
    fragment.fragment_loaded = true;
    fragment.atom_count = 3;
    fragment.entries = {{1, 1, {2}}, {2, 1, {1}}, {3, 0, {}}};
    fragment.cartesian = {{-2.8f, -2.8f, 0.0f}, {-2.8f, 2.8f, 1.0f}, {2.5f, 2.5f, 0.0f}};
    Draw_Isosurface_View();
    // The sphere of the surface, radius sqrt(2 ln 2) angstrom at half height, fills the middle.
    const double radius_px = std::sqrt(2.0 * std::log(2.0)) * Box_Scale();
    EXPECT_GT(Ramp_Pixels(), int(0.5 * 3.14159 * radius_px * radius_px));
    // The bond from atom 1 to atom 2 runs along x = -2.8: white pixels at its middle.
    const auto [bond_x, bond_y] = Pixel_Of(-2.8, 0.0);
    bool white = false;
    for (int dx = -1; dx <= 1; ++dx) white = white || Shows_Colour(Rgb(Picture(), bond_x + dx, bond_y), {255, 255, 255}, 0.3);
    EXPECT_TRUE(white);
    // The unlinked atom 3 gives no line.
    const auto [lone_x, lone_y] = Pixel_Of(2.5, 2.5);
    EXPECT_EQ(Rgb(Picture(), lone_x, lone_y), (std::array<int, 3>{0, 0, 0}));
}

// Groups are walked by the library's group sizes: a quadrilateral-and-triangle group takes
// seven entries, an unknown code one, a group cut off by the count none.
TEST_F(Isosurface_View, GroupsFollowTheLibrarysSizes) {
    auto& mesh = Settings_Part().Map_View_State.iso_mesh;
    Settings_Part().Map_View_State.view_box = {0.0f, 10.0f, 0.0f, 10.0f};
    mesh.vertices.assign(Iso_Mesh_Capacity, {});
    std::vector<std::array<float, 4>> list;
    auto add = [&](std::vector<std::array<float, 2>> points, int code, float depth) {
        for (const auto& p : points) list.push_back({p[0], p[1], depth, float(code)});
    };
    add({{1, 1}, {2, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 4}, {1, 4}}, 3, 0.0f);          // triangle + quadrilateral
    add({{9, 9}}, 9, 0.0f);                                                          // unknown code
    add({{5, 5}, {6, 5}, {6, 6}, {5, 6}}, 5, 1.0f);                                 // quadrilateral
    add({{8, 1}, {9, 1}, {8, 2}, {8, 3}, {9, 3}, {9, 4}, {8, 4}}, 6, 0.5f);          // triangle + quadrilateral
    add({{1, 8}, {2, 8}, {2, 9}}, 2, 0.0f);                                          // cut off: 3 of 4
    std::copy(list.begin(), list.end(), mesh.vertices.begin());
    mesh.count = int(list.size());
    Draw_Isosurface_View();
    auto lit = [&](double x, double y) {
        const auto [px, py] = Pixel_Of(x, y);
        return Rgb(Picture(), px, py) != std::array<int, 3>{0, 0, 0};
    };
    EXPECT_TRUE(lit(1.3, 1.3));  // first triangle
    EXPECT_TRUE(lit(1.5, 3.5));  // its quadrilateral
    EXPECT_TRUE(lit(5.5, 5.5));  // code 5 as a quadrilateral
    EXPECT_TRUE(lit(8.3, 1.3));
    EXPECT_TRUE(lit(8.5, 3.5));
    EXPECT_FALSE(lit(1.8, 8.5));  // the group cut off by the count
    EXPECT_FALSE(lit(5.0, 8.0));
}

TEST_F(Isosurface_View, FlatBoxesAndEmptyMeshesDrawABlankPicture) {
    Settings_State& settings = Settings_Part();
    Build_Peak_Mesh();
    struct Case {
        std::array<float, 4> box;
        int count;
    };
    for (const Case& c : std::vector<Case>{{{1, 1, -3, 3}, -1}, {{-3, 3, 2, 2}, -1}, {{-3, 3, -3, 3}, 0}, {{-3, 3, -3, 3}, -5}}) {
        settings.Map_View_State.view_box = c.box;
        const int saved = settings.Map_View_State.iso_mesh.count;
        if (c.count != -1) settings.Map_View_State.iso_mesh.count = c.count;
        Draw_Isosurface_View();
        EXPECT_EQ(Ramp_Pixels(), 0);
        settings.Map_View_State.iso_mesh.count = saved;
    }
}

}  // namespace
