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
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Screen_Program;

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

// The drawing area of the window's picture: below the toolbars (as many rows as their buttons
// take at the window's width), above the status bar. Its top is the first row below the menu
// rows that is black all across.
constexpr int Area_Bottom_Margin = 30;

int Area_Top(const QImage& picture) {
    for (int y = 20; y < picture.height() - Area_Bottom_Margin; ++y) {
        bool black = true;
        for (int x = 0; x < picture.width() && black; x += 4) black = Background(Pixel(picture, x, y));
        if (black) return y;
    }
    return picture.height();
}

Frame Find_Frame(const QImage& picture) {
    Frame frame;
    std::vector<int> rows, columns;
    const int first_row = Area_Top(picture), last_row = picture.height() - Area_Bottom_Margin;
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

// The surfaces of the isosurface view: pixels shaded by depth (blue over black) in the drawing
// area, grouped into connected surfaces.
struct Surfaces {
    int count = 0, shaded = 0, left = 0, right = 0, top = 0, bottom = 0;
};

Surfaces Find_Surfaces(const QImage& surface) {
    Surfaces found;
    const int width = surface.width(), height = surface.height() - Area_Bottom_Margin;
    const int top = Area_Top(surface);
    if (height <= top) return found;
    std::vector<int> blob(std::size_t(width) * std::size_t(height), -1);
    found.left = width, found.top = height;
    const auto shows_surface = [&](int x, int y) {
        const Rgb p = Pixel(surface, x, y);
        return !Background(p) && p[2] > p[0] + 40;
    };
    for (int y = top; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!shows_surface(x, y) || blob[std::size_t(y * width + x)] >= 0) continue;
            // The surface this pixel belongs to, filled from it.
            int size = 0;
            std::vector<std::array<int, 2>> todo{{x, y}};
            blob[std::size_t(y * width + x)] = found.count;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++size;
                found.left = std::min(found.left, px);
                found.right = std::max(found.right, px);
                found.top = std::min(found.top, py);
                found.bottom = std::max(found.bottom, py);
                for (const auto& [dx, dy] : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qx >= width || qy < top || qy >= height) continue;
                    if (blob[std::size_t(qy * width + qx)] >= 0 || !shows_surface(qx, qy)) continue;
                    blob[std::size_t(qy * width + qx)] = found.count;
                    todo.push_back({qx, qy});
                }
            }
            found.shaded += size;
            if (size >= 20) ++found.count;
        }
    return found;
}

// What the status bar says of a layer of the map along z (37 layers, z from 0 in steps of 1/36).
QString Layer_Status(int layer) {
    return QString("Layer Z: %1/ 37%2Z: %3").arg(layer, 3).arg(QString(11, ' ')).arg((layer - 1) / 36.0, 7, 'f', 4);
}

constexpr int Status_Height = 24;

class DensmapScreen : public ::testing::Test {
protected:
    test_support::Example_Folder dir_{"pbso4"};
    std::unique_ptr<Screen_Program> screen_;
    static constexpr const char* Title = "Densmap Program: PbSO4 anglesite";

    // The window's look once ready holds for it (its title begins with the title given: the
    // graphics part's by default).
    std::optional<Screen_Program::Look> Look(const std::function<bool(const Screen_Program::Look&)>& ready,
                                             const char* title = Title) {
        return screen_->Look_At(title, ready, test_support::Screen_Wait, {}, test_support::Title_Match::Start);
    }

    // The window's picture once it shows what ready asks for (or the time is up).
    QImage Window_Shot(const std::function<bool(const QImage&)>& ready) {
        const std::optional<Screen_Program::Look> look = Look([&](const Screen_Program::Look& seen) { return ready(seen.picture); });
        return look ? look->picture : QImage();
    }
    // The window's status bar says what the picture shows.
    static bool Says(const QImage& picture, const QString& status) {
        return bool(test_support::Find_Text(picture, status,
                                            QRect(0, picture.height() - Status_Height, picture.width(), Status_Height), 0.97));
    }

    // The toolbars' rows of the window's picture.
    static QRect Toolbars(const QImage& picture) { return QRect(0, 0, picture.width(), Area_Top(picture)); }

