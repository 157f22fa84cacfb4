/*
 * Checks the callbacks through which the lower parts of the viewer reach code above them, with one
 * OpenGL context shared by the whole suite. Install_Viewer_Hooks fills slots in the scene, render
 * and io parts, and the tests call through those slots as the lower parts would. That state is
 * shared and this fixture resets none of it, so each test first sets or clears what it depends on.
 */
#include "viewers/structure3d/ui/viewer_program.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/io/scene_writer.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/io/io_state.hpp"

namespace {

class Structure3dViewerHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so no OpenGL call is made without a
        // context.
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
};

TEST_F(Structure3dViewerHooks, ContextCompilesDisplayLists) {
    // What every family of the scene relies on: a current context that makes and keeps lists.
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    // GL_COMPILE only records the calls; nothing is drawn, so the test needs no picture to read
    // back.
    glNewList(list, GL_COMPILE);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();
    glEndList();
    EXPECT_EQ(glIsList(list), GL_TRUE);
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Structure3dViewerHooks, InstallSetsTheUpwardHooks) {
    // Both slots are emptied first, so that finding them filled proves this call did it and not an
    // earlier test.
    Scenexa::Scene_Part().Axis_Arrow_List_Hook = nullptr;
    Scenexa::Render_Part().Draw_Scene_Objects_Hook = nullptr;
    Scenexa::Install_Viewer_Hooks();
    ASSERT_TRUE(Scenexa::Scene_Part().Axis_Arrow_List_Hook);
    ASSERT_TRUE(Scenexa::Render_Part().Draw_Scene_Objects_Hook);
    // The arrow hook hands back the primitive's own name, whoever built it.
    EXPECT_EQ(Scenexa::Scene_Part().Axis_Arrow_List_Hook(), Scenexa::Render_Part().Axis_Arrow_List);
    // Drawing the empty scene's objects draws nothing and raises no OpenGL error.
    Scenexa::Render_Part().Draw_Scene_Objects_Hook();
    // OpenGL holds an error until it is asked for, so this also catches one raised while the hooks
    // were installed.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Structure3dViewerHooks, WriterSeesOnlyTheEditedSceneFileAsOpen) {
    Scenexa::Viewer_State& viewer = Scenexa::Viewer_Part();
    Scenexa::Install_Viewer_Hooks();
    ASSERT_TRUE(Scenexa::Io_Part().File_Open_In_Program_Hook);
    viewer.Scene_File_Name = "/data/pbso4.scn";
    // Open needs both the editing flag and the same name: the second row fails on the name, the
    // third on the flag, the fourth on an empty name.
    const struct { bool edited; const char* name; bool open; } rows[] = {
        {true, "/data/pbso4.scn", true},   {true, "/data/other.scn", false},
        {false, "/data/pbso4.scn", false}, {true, "", false},
    };
    for (const auto& row : rows) {
        viewer.File_Being_Edited = row.edited;
        EXPECT_EQ(Scenexa::Io_Part().File_Open_In_Program_Hook(row.name), row.open) << row.edited << ' ' << row.name;
    }
    // Now the asked name equals the empty scene name, and the cleared flag must still give false.
    viewer.Scene_File_Name.clear();
    viewer.File_Being_Edited = false;
    EXPECT_FALSE(Scenexa::Io_Part().File_Open_In_Program_Hook(""));
}

}  // namespace
