// Support for the tests of the viewer program: an OpenGL context (with its application, which
// the window kit takes over), the program's state put back to its start, messages, and a private
// folder for scene files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_timers.hpp"
#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"

namespace Viewer_Test {

namespace fs = std::filesystem;

inline Gui::Message Command(int number, int window = 0) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Command;
    m.value = number;
    m.window = window;
    return m;
}
inline Gui::Message Button(int dialog, int number) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Button;
    m.dialog = dialog;
    m.value = number;
    return m;
}
inline Gui::Message Mouse(Gui::Message_Kind kind, int x, int y) {
    Gui::Message m;
    m.kind = kind;
    m.dialog = Scenexa::Main_Dialog;
    m.value = kind == Gui::Message_Kind::Mouse_Move ? Scenexa::Graphics_Control : 1;
    m.x = x;
    m.y = y;
    return m;
}
inline Gui::Message Close_Child(int window) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Close_Request;
    m.window = window;
    return m;
}
inline Gui::Message Field_Changed(int dialog, int control) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Field_Changed;
    m.dialog = dialog;
    m.value = control;
    return m;
}

inline void Write_File(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
inline std::string Read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A test with the OpenGL context current and the program as at its start, in a private folder.
class Viewer_Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        folder = fs::temp_directory_path() / ("scenexa_ui_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Reset_State();
    }
    void TearDown() override {
        if (!context->Ready()) return;
        Gui::Remove_Script();
        Reset_State();
        if (!folder.empty()) fs::remove_all(folder);
    }
    static void Reset_State() {
        using namespace Scenexa;
        Delete_All_Atoms();
        Delete_All_Bond_Definitions();
        Delete_All_Magnetic_Atoms();
        Scene_File_Name.clear();
        Install_Directory.clear();
        Os_Tag = "LINU";
        Path_Separator = '/';
        Mouse_Mode = 1;
        Mouse_Button_Held = false;
        Read_Continuous = false;
        Gui::Stop_Timer(Continuous_Timer);
        File_Being_Edited = false;
        Child_Window_Handle = Editor_Window_Handle = Moment_List_Window_Handle = 0;
        Edited_File_Name.clear();
        Edited_Saved_Text.clear();
        Last_Read_Name.clear();
        Last_Read_Stamp = {};
        Bitmap_File_Name.clear();
        View_Zoom = 1.0f;
        View_Offset = {0, 0};
        View_Orientation = No_Rotation;
        Background_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
        Scene_Cell.reset();
        Scene_Axes.reset();
        Window_Width = 600;
        Window_Height = 400;
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
    fs::path folder;
};

}  // namespace Viewer_Test
