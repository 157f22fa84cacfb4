// Support for the tests of the viewer program: an OpenGL context (with its application, which
// the window kit takes over), the program's state put back to its start, messages, and a private
// folder for scene files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/scenexa_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace Viewer_Test {

namespace fs = std::filesystem;

// Gives the viewer tests their messages, their file helpers and a fixture that starts each test
// from a known state. The small builders fill a kit message with just the fields its kind uses,
// ready for a script or for direct dispatch. Viewer_Fixture shares one OpenGL context across a
// suite, while each test gets a state record and an emptied folder of its own. SetUp installs the
// record before Reset_State, which works on the installed program state.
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
// The value field depends on the kind: a move carries the graphics control, while a press or
// release carries button 1. The dialog is the main one in either case.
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
    // Binary mode keeps line ends as given, so the bytes on disk are those of the text.
    std::ofstream out(path, std::ios::binary);
    out << text;
}
inline std::string Read_File(const fs::path& path) {
    // Also used on pictures, where a translated line end would shift the header offsets that the
    // tests read.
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
        // GoogleTest still calls TearDown after a skip in SetUp, so TearDown repeats this check:
        // without it, Reset_State would run with no record installed.
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        // The process number keeps test programs that run at the same time out of each other's
        // folder. Tests of one process share the name, hence the removal first.
        folder = fs::temp_directory_path() / ("scenexa_ui_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        installed.emplace(*state);
        Reset_State();
    }
    void TearDown() override {
        if (!context->Ready()) return;
        // The script goes before the state is reset, so no scripted message is left for the next
        // test.
        Gui::Remove_Script();
        Reset_State();
        if (!folder.empty()) fs::remove_all(folder);
    }
    static void Reset_State() {
        using namespace Scenexa;
        Delete_All_Atoms();
        Delete_All_Bond_Definitions();
        Delete_All_Magnetic_Atoms();
        Viewer_Part().Scene_File_Name.clear();
        Viewer_Part().Install_Directory.clear();
        Viewer_Part().Os_Tag = "LINU";
        Viewer_Part().Path_Separator = '/';
        Viewer_Part().Mouse_Mode = 1;
        Viewer_Part().Mouse_Button_Held = false;
        Viewer_Part().Read_Continuous = false;
        // Clearing Read_Continuous alone would leave a timer running that an earlier test had
        // started.
        Gui::Stop_Timer(Continuous_Timer);
        Viewer_Part().File_Being_Edited = false;
        Viewer_Part().Child_Window_Handle = Viewer_Part().Editor_Window_Handle = Viewer_Part().Moment_List_Window_Handle = 0;
        Viewer_Part().Edited_File_Name.clear();
        Viewer_Part().Edited_Saved_Text.clear();
        Viewer_Part().Last_Read_Name.clear();
        Viewer_Part().Last_Read_Stamp = {};
        Viewer_Part().Bitmap_File_Name.clear();
        Render_Part().View_Zoom = 1.0f;
        Render_Part().View_Offset = {0, 0};
        Scene_Part().View_Orientation = No_Rotation;
        Render_Part().Background_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
        Scene_Part().Scene_Cell.reset();
        Scene_Part().Scene_Axes.reset();
        // A plain starting size for tests without a surface. It differs from the 600 by 480 of an
        // exported picture, so the two are not mixed up.
        Render_Part().Window_Width = 600;
        Render_Part().Window_Height = 400;
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
    fs::path folder;
    // The program's state record of the test, installed for its whole run.
    std::unique_ptr<Scenexa::Scenexa_State> state = std::make_unique<Scenexa::Scenexa_State>();
    // Declared after state on purpose: members are destroyed in reverse order, so the scope ends
    // before the record it refers to is freed. It is optional because SetUp fills it only once the
    // context is ready.
    std::optional<Scenexa::Scenexa_State_Scope> installed;
};

}  // namespace Viewer_Test