    // Clicks a toolbar button by its text, where the window shows it now.
    void Press(const QString& button, const char* title = Title) {
        const std::optional<Screen_Program::Look> look = Look(
            [&](const Screen_Program::Look& seen) {
                return bool(test_support::Find_Text(seen.picture, button, Toolbars(seen.picture)));
            },
            title);
        ASSERT_TRUE(look);
        const QRect toolbars = Toolbars(look->picture).translated(look->window.place.topLeft());
        ASSERT_TRUE(screen_->Click_Text(look->screen, button, toolbars)) << button.toStdString() << " not on the toolbar";
    }

    // Types the name into the file dialog of that title once it lists the file, and presses
    // Return until the dialog has gone (Return may first close the list of completions).
    void Choose_File(const std::string& dialog_title, const std::string& name) {
        const std::optional<test_support::Screen_Window> dialog = screen_->Wait_For_Window(dialog_title);
        ASSERT_TRUE(dialog) << "no file dialog " << dialog_title;
        EXPECT_TRUE(screen_->Look_At(dialog_title, [&](const Screen_Program::Look& seen) {
            return bool(test_support::Find_Text(seen.picture, QString::fromStdString(name), seen.picture.rect()));
        }));
        screen_->Screen().Type(*dialog, name);
        bool gone = false;
        for (int press = 0; press < 6 && !gone; ++press) {
            screen_->Screen().Key(*dialog, Return_Key);
            gone = screen_->Wait_Until_Gone(dialog_title, std::chrono::seconds(15));
        }
        ASSERT_TRUE(gone) << "the file dialog did not take " << name;
    }

    // Answers the message box of that title with Return; its text is not read here.
    void Dismiss(const std::string& box_title) {
        const std::optional<test_support::Screen_Window> box = screen_->Wait_For_Window(box_title);
        ASSERT_TRUE(box) << "no box " << box_title;
        bool gone = false;
        for (int press = 0; press < 6 && !gone; ++press) {
            screen_->Screen().Key(*box, Return_Key);
            gone = screen_->Wait_Until_Gone(box_title, std::chrono::seconds(15));
        }
        ASSERT_TRUE(gone) << box_title << " stayed";
    }

    static constexpr std::uint32_t Return_Key = 0xff0d;

    // densmap started on the file of the test's folder, as a person starts it; false when there
    // is no screen to start it on.
    bool Start(const std::string& file) {
        screen_ = std::make_unique<Screen_Program>(DENSMAP_PROGRAM, std::vector<std::string>{file}, dir_.path(),
                                                   std::map<std::string, std::optional<std::string>>{
                                                       {"REFINORA", std::nullopt}, {"DENSMAP", std::nullopt}});
        return screen_->Problem().empty();
    }
};

