// densmap on the screen: the built program under a private X server on the bundled map (an Fo
// synthesis of anglesite, PbSO4, computed by cctbx: scripts/examples/make_example_map.py), as a
// person uses it. The section through the lead atom (layer 7 of 37 along z, z = 1/6) shows the
// contours of the highest levels around the lead atom and the lowest around the sulphur atom
// beside it, "Fill Contour 2D" fills them, "Isosurface" shows the surfaces of the whole cell.
// The pictures are the README's (REFINORA_PICTURES).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/screen_session.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform of the
// test's own application until the process ends is the system's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace fs = std::filesystem;
using test_support::Screen_Session;
using test_support::Screen_Window;

// Atoms of the published structure (examples/pbso4/pbso4_sim.rcf) in the section z = 1/6: the
// lead atom itself and the sulphur atom at (1/2 - x, -y, 1/2 + z) = (0.4346, 0.75, 0.1839).
constexpr std::array<double, 2> Lead{0.1879, 0.25};
constexpr std::array<double, 2> Sulphur{0.4346, 0.75};
// A place of the section far from every atom of the layer.
constexpr std::array<double, 2> Empty_Place{0.70, 0.45};

using Rgb = std::array<int, 3>;

Rgb Pixel(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

int Distance(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The level of the first colour set (1 to 20) a pixel shows, 0 for none.
int Level_Of(const Rgb& p) {
    for (int level = 1; level <= Densmap::Level_Count_Max; ++level) {
        const auto& c = Densmap::Level_Colour_Set_1[std::size_t(level - 1)];
        if (Distance(p, {c[0], c[1], c[2]}) <= 30) return level;
    }
    return 0;
}

bool Background(const Rgb& p) { return p[0] + p[1] + p[2] < 40; }
// The white of the axes, also where smoothing spreads a line over two pixels of grey.
bool Foreground(const Rgb& p) {
    const auto [low, high] = std::minmax({p[0], p[1], p[2]});
    return low > 60 && high - low < 20;
}

// The section's frame in the window's picture: the white axis box, found as the rows and
// columns that white pixels cross for most of the box's length.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool Found() const { return right - left > 100 && bottom - top > 100; }
    // A point of the section (fractions of the axes) in pixels.
    std::array<int, 2> At(const std::array<double, 2>& f) const {
        return {int(std::lround(left + f[0] * (right - left))), int(std::lround(bottom - f[1] * (bottom - top)))};
    }
    int Radius(double fraction) const { return int(std::lround(fraction * (right - left))); }
};

// The drawing area of the window's picture: below the two toolbars, above the status bar.
constexpr int Area_Top = 60, Area_Bottom_Margin = 30;

Frame Find_Frame(const QImage& picture) {
    Frame frame;
    std::vector<int> rows, columns;
    const int first_row = Area_Top, last_row = picture.height() - Area_Bottom_Margin;
    for (int y = first_row; y < last_row; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < picture.width(); ++x) {
            run = Foreground(Pixel(picture, x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > picture.width() / 3) rows.push_back(y);
    }
    for (int x = 0; x < picture.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = first_row; y < last_row; ++y) {
            run = Foreground(Pixel(picture, x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > (last_row - first_row) / 3) columns.push_back(x);
    }
    if (rows.size() < 2 || columns.size() < 2) return frame;
    frame.top = rows.front();
    frame.bottom = rows.back();
    frame.left = columns.front();
    frame.right = columns.back();
    return frame;
}

// The pixels of a disc by what they show: the levels seen, and how many show any level.
struct Disc_Census {
    std::vector<int> levels;
    int pixels = 0, coloured = 0;
    int Highest() const { return levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end()); }
    int Lowest() const { return levels.empty() ? 0 : *std::min_element(levels.begin(), levels.end()); }
};

Disc_Census Census(const QImage& picture, const std::array<int, 2>& centre, int radius) {
    Disc_Census census;
    for (int y = centre[1] - radius; y <= centre[1] + radius; ++y)
        for (int x = centre[0] - radius; x <= centre[0] + radius; ++x) {
            if ((x - centre[0]) * (x - centre[0]) + (y - centre[1]) * (y - centre[1]) > radius * radius) continue;
            if (!picture.rect().contains(x, y)) continue;
            ++census.pixels;
            const int level = Level_Of(Pixel(picture, x, y));
            if (level == 0) continue;
            ++census.coloured;
            if (std::find(census.levels.begin(), census.levels.end(), level) == census.levels.end())
                census.levels.push_back(level);
        }
    return census;
}

class DensmapScreen : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir_{"densmap_screen", true};
    Screen_Session screen_;
    Screen_Window window_;

    // The window's picture once its graphics part has drawn the section (its white frame).
    QImage Window_Shot() {
        const QImage shot = screen_.Settled();
        return test_support::Window_Picture(shot, window_);
    }
    // The toolbars' strip of the window, where the buttons are clicked.
    QRect Toolbars() const { return {window_.x, window_.y, window_.width, 70}; }

    // Clicks a toolbar button by its text and waits until the drawing area or the status bar
    // below it has changed (the button's own look changes at once, the picture when it is drawn).
    void Press(const QString& button) {
        const QImage before = screen_.Settled();
        const QRect below(window_.x, window_.y + Area_Top, window_.width, window_.height - Area_Top);
        ASSERT_TRUE(screen_.Click_Text(before, button, Toolbars())) << button.toStdString() << " not on the toolbar";
        screen_.Wait_For([&](const QImage& shot) { return shot.copy(below) != before.copy(below); }, 20);
    }
};

TEST_F(DensmapScreen, TheSectionThroughTheLeadAtomAndTheIsosurfaceAreDrawn) {
    if (!screen_.Running()) GTEST_SKIP() << screen_.Problem();
    fs::copy_file(fs::path(DENSMAP_EXAMPLES) / "pbso4.map", "pbso4.map");
    ASSERT_TRUE(screen_.Start(DENSMAP_PROGRAM, {"pbso4.map"}, {{"REFINORA", std::nullopt}, {"DENSMAP", std::nullopt}}));

    // The map opens in the graphics part at once, titled with the map's title.
    const std::optional<Screen_Window> window = screen_.Wait_For_Window("Densmap Program: PbSO4 anglesite");
    ASSERT_TRUE(window) << test_support::Read_File("stderr.txt");
    window_ = *window;
    EXPECT_GE(window_.x, 0);
    EXPECT_GE(window_.y, 0);
    EXPECT_LE(window_.x + window_.width, 1280);
    EXPECT_LE(window_.y + window_.height, 1024);

    // The first layer (z = 0) is drawn: the frame of the section on the black ground.
    screen_.Wait_For([&](const QImage& shot) {
        return Find_Frame(test_support::Window_Picture(shot, window_)).Found();
    });
    const Frame frame = Find_Frame(Window_Shot());
    ASSERT_TRUE(frame.Found()) << "the drawing area shows no section";
    // x/a runs along a = 8.48 A, y/b along b = 5.40 A: the frame keeps the cell's proportions.
    EXPECT_NEAR(double(frame.right - frame.left) / (frame.bottom - frame.top), 8.482 / 5.398, 0.03);

    for (int k = 0; k < 6; ++k) Press("Actual Layer +1");
    const QImage section = Window_Shot();
    test_support::Keep_Picture(section, "densmap_section.png");
    const int r = frame.Radius(0.05);
    const Disc_Census lead = Census(section, frame.At(Lead), r);
    const Disc_Census sulphur = Census(section, frame.At(Sulphur), r);
    const Disc_Census empty = Census(section, frame.At(Empty_Place), r);
    // The lead atom carries the highest levels of the map (its density peaks at the layer), the
    // sulphur atom only the lowest; nothing is drawn far from the atoms.
    EXPECT_GE(lead.Highest(), 19);
    EXPECT_GE(lead.levels.size(), 10u);
    EXPECT_GE(sulphur.Lowest(), 1);
    EXPECT_LE(sulphur.Highest(), 6);
    EXPECT_EQ(empty.coloured, 0);
    const Disc_Census sulphur_core = Census(section, frame.At(Sulphur), r / 3);

    Press("Fill Contour 2D");
    const QImage filled = Window_Shot();
    // The bands between the levels are filled: the core of the sulphur atom is coloured all over,
    // where the contour lines crossed it only here and there.
    const Disc_Census filled_core = Census(filled, frame.At(Sulphur), r / 3);
    EXPECT_GT(filled_core.coloured, filled_core.pixels * 2 / 3);
    EXPECT_LT(sulphur_core.coloured, sulphur_core.pixels / 3);
    EXPECT_GE(Census(filled, frame.At(Lead), r).Highest(), 19);
    EXPECT_EQ(Census(filled, frame.At(Empty_Place), r).coloured, 0);

    Press("Isosurface");
    const QImage surface = Window_Shot();
    test_support::Keep_Picture(surface, "densmap_isosurface.png");
    // The surfaces around the atoms of the whole cell (4 Pb, 4 S, 16 O, some behind others),
    // shaded by depth (blue over black), spread over the drawing area.
    const int width = surface.width(), height = surface.height() - Area_Bottom_Margin;
    std::vector<int> blob(std::size_t(width) * std::size_t(height), -1);
    int shaded = 0, left = width, right = 0, top = height, bottom = 0, surfaces = 0;
    const auto shows_surface = [&](int x, int y) {
        const Rgb p = Pixel(surface, x, y);
        return !Background(p) && p[2] > p[0] + 40;
    };
    for (int y = Area_Top; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!shows_surface(x, y) || blob[std::size_t(y * width + x)] >= 0) continue;
            // The surface this pixel belongs to, filled from it.
            int size = 0;
            std::vector<std::array<int, 2>> todo{{x, y}};
            blob[std::size_t(y * width + x)] = surfaces;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++size;
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                for (const auto& [dx, dy] : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qx >= width || qy < Area_Top || qy >= height) continue;
                    if (blob[std::size_t(qy * width + qx)] >= 0 || !shows_surface(qx, qy)) continue;
                    blob[std::size_t(qy * width + qx)] = surfaces;
                    todo.push_back({qx, qy});
                }
            }
            shaded += size;
            if (size >= 20) ++surfaces;
        }
    EXPECT_GE(surfaces, 12);
    EXPECT_GT(shaded, width * height / 50);
    EXPECT_GT(right - left, width / 2);
    EXPECT_GT(bottom - top, (height - Area_Top) / 2);
}

}  // namespace
