// Pictures of whole scenes as a person exports them: the program's resources and surface under a
// private X display, a scene file read as Open reads it, one frame, and Export Graphics to a PNG
// file. The exported picture must show the scene (not the background alone) and the colours of
// its atoms, bonds, polyhedra and moment arrows. REFINORA_SCREENSHOT keeps the picture.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "platform/gui/gl_surface.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/viewers/structure3d/ui/viewer_test_support.hpp"
#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace {

using namespace Scenexa;
using namespace Viewer_Test;

// Pixels of the picture whose colour is mostly the given primary (a lit surface of that colour
// in any shade bright enough to see), and pixels that differ from the background.
struct Census {
    long red = 0, green = 0, blue = 0, scene = 0, total = 0;
};
Census Count(const QImage& picture, QRgb background) {
    Census c;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            ++c.total;
            if (std::abs(r - qRed(background)) + std::abs(g - qGreen(background)) + std::abs(b - qBlue(background)) > 30)
                ++c.scene;
            if (r > 90 && g * 2 < r && b * 2 < r) ++c.red;
            if (g > 90 && r * 2 < g && b * 2 < g) ++c.green;
            if (b > 90 && r * 2 < b && g * 2 < b) ++c.blue;
        }
    return c;
}

class SceneScreenshot : public Viewer_Fixture {
protected:
    void SetUp() override {
        Viewer_Fixture::SetUp();
        if (IsSkipped()) return;
        Install_Viewer_Resources();
        Install_Viewer_Hooks();
        ASSERT_TRUE(Gui::Show_In_Root_Window(Main_Dialog));
        Gui::Install_Script({});
        // The test context stands on an X display, so the program's surface must be made there.
        ASSERT_TRUE(Attach_Viewer_Surface());
        ASSERT_TRUE(Gui::GL_Surface_Attached(Main_Dialog, Graphics_Control));
    }
    void TearDown() override {
        if (context->Ready()) {
            Gui::Release_GL_Surface(Main_Dialog, Graphics_Control);
            Render_Part().Swap_Buffers_Hook = nullptr;
            Scene_Part().Axis_Letter_Hook = nullptr;
            Gui::Unload_Dialog(Main_Dialog);
            Clear_Polyhedra_Definitions();
            Free_Magnetic_Description();
        }
        Viewer_Fixture::TearDown();
    }
    // Opens the scene as the program does, draws it and exports it; the picture read back.
    QImage Export(const std::string& scene_text, const std::string& name) {
        const fs::path scene = folder / (name + ".scn");
        Write_File(scene, scene_text);
        Viewer_Part().Scene_File_Name = scene.string();
        Read_Scene_File(Viewer_Part().Scene_File_Name, &Scene_Part().View_Orientation);
        Render_Part().View_Rotation = Quaternion_To_Matrix(Scene_Part().View_Orientation);
        Draw_Viewer_Frame();
        const fs::path png = folder / (name + ".png");
        Gui::Scripted_Answer answer;
        answer.file = png.string();
        Gui::Install_Script({}, {answer});
        Export_Bitmap();
        for (const auto& box : Gui::Recorded().boxes) ADD_FAILURE() << box.text;
        QImage picture(QString::fromStdString(png.string()));
        if (const char* keep = std::getenv("REFINORA_SCREENSHOT"))
            fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
        return picture;
    }
};

// Perovskite with its titanium-oxygen bonds and the octahedra around titanium: strontium green,
// titanium blue inside blue octahedra, oxygen red.
TEST_F(SceneScreenshot, StructureWithBondsAndPolyhedra) {
    Objects_State& objects = Objects_Part();
    const QImage picture = Export(
        "TITLE SrTiO3\n"
        "BKG 1 1 1 1\n"
        "CELL 3.905 3.905 3.905 90 90 90\n"
        "SPACEG P m -3 m\n"
        "BOX -0.1 1.1 -0.1 1.1 -0.1 1.1\n"
        "ROTXYZ 20 30 0\n"
        "ATOM Sr1 Sr 0 0 0 COLOR 0 0.8 0 1 RADIUS 0.6\n"
        "ATOM Ti1 Ti 0.5 0.5 0.5 COLOR 0 0 1 1 RADIUS 0.4\n"
        "ATOM O1 O 0.5 0.5 0 COLOR 1 0 0 1 RADIUS 0.35\n"
        "CONN Ti O 1.8 2.1 RADIUS 0.3 COLOR 0.5 0.5 0.5 1\n"
        "POLY Ti1 COLOR 0.2 0.2 1 0.4 EDGE EDGECOL 0 0 0.5 RADIUS 2\n",
        "perovskite");
    ASSERT_EQ(picture.width(), 600);
    ASSERT_EQ(picture.height(), 480);
    ASSERT_EQ(objects.Polyhedra_List.size(), 1u);
    ASSERT_FALSE(objects.Polyhedra_List[0].sets.empty());
    EXPECT_EQ(objects.Polyhedra_List[0].sets[0].vertex_count, 6);
    const Census c = Count(picture, qRgb(255, 255, 255));
    EXPECT_GT(c.scene, c.total / 20) << "the picture is blank";
    EXPECT_GT(c.green, 200) << "no strontium";
    EXPECT_GT(c.red, 200) << "no oxygen";
    EXPECT_GT(c.blue, 200) << "no titanium or octahedra";
}

// A simple antiferromagnet: manganese atoms (green) on a cubic lattice with moments along c that
// turn over from cell to cell (k = 1/2 1/2 1/2), drawn as red arrows.
TEST_F(SceneScreenshot, MagneticStructureWithMoments) {
    const QImage picture = Export(
        "TITLE Antiferromagnet\n"
        "BKG 1 1 1 1\n"
        "CELL 4.4 4.4 4.4 90 90 90\n"
        "SPACEG P 1\n"
        "BOX -0.01 2.01 -0.01 2.01 -0.01 2.01\n"
        "ROTXYZ 15 25 0\n"
        "ATOM Mn1 Mn 0 0 0 COLOR 0 0.8 0 1 RADIUS 0.3\n"
        "{\n"
        "LATTICE P\n"
        "K 0.5 0.5 0.5\n"
        "SYMM x,y,z\n"
        "MSYM u,v,w,0.0\n"
        "MATOM Mn1 Mn 0 0 0 SCALE 1\n"
        "SKP 1 1 0 0 2.5 0 0 0 0 COLOR 1 0 0 1\n"
        "}\n",
        "antiferromagnet");
    ASSERT_EQ(picture.width(), 600);
    ASSERT_EQ(Objects_Part().Magnetic_Atom_List.size(), 1u);
    const Census c = Count(picture, qRgb(255, 255, 255));
    EXPECT_GT(c.scene, c.total / 50) << "the picture is blank";
    EXPECT_GT(c.green, 100) << "no manganese atoms";
    EXPECT_GT(c.red, 100) << "no moment arrows";
}

}  // namespace