TEST_F(DensmapScreen, TheSectionThroughTheLeadAtomAndTheIsosurfaceAreDrawn) {
    fs::copy_file(fs::path(DENSMAP_EXAMPLES) / "pbso4.map", "pbso4.map");
    if (!Start("pbso4.map")) GTEST_SKIP() << screen_->Problem();

    // The map opens in the graphics part at once, titled with the map's title; the first layer
    // (z = 0) is drawn: the frame of the section on the black ground.
    const std::optional<Screen_Program::Look> opened = Look([](const Screen_Program::Look& seen) {
        return Find_Frame(seen.picture).Found() && Says(seen.picture, Layer_Status(1));
    });
    ASSERT_TRUE(opened) << test_support::Read_File("stderr.txt");
    const QRect window = opened->window.place;
    // Whole on the screen of 1280 x 1024 pixels.
    EXPECT_TRUE(screen_->Screen().Area().contains(window)) << window.x() << ", " << window.y() << ", " << window.width() << " x " << window.height();

    // The window keeps densmap's 800 x 600 pixels, and its two toolbars wrap onto rows that fit
    // it: the last button of each is on the screen.
    EXPECT_EQ(window.size(), QSize(800, 600));
    for (const char* last : {"Exit on Graphics part", "Foreground Colours"})
        EXPECT_TRUE(test_support::Find_Text(opened->picture, last, Toolbars(opened->picture))) << last << " is not shown";

    const Frame frame = Find_Frame(opened->picture);
    ASSERT_TRUE(frame.Found()) << "the drawing area shows no section";
    // x/a runs along a = 8.48 A, y/b along b = 5.40 A: the frame keeps the cell's proportions.
    EXPECT_NEAR(double(frame.right - frame.left) / (frame.bottom - frame.top), 8.482 / 5.398, 0.03);

    // Up to layer 7, one press at a time: each waited for until the status bar names its layer.
    const int r = frame.Radius(0.05);
    for (int layer = 2; layer <= 7; ++layer) {
        Press("Actual Layer +1");
        const QImage stepped = Window_Shot([&](const QImage& seen) { return Says(seen, Layer_Status(layer)); });
        ASSERT_TRUE(Says(stepped, Layer_Status(layer))) << "layer " << layer << " not shown";
    }
    // The lead atom carries the highest levels of the map (its density peaks at the layer), the
    // sulphur atom only the lowest; nothing is drawn far from the atoms.
    const auto section_drawn = [&](const QImage& seen) {
        const Disc_Census lead = Census(seen, frame.At(Lead), r);
        const Disc_Census sulphur = Census(seen, frame.At(Sulphur), r);
        return Says(seen, Layer_Status(7)) && lead.Highest() >= 19 && lead.levels.size() >= 10 && sulphur.Lowest() >= 1 &&
               sulphur.Highest() <= 6 && Census(seen, frame.At(Empty_Place), r).coloured == 0;
    };
    const QImage section = Window_Shot(section_drawn);
    test_support::Keep_Picture(test_support::Without_Status_Bar(section), "densmap_section.png");
    const Disc_Census lead = Census(section, frame.At(Lead), r);
    const Disc_Census sulphur = Census(section, frame.At(Sulphur), r);
    const Disc_Census empty = Census(section, frame.At(Empty_Place), r);
    EXPECT_GE(lead.Highest(), 19);
    EXPECT_GE(lead.levels.size(), 10u);
    EXPECT_GE(sulphur.Lowest(), 1);
    EXPECT_LE(sulphur.Highest(), 6);
    EXPECT_EQ(empty.coloured, 0);
    const Disc_Census sulphur_core = Census(section, frame.At(Sulphur), r / 3);

    Press("Fill Contour 2D");
    // The bands between the levels are filled: most of the core of the sulphur atom is coloured,
    // where the contour lines crossed it only here and there.
    const auto filled_drawn = [&](const QImage& seen) {
        const Disc_Census core = Census(seen, frame.At(Sulphur), r / 3);
        return core.coloured > core.pixels / 2 && Census(seen, frame.At(Lead), r).Highest() >= 19 &&
               Census(seen, frame.At(Empty_Place), r).coloured == 0;
    };
    const QImage filled = Window_Shot(filled_drawn);
    const Disc_Census filled_core = Census(filled, frame.At(Sulphur), r / 3);
    EXPECT_GT(filled_core.coloured, filled_core.pixels / 2);
    EXPECT_LT(sulphur_core.coloured, sulphur_core.pixels / 3);
    EXPECT_GE(Census(filled, frame.At(Lead), r).Highest(), 19);
    EXPECT_EQ(Census(filled, frame.At(Empty_Place), r).coloured, 0);

    Press("Isosurface");
    const auto surfaces_drawn = [&](const QImage& seen) {
        const Surfaces s = Find_Surfaces(seen);
        const int width = seen.width(), height = seen.height() - Area_Bottom_Margin;
        return s.count >= 12 && s.shaded > width * height / 50 && s.right - s.left > 2 * width / 5 &&
               s.bottom - s.top > (height - Area_Top(seen)) / 2;
    };
    const QImage surface = Window_Shot(surfaces_drawn);
    test_support::Keep_Picture(test_support::Without_Status_Bar(surface), "densmap_isosurface.png");
    // The surfaces around the atoms of the whole cell (4 Pb, 4 S, 16 O, some behind others),
    // shaded by depth (blue over black), spread over the drawing area in the cell's proportions
    // (a = 8.5 by b = 5.4 angstrom, in an area more than twice as wide as high).
    const int width = surface.width(), height = surface.height() - Area_Bottom_Margin;
    const Surfaces surfaces = Find_Surfaces(surface);
    EXPECT_GE(surfaces.count, 12);
    EXPECT_GT(surfaces.shaded, width * height / 50);
    EXPECT_GT(surfaces.right - surfaces.left, 2 * width / 5);
    EXPECT_GT(surfaces.bottom - surfaces.top, (height - Area_Top(surface)) / 2);
}

