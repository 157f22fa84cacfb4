// scenexa as a person sees it: the built program started on the bundled keyword file of
// alpha-quartz on a private X display of 1280 x 1024 pixels (Mesa's OpenGL on the X server).
// After its splash, the main window fits the screen and its 3D view draws the structure: the
// oxygen atoms red, the silicon atoms olive, inside the cell's edges, with its buttons whole.
// And the corundum scene the built calculator writes with polyhedra: its octahedra drawn.
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/screen_program.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using test_support::Count_Pixels;

bool Oxygen_Red(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }
bool Silicon_Olive(QRgb c) {
    return qRed(c) > 100 && qGreen(c) > 90 && qBlue(c) < 100 && std::abs(qRed(c) - qGreen(c)) < 40 && qRed(c) - qBlue(c) > 50;
}

TEST(Scenexa_Screen, TheMainWindowDrawsTheQuartzStructureInItsView) {
    test_support::Example_Folder dir("quartz");
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", "quartz.lmk");
    test_support::Screen_Program run(REFINORA_PROGRAM, {"quartz.lmk"}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    // The splash window bears the same title: the main window is the large one. Looked at once
    // its buttons and the spheres of the structure are drawn.
    const auto drawn = [](const test_support::Screen_Program::Look& seen) {
        const QImage& window = seen.picture;
        const std::vector<QRect> buttons = test_support::Find_Push_Buttons(window);
        if (buttons.size() != 2u) return false;
        const QRect view(0, buttons.front().bottom() + 30, window.width(), window.height() - buttons.front().bottom() - 30);
        const QRect middle(view.left() + view.width() / 8, view.top() + view.height() / 8, view.width() * 3 / 4,
                           view.height() * 3 / 4);
        return std::all_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return test_support::Label_Fits(window, b); }) &&
               Count_Pixels(window, view, Oxygen_Red) > 6 * 400 && Count_Pixels(window, view, Silicon_Olive) > 3 * 300 &&
               Count_Pixels(window, middle, Oxygen_Red) > Count_Pixels(window, view, Oxygen_Red) * 8 / 10;
    };
    const std::optional<test_support::Screen_Program::Look> look =
        run.Look_At(Scenexa::Root_Title_Text, drawn, test_support::Screen_Wait, QSize(400, 300));
    ASSERT_TRUE(look) << test_support::Read_File("stderr.txt");
    EXPECT_TRUE(run.Screen().Area().contains(look->window.place));
    const QImage& window = look->picture;

    // Re-centre and Apply above the view, whole and labelled.
    const std::vector<QRect> buttons = test_support::Find_Push_Buttons(window);
    ASSERT_EQ(buttons.size(), 2u);
    for (const QRect& b : buttons) EXPECT_TRUE(test_support::Label_Fits(window, b));
    // The view below them: six oxygen and three silicon atoms of the cell and their neighbours
    // in the box, each a shaded sphere tens of pixels across.
    const QRect view(0, buttons.front().bottom() + 30, window.width(), window.height() - buttons.front().bottom() - 30);
    EXPECT_GT(Count_Pixels(window, view, Oxygen_Red), 6 * 400);
    EXPECT_GT(Count_Pixels(window, view, Silicon_Olive), 3 * 300);
    // The spheres stand in the middle of the view, not in a corner.
    const QRect middle(view.left() + view.width() / 8, view.top() + view.height() / 8, view.width() * 3 / 4, view.height() * 3 / 4);
    EXPECT_GT(Count_Pixels(window, middle, Oxygen_Red), Count_Pixels(window, view, Oxygen_Red) * 8 / 10);
    test_support::Keep_Picture(window, "scenexa_quartz.png");
}

// The calculator's corundum scene with polyhedra around its Al atoms (written by the built
// calculator from the bundled CIF, CONN ALL_Al and CREATE_SCN POLY): scenexa draws the yellow
// octahedra, which the same file without a named centre ("POLY ???") does not.
bool Polyhedron_Yellow(QRgb c) { return qRed(c) > 140 && qGreen(c) > 140 && qBlue(c) < 110 && std::abs(qRed(c) - qGreen(c)) < 50; }
bool Aluminium_Blue(QRgb c) { return qRed(c) < 90 && qBlue(c) > 170 && qGreen(c) > 40 && qGreen(c) < 170; }

