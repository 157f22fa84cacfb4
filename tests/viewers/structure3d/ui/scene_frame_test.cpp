// A frame of a small real scene, drawn with the program's hooks into a framebuffer object and
// read back: a cubic cell with one atom at its centre shows the background, the cell's edges
// and the atom's colour in the middle; after the box is moved off the atom the very next frame
// no longer shows it, and the frames after that recompile nothing more.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QOpenGLFramebufferObject>

#include <memory>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;

constexpr int Size = 320;

struct Pixel {
    int r, g, b;
};

std::vector<unsigned char> Read_Picture() {
    std::vector<unsigned char> data(static_cast<std::size_t>(Size) * Size * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return data;
}

Pixel At(const std::vector<unsigned char>& picture, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)) * 4;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

bool Red(const Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }

// Red pixels within 25 pixels of the middle (the a axis arrow is red too, but far from it).
int Red_Near_Middle(const std::vector<unsigned char>& picture) {
    int n = 0;
    for (int y = Size / 2 - 25; y < Size / 2 + 25; ++y)
        for (int x = Size / 2 - 25; x < Size / 2 + 25; ++x) n += Red(At(picture, x, y)) ? 1 : 0;
    return n;
}

class Structure3dSceneFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() {
        target.reset();
        context.reset();
    }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        target = std::make_unique<QOpenGLFramebufferObject>(Size, Size, QOpenGLFramebufferObject::CombinedDepthStencil);
        ASSERT_TRUE(target->bind());
    }
    void TearDown() override {
        if (!context->Ready()) return;
        Delete_All_Atoms();
        Scene_Part().Scene_Cell.reset();
        Scene_Part().Scene_Axes.reset();
        Scene_Part().Scene_Box.reset();
        Scene_Part().Scene_Group.reset();
        Render_Part().Draw_Scene_Objects_Hook = nullptr;
        Scene_Part().Axis_Arrow_List_Hook = nullptr;
        Scene_Part().Box_Changed = Scene_Part().Cell_Changed = Scene_Part().Group_Changed = false;
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
    static inline std::unique_ptr<QOpenGLFramebufferObject> target;
};

TEST_F(Structure3dSceneFrame, AtomInTheMiddleOfItsCellAndGoneWhenTheBoxLeavesIt) {
    Render_State& render = Render_Part();
    Scene_State& scene = Scene_Part();
    Install_Viewer_Hooks();
    Init_GL_State();
    render.Window_Width = Size;
    render.Window_Height = Size;
    render.View_Zoom = 1.0f;
    render.View_Offset = {0, 0};
    Set_Default_Group();
    Set_Scene_Cell({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    Add_Atom("Fe1", "Fe", {0.5f, 0.5f, 0.5f}, 0.5f, 2.0f, false, Colour4{1.0f, 0.0f, 0.0f, 1.0f});

    Render_Frame();
    std::vector<unsigned char> picture = Read_Picture();
    // Background in the corner: (0.9, 0.9, 0.9).
    const Pixel corner = At(picture, Size - 3, Size - 3);
    EXPECT_NEAR(corner.r, 230, 2);
    EXPECT_NEAR(corner.g, 230, 2);
    EXPECT_NEAR(corner.b, 230, 2);
    // The atom (radius 0.6 in a box of 6.5: about 15 pixels) half way out from its centre,
    // where the lamp lights it but gives no highlight.
    EXPECT_TRUE(Red(At(picture, Size / 2 + 7, Size / 2)));
    EXPECT_GT(Red_Near_Middle(picture), 500);
    // The cell's grey edges: the square from 0 to 5 seen end on, 160 / 6.5 pixels to the unit.
    const int edge = Size / 2 - static_cast<int>(2.5 * Size / 2 / 6.5 + 0.5);
    int grey = 0;
    for (int y = Size / 2 - 20; y < Size / 2 + 20; ++y)
        for (int x = edge - 2; x <= edge + 2; ++x) {
            const Pixel p = At(picture, x, y);
            grey += (p.r < 200 && p.r == p.g && p.g == p.b) ? 1 : 0;
        }
    EXPECT_GT(grey, 40);
    EXPECT_FALSE(scene.Cell_Changed);
    EXPECT_FALSE(scene.Group_Changed);

    // The box leaves the atom: the next frame recompiles the atom without it.
    Set_Box_Limits(0.0f, 0.4f, 0.0f, 0.4f, 0.0f, 0.4f);
    Render_Frame();
    EXPECT_EQ(Red_Near_Middle(Read_Picture()), 0);
    EXPECT_FALSE(scene.Box_Changed);
    Render_Frame();
    EXPECT_EQ(Red_Near_Middle(Read_Picture()), 0);

    // Back round the atom.
    Set_Box_Limits(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    Render_Frame();
    EXPECT_GT(Red_Near_Middle(Read_Picture()), 500);
}

}  // namespace
