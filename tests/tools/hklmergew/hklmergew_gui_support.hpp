// Support for hklmergew's window tests: the scratch folder with the kit started headless (again
// after a whole run of the program has taken it down), and the messages the tests send.
#pragma once

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/tools/hklmergew/hklmergew_test_support.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace Hklmergew_Test {

using Gui_Test::Close_Message;
using Gui_Test::Command_Message;

class Gui_Folder : public Scratch_Folder {
protected:
    void SetUp() override {
        Scratch_Folder::SetUp();
        ASSERT_TRUE(Gui_Test::Start_Kit("hklmergew_test"));
        Gui_Test::Drain_Messages();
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
