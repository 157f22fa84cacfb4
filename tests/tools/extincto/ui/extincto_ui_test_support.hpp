// Support for the tests of extincto's dialog: the kit started headless once, the program's
// start-up run once with its message boxes bound to the kit, a scratch folder entered and a
// script installed for every test, dialog 102 loaded and filled from the starting values.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"
#include "tools/extincto/extincto_state.hpp"
#include "tools/extincto/ui/extincto_program.hpp"

namespace Extincto_Ui_Test {

namespace fs = std::filesystem;
using Extincto::Check_Dialog;

// Gives each test a filled dialog to act on without a person or an event loop. A test puts text
// into controls with Type, passes a button press or other message straight to the program's
// handler with Handle, and reads the outcome back through Text, Option and Boxes. The program
// state and the kit's records are shared by the whole process, so SetUp clears them before it
// loads and fills the dialog, and TearDown unloads the dialog before the scratch folder goes.
class Extincto_Ui : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gui_Test::Start_Headless();
        static int argc = 1;
        static char name[] = "extincto";
        static char* argv[] = {name, nullptr};
        // A function-local static runs the start-up once per process, although gtest calls
        // SetUpTestSuite again for each suite derived from this fixture. argc and argv are static
        // as well, so pointers to them stay valid after the return.
        static const bool started = Extincto::Init_Extincto(argc, argv);
        ASSERT_TRUE(started);
        Gui::Register_Dialog(Extincto::Check_Dialog_Table());
    }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch_ = std::make_unique<test_support::Scratch_Directory>(
            std::string("extincto_ui_") + info->test_suite_name() + "_" + info->name(), true);
        Gui::Install_Script({});
        Gui_Test::Drain_Messages();
        LTMD_Messages::Close_Info_Window();
        LTMD_Messages::Reset_Headless_Messages();
        Extincto::State().input_error = false;
        Extincto::State().working_dir = scratch_->path().string() + "/";
        Extincto::Set_Starting_Conditions();
        Gui::Load_Dialog(Check_Dialog);
        Extincto::Fill_Check_Dialog();
    }

    void TearDown() override {
        Gui::Unload_Dialog(Check_Dialog);
        Gui::Remove_Script();
        scratch_.reset();
    }

    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. A relative name lands in the current folder, and binary mode keeps "\n" unchanged.
    static void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

    static Gui::Scripted_Answer File_Answer(const std::string& path) {
        Gui::Scripted_Answer answer;
        answer.file = path;
        return answer;
    }

    static std::string Text(int control) { return Gui::Get_Text(Check_Dialog, control).value; }
    static int Option(int control) { return Gui::Get_Option(Check_Dialog, control).value; }
    // A failed ASSERT returns from Type only; the calling test records the failure and carries on.
    static void Type(int control, const std::string& text) { ASSERT_TRUE(Gui::Put_Text(Check_Dialog, control, text)); }

    // The boxes the kit showed, by title.
    static std::vector<std::string> Boxes(const std::string& title) {
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == title) texts.push_back(box.text);
        return texts;
    }

    static bool Handle(Gui::Message_Kind kind, int value) {
        return Extincto::Handle_Check_Message(Gui::Message{kind, 0, Check_Dialog, value});
    }

    std::unique_ptr<test_support::Scratch_Directory> scratch_;
};

}  // namespace Extincto_Ui_Test