// A damaged map opened after the map was viewed is refused, and Plot then shows the map viewed
// before: its first layer of 37 with the frame of the cell's proportions, the lead atom's
// contours at layer 7, and the program still running. Two damaged files: the binary map with
// its grid item set to 4096 x 4096 x 4096 (each count allowed, the map beyond the cap) and a MAP
// text file whose GRID line says so; either grid, kept, would size the section from it.
TEST_F(DensmapScreen, PlotAfterARefusedMapShowsTheMapViewedBefore) {
    fs::copy_file(fs::path(DENSMAP_EXAMPLES) / "pbso4.map", "pbso4.map");
    if (!Start("pbso4.map")) GTEST_SKIP() << screen_->Problem();
    const std::optional<Screen_Program::Look> opened = Look([](const Screen_Program::Look& seen) {
        return Find_Frame(seen.picture).Found() && Says(seen.picture, Layer_Status(1));
    });
    ASSERT_TRUE(opened) << test_support::Read_File("stderr.txt");
    const Frame frame = Find_Frame(opened->picture);

    // The converted map (pbso4.bin, grid 42 x 28 x 36, no peaks) with its grid item changed:
    // it stands 56 + 8 bytes before the values.
    std::string bytes = test_support::Read_File("pbso4.bin");
    const std::size_t grid_at = bytes.size() - 4 * std::size_t(42 * 28 * 36) - 8 - 56;
    ASSERT_LT(grid_at, bytes.size());
    std::int32_t grid[3];
    std::memcpy(grid, bytes.data() + grid_at, sizeof grid);
    ASSERT_EQ((std::array<int, 3>{grid[0], grid[1], grid[2]}), (std::array<int, 3>{42, 28, 36}));
    const std::int32_t damaged[3] = {4096, 4096, 4096};
    std::memcpy(bytes.data() + grid_at, damaged, sizeof damaged);
    std::ofstream("damaged.bin", std::ios::binary) << bytes;
    std::ofstream("damaged.map") << "MAP\nDamaged\nCELL 5 5 5 90 90 90\nSPGR P 1\n  GRID 4096 4096 4096 0 1 0 1 0 1\n"
                                    "DENSITY_MAP\n1 2 3\n";

    // The view comes back as it was left: layer 1 the first time, layer 7 the second.
    int layer_left = 1;
    for (const char* damaged_file : {"damaged.bin", "damaged.map"}) {
        SCOPED_TRACE(damaged_file);
        Press("Exit on Graphics part");
        Press("Open", "Densmap Program");
        Choose_File("Load Input File", damaged_file);
        Dismiss("Error Message");
        Press("Plot", "Densmap Program");
        // The graphics part again, on the map viewed before.
        const std::optional<Screen_Program::Look> plotted = Look([&](const Screen_Program::Look& seen) {
            return Find_Frame(seen.picture).Found() && Says(seen.picture, Layer_Status(layer_left));
        });
        ASSERT_TRUE(plotted) << "Plot does not show the map viewed before";
        ASSERT_TRUE(Says(plotted->picture, Layer_Status(layer_left))) << test_support::Read_File("stderr.txt");
        const Frame again = Find_Frame(plotted->picture);
        EXPECT_NEAR(again.left, frame.left, 2);
        EXPECT_NEAR(again.right, frame.right, 2);
        EXPECT_NEAR(again.bottom - again.top, frame.bottom - frame.top, 2);
        for (int layer = layer_left + 1; layer <= 7; ++layer) {
            Press("Actual Layer +1");
            ASSERT_TRUE(Says(Window_Shot([&](const QImage& seen) { return Says(seen, Layer_Status(layer)); }),
                             Layer_Status(layer)));
        }
        const QImage section = Window_Shot([&](const QImage& seen) {
            return Census(seen, again.At(Lead), again.Radius(0.05)).Highest() >= 19;
        });
        EXPECT_GE(Census(section, again.At(Lead), again.Radius(0.05)).Highest(), 19);
        EXPECT_TRUE(screen_->Program().Running());
        layer_left = 7;
    }
}

// A spherical density: a Gaussian of 0.7 angstrom at the centre of a cubic cell of 10 angstrom
// (24 points a side), with the atom C1 there, as a MAP text file.
void Write_Sphere_Map(const std::string& name) {
    std::ofstream out(name);
    out << "MAP\nSphere\nCELL 10 10 10 90 90 90\nSPGR P 1\nATOM C1 C 0.5 0.5 0.5 1 1\n"
        << "  GRID 24 24 24 0 23 0 23 0 23\nDENSITY_MAP\n";
    for (int k = 0; k < 24; ++k)
        for (int j = 0; j < 24; ++j)
            for (int i = 0; i < 24; ++i) {
                const double r2 = (std::pow(i / 24.0 - 0.5, 2) + std::pow(j / 24.0 - 0.5, 2) + std::pow(k / 24.0 - 0.5, 2)) * 100.0;
                out << 10.0 * std::exp(-r2 / (2 * 0.7 * 0.7)) << (i % 8 == 7 ? "\n" : " ");
            }
}

