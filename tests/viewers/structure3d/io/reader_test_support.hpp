// The scene-file reader's tests: an OpenGL context for the objects' display lists, a scratch
// directory for the files, and a read of a text written there.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "tests/support/files.hpp"
#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Structure3d_Test {

class Reader_Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        // A scene with nothing in it (the reader keeps the cell of a file without CELL).
        Scenexa::Scene_Part().Scene_Cell.reset();
        Scenexa::Scene_Part().Scene_Axes.reset();
        Scenexa::Scene_Part().Scene_Box.reset();
        Scenexa::Scene_Part().Scene_Group.reset();
        Scenexa::Scene_Part().View_Orientation = Scenexa::No_Rotation;
        Scenexa::Io_Part().Reader_Current_Colour = {0.0f, 0.0f, 0.0f, 0.0f};
        Scenexa::Render_Part().Background_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
    }
    void TearDown() override {
        Scenexa::Delete_All_Atoms();
        Scenexa::Delete_All_Bond_Definitions();
        Scenexa::Delete_All_Magnetic_Atoms();
        Scenexa::Clear_Polyhedra_Definitions();
        Scenexa::Free_Magnetic_Description();
    }

    // Writes the text as a file of the scratch directory and returns its name.
    std::string File(const std::string& text, const std::string& name = "scene.scn") {
        const std::string path = (scratch.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Reads the text as a scene file; with view the file's view keywords act on it.
    void Read(const std::string& text, Scenexa::Quaternion* view = nullptr) {
        Scenexa::Read_Scene_File(File(text), view);
    }
    static std::string Group_Symbol() {
        return Scenexa::Scene_Part().Scene_Group ? std::string(Scenexa::Scene_Part().Scene_Group->HM_Symbol) : std::string("(none)");
    }

    test_support::Scratch_Directory scratch{"scenexa_reader"};
    static inline std::unique_ptr<Gl_Context> context;
};

}  // namespace Structure3d_Test
