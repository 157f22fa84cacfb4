// Support for hklmergew's window tests: the kit started headless (again after a whole run of
// the program has taken it down) and the boxes the scripted person saw.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/tools/hklmergew/hklmergew_test_support.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace Hklmergew_Test {

// Starts the kit on the offscreen platform unless the environment names another.
inline void Start_Kit() {
    if (Gui::Application_Started()) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "hklmergew_test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(Gui::Start_Application(argc, argv, "hklmergew_test"));
}

inline void Drain_Messages() {
    while (Gui::Peek_Message().kind != Gui::Message_Kind::None) Gui::Get_Message();
}

inline std::vector<std::string> Gui_Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& box : Gui::Recorded().boxes) texts.push_back(box.text);
    return texts;
}

inline Gui::Message Command_Message(int command) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Command;
    m.value = command;
    return m;
}

inline Gui::Message Close_Message() {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Close_Request;
    return m;
}

class Gui_Folder : public Scratch_Folder {
protected:
    void SetUp() override {
        Scratch_Folder::SetUp();
        Start_Kit();
        Drain_Messages();
    }
    void TearDown() override {
        Gui::Remove_Script();
        // The program's dialogs go while the kit runs: freed by the exit handlers they would
        // outlive Qt's own state.
        for (int dialog : {Hklmergew::Form_Dialog, Hklmergew::About_Dialog}) Gui::Unload_Dialog(dialog);
        Scratch_Folder::TearDown();
    }
};

}  // namespace Hklmergew_Test