// The isosurface of the sphere, entered without a fragment file and then with fragment files
// (code.enl) of one atom: drawn round (one scale on both screen axes) and, with the fragment,
// centred on its atom in the middle of the drawing area. A blank last line is no entry; an
// entry whose atom is not in the input refuses the file, in a box naming its line.
TEST_F(DensmapScreen, TheIsosurfaceOfASphereIsRoundAndCentredOnItsFragment) {
    Write_Sphere_Map("sphere.map");
    if (!Start("sphere.map")) GTEST_SKIP() << screen_->Problem();
    const char* title = "Densmap Program: Sphere";
    ASSERT_TRUE(Look([](const Screen_Program::Look& seen) { return Find_Frame(seen.picture).Found(); }, title))
        << test_support::Read_File("stderr.txt");

    // The surface once drawn: one blob of more than a few pixels.
    const auto drawn = [&] {
        const std::optional<Screen_Program::Look> look = Look(
            [](const Screen_Program::Look& seen) {
                const Surfaces s = Find_Surfaces(seen.picture);
                return s.count == 1 && s.shaded > 2000;
            },
            title);
        return look ? look->picture : QImage();
    };
    const auto round = [](const Surfaces& s) { return std::abs((s.right - s.left) - (s.bottom - s.top)) <= 2; };

    Press("Isosurface", title);
    const QImage alone = drawn();
    const Surfaces sphere = Find_Surfaces(alone);
    ASSERT_EQ(sphere.count, 1) << "no surface without a fragment";
    EXPECT_TRUE(round(sphere)) << sphere.right - sphere.left << " x " << sphere.bottom - sphere.top << " px";
    EXPECT_GT(sphere.bottom - sphere.top, 100);

    // The middle of the drawing area: between the toolbars and the status bar.
    const int area_top = Area_Top(alone), area_bottom = alone.height() - Status_Height;
    const struct {
        const char* what;
        const char* file;
    } fragments[] = {
        {"one atom", "! fragment C1\n1 1 0\n"},
        {"one atom and a blank last line", "! fragment C1\n1 1 0\n\n"},
        {"blank lines between", "! fragment C1\n\n   \n1 1 0\n"},
    };
    for (const auto& f : fragments) {
        SCOPED_TRACE(f.what);
        std::ofstream("sphere.enl") << f.file;
        Press("Contour 2D", title);
        Press("Isosurface", title);
        const Surfaces s = Find_Surfaces(drawn());
        ASSERT_EQ(s.count, 1) << "no surface";
        EXPECT_TRUE(round(s)) << s.right - s.left << " x " << s.bottom - s.top << " px";
        EXPECT_NEAR(0.5 * (s.left + s.right), 0.5 * alone.width(), 3.0);
        EXPECT_NEAR(0.5 * (s.top + s.bottom), 0.5 * (area_top + area_bottom), 6.0);
        // Framed around the atom: the surface (radius 1.6 angstrom) stands whole in the area.
        EXPECT_GT(s.top, area_top + 2);
        EXPECT_LT(s.bottom, area_bottom - 2);
    }

    // An entry of an atom the input does not hold: the box names the line, and the view stays.
    std::ofstream("sphere.enl") << "! fragment C1\n1 1 0\n7 1 0\n";
    Press("Contour 2D", title);
    Press("Isosurface", title);
    const std::optional<Screen_Program::Look> box = screen_->Look_At("Error Message", [](const Screen_Program::Look& seen) {
        return bool(test_support::Find_Text(seen.picture, "sphere.enl, line 3: atom 7", seen.picture.rect()));
    });
    ASSERT_TRUE(box) << "no error box";
    EXPECT_TRUE(test_support::Find_Text(box->picture, "sphere.enl, line 3: atom 7", box->picture.rect()));
    Dismiss("Error Message");
    const Surfaces kept = Find_Surfaces(drawn());
    ASSERT_EQ(kept.count, 1);
    EXPECT_NEAR(0.5 * (kept.left + kept.right), 0.5 * alone.width(), 3.0);
    EXPECT_TRUE(screen_->Program().Running());
}

}  // namespace
