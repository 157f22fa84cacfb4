// Support for the tests of the viewer's dialogs: an OpenGL context (the scene's objects compile
// display lists), the kit on the same application with a script installed, the dialogs loaded
// once, an empty scene before every test, and the scripted person who fills a shown dialog and
// presses one of its buttons while the test's dispatch (the program's, for the dialogs' own
// messages) serves what the person does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_dialogs.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Structure3d_Test {

// The program's push-button table for the buttons of these dialogs; a button ends the person's
// turn.
inline int Dispatch(const Gui::Message& m) {
    using namespace Scenexa;
    if (m.kind == Gui::Message_Kind::Field_Changed) {
        Handle_Dialog_Change(m.dialog, m.value);
        return 0;
    }
    if (m.kind != Gui::Message_Kind::Button) return 0;
    switch (m.value) {
    case 1:
        if (m.dialog == 102) Symmetry_Dialog_OK();
        if (m.dialog == 103) Box_Dialog_OK();
        if (m.dialog == 105) Cell_Dialog_OK();
        if (m.dialog == 118) Lamp_Dialog_OK();
        break;
    case 1070: Insert_Atom_Entry(); break;
    case 1071:
    case 1079: Delete_Atom_Entry(); break;
    case 1142: Insert_Bond_Entry(); break;
    case 1140: Delete_Bond_Entry(); break;
    case 1120: Insert_Kvector_Entry(); break;
    case 1112: Delete_Kvector_Entry(); break;
    default: break;
    }
    return m.value;
}

using Typed = std::vector<std::pair<int, std::string>>;

// The person types the fields into the shown dialog and presses the button (2 closes it);
// returns the message boxes the person was shown meanwhile.
inline std::vector<Gui::Script_Record::Box> Person(int dialog, Typed fields, int button) {
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    answer.fields = std::move(fields);
    Gui::Install_Script({}, {answer});
    Gui::Run_Semi_Modeless(dialog, Dispatch);
    while (Gui::Peek_Message().kind != Gui::Message_Kind::None) Gui::Get_Message();
    std::vector<Gui::Script_Record::Box> boxes = Gui::Recorded().boxes;
    Gui::Install_Script({});
    return boxes;
}

// The entries of a list as a person reads them, the selection left as it was.
inline std::vector<std::string> List_Entries(int dialog, int control) {
    const Gui::Field_Read<int> selected = Gui::Get_Option(dialog, control);
    std::vector<std::string> entries;
    for (int i = 1; Gui::Put_Option(dialog, control, i); ++i) entries.push_back(Gui::Get_Text(dialog, control).value);
    Gui::Put_Option(dialog, control, selected.ok() ? selected.value : 0);
    return entries;
}

inline std::string Text_Of(int dialog, int control) { return Gui::Get_Text(dialog, control).value; }
inline double Real_Of(int dialog, int control) { return Gui::Get_Real(dialog, control).value; }
inline long long Integer_Of(int dialog, int control) { return Gui::Get_Integer(dialog, control).value; }
inline int Option_Of(int dialog, int control) { return Gui::Get_Option(dialog, control).value; }

class Dialog_Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        context = std::make_unique<Gl_Context>();
        if (!context->Ready()) return;
        static int argc = 1;
        static char name[] = "scenexa_dialog_test";
        static char* argv[] = {name, nullptr};
        Gui::Start_Application(argc, argv, "scenexa");
        Gui::Install_Script({});
        Scenexa::Load_Viewer_Dialogs();
    }
    static void TearDownTestSuite() {
        Gui::Remove_Script();
        for (int d : {102, 103, 105, 106, 107, 108, 110, 111, 112, 117, 118, 119, 120}) Gui::Unload_Dialog(d);
        context.reset();
    }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        using namespace Scenexa;
        Delete_All_Atoms();
        Delete_All_Bond_Definitions();
        Delete_All_Magnetic_Atoms();
        Free_Magnetic_Description();
        Scene_Part().Scene_Cell.reset();
        Scene_Part().Scene_Axes.reset();
        Scene_Part().Scene_Box.reset();
        Scene_Part().Scene_Group.reset();
        Gui::Install_Script({});
    }
    static inline std::unique_ptr<Gl_Context> context;
};

}  // namespace Structure3d_Test