TEST(Scenexa_Screen, TheCalculatorsCorundumSceneShowsItsOctahedra) {
    test_support::Example_Folder dir("corundum_scene");
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "corundum" / "corundum.cif", "corundum.cif");
    ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {}, "READ_CIF corundum.cif\nCONN ALL_Al\nCREATE_SCN POLY\nEND\n0\n"), 0);
    const std::string scene = test_support::Read_File("corundum_CIF.SCN");
    const std::size_t poly = scene.find("POLY AL1 ");
    ASSERT_NE(poly, std::string::npos) << scene;
    std::string unnamed = scene;
    unnamed.replace(poly, 8, "POLY ???");
    test_support::Write_File("unnamed.scn", unnamed);

    const auto yellow_in_view = [&](const std::string& file) -> long {
        test_support::Screen_Program run(REFINORA_PROGRAM, {file}, dir.path());
        if (!run.Problem().empty()) return -1;
        // Drawn once the buttons are there and the Al atoms show, bare or inside the octahedra.
        const auto drawn = [](const test_support::Screen_Program::Look& seen) {
            const QRect all = seen.picture.rect();
            return test_support::Find_Push_Buttons(seen.picture).size() == 2u &&
                   (Count_Pixels(seen.picture, all, Aluminium_Blue) > 500 ||
                    Count_Pixels(seen.picture, all, Polyhedron_Yellow) > 2000);
        };
        const std::optional<test_support::Screen_Program::Look> look =
            run.Look_At(Scenexa::Root_Title_Text, drawn, test_support::Screen_Wait, QSize(400, 300));
        if (!look) return -2;
        const std::vector<QRect> buttons = test_support::Find_Push_Buttons(look->picture);
        const QRect view(0, buttons.front().bottom() + 30, look->picture.width(),
                         look->picture.height() - buttons.front().bottom() - 30);
        return Count_Pixels(look->picture, view, Polyhedron_Yellow);
    };
    const long named = yellow_in_view("corundum_CIF.SCN");
    if (named == -1) GTEST_SKIP() << "no display";
    ASSERT_GE(named, 0) << test_support::Read_File("stderr.txt");
    const long without = yellow_in_view("unnamed.scn");
    ASSERT_GE(without, 0) << test_support::Read_File("stderr.txt");
    EXPECT_GT(named, 3000) << without;
    EXPECT_LT(without * 20, named);
}

// A scene file's VIEW shows the structure seen along the direction it gives: two oxygen atoms on
// a line along [101] of a cubic cell cover each other when seen along 1 0 1, and stand apart
// when seen along 0 1 0, across that line (two small hydrogen atoms at the cell corners widen the
// molecule's box, so that both spheres stay whole in the view).
TEST(Scenexa_Screen, TheFilesViewLooksAlongItsDirection) {
    test_support::Example_Folder dir("scene_view");
    const std::string atoms = "MOLECULE\nCELL 5 5 5 90 90 90\nATOM O1 O 0.3 0.5 0.3\nATOM O2 O 0.7 0.5 0.7\n"
                              "ATOM H1 H 0 0 0\nATOM H2 H 1 1 1\n";
    test_support::Write_File("along.scn", atoms + "VIEW 1 0 1\n");
    test_support::Write_File("across.scn", atoms + "VIEW 0 1 0\n");
    const auto red_in_view = [&](const std::string& file) -> long {
        test_support::Screen_Program run(REFINORA_PROGRAM, {file}, dir.path());
        if (!run.Problem().empty()) return -1;
        const auto drawn = [](const test_support::Screen_Program::Look& seen) {
            return test_support::Find_Push_Buttons(seen.picture).size() == 2u &&
                   Count_Pixels(seen.picture, seen.picture.rect(), Oxygen_Red) > 500;
        };
        const std::optional<test_support::Screen_Program::Look> look =
            run.Look_At(Scenexa::Root_Title_Text, drawn, test_support::Screen_Wait, QSize(400, 300));
        if (!look) return -2;
        return Count_Pixels(look->picture, look->picture.rect(), Oxygen_Red);
    };
    const long along = red_in_view("along.scn");
    if (along == -1) GTEST_SKIP() << "no display";
    ASSERT_GE(along, 0) << test_support::Read_File("stderr.txt");
    const long across = red_in_view("across.scn");
    ASSERT_GE(across, 0) << test_support::Read_File("stderr.txt");
    // One sphere's worth of red against two.
    EXPECT_LT(along * 10, across * 7) << along << " " << across;
    EXPECT_GT(along * 10, across * 3) << along << " " << across;
}

}  // namespace
