// The program's record: a scope installs every part of it for the routines of all groups, a new
// record starts from the start values, and the scope's end puts back the parts before it.
#include <gtest/gtest.h>

#include <memory>

#include "viewers/structure3d/ui/scenexa_state.hpp"

namespace {

using namespace Scenexa;

// The address of each part the routines reach, and of the same part of a record.
struct Part_Addresses {
    const void* scene;
    const void* render;
    const void* objects;
    const void* io;
    const void* viewer;
    bool operator==(const Part_Addresses&) const = default;
};
Part_Addresses Installed() { return {&Scene_Part(), &Render_Part(), &Objects_Part(), &Io_Part(), &Viewer_Part()}; }
Part_Addresses Of(const Scenexa_State& s) { return {&s.Scene, &s.Render, &s.Objects, &s.Io, &s.Viewer}; }

TEST(ScenexaState, AScopeInstallsEveryPartOfANewRecordAndPutsBackTheOldOnes) {
    const auto outer = std::make_unique<Scenexa_State>();
    const Scenexa_State_Scope outer_scope(*outer);
    ASSERT_EQ(Installed(), Of(*outer));
    Viewer_Part().Mouse_Mode = 3;
    Render_Part().View_Zoom = 2.5f;
    Scene_Part().Molecule_Mode = true;
    Objects_Part().Magnetic_Message = "kept";
    Io_Part().Scene_Write_Failed = true;
    {
        const auto inner = std::make_unique<Scenexa_State>();
        const Scenexa_State_Scope inner_scope(*inner);
        EXPECT_EQ(Installed(), Of(*inner));
        EXPECT_EQ(Viewer_Part().Mouse_Mode, 1);
        EXPECT_FLOAT_EQ(Render_Part().View_Zoom, 1.0f);
        EXPECT_FALSE(Scene_Part().Molecule_Mode);
        EXPECT_TRUE(Objects_Part().Magnetic_Message.empty());
        EXPECT_FALSE(Io_Part().Scene_Write_Failed);
    }
    EXPECT_EQ(Installed(), Of(*outer));
    EXPECT_EQ(outer->Viewer.Mouse_Mode, 3);
    EXPECT_FLOAT_EQ(outer->Render.View_Zoom, 2.5f);
    EXPECT_TRUE(outer->Scene.Molecule_Mode);
    EXPECT_EQ(outer->Objects.Magnetic_Message, "kept");
    EXPECT_TRUE(outer->Io.Scene_Write_Failed);
}

}  // namespace
