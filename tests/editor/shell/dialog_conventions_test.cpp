// The common run of the editor's section dialogs: help, OK kept open by a failed read-back,
// Cancel and close requests, and the title labels.
#include "editor/shell/dialog_conventions.hpp"

#include "editor/shell/editor_state.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// The table, the dialog run, the field read and the loaded check must all use this one number.
constexpr int Dialog = 9902;
constexpr int Field = 20;

// The ASSERT leaves only this function, but as a fatal failure raised during SetUp it also makes
// gtest skip the test body.
void Register() {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Frame";
    Gui::Control f = Gui::Make_Control(Field, Gui::Control_Kind::Real, "Value", 1);
    t.controls.push_back(f);
    t.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 2, 1));
    t.controls.push_back(Gui::Make_Control(2, Gui::Control_Kind::Push_Button, "Cancel", 2, 2));
    t.controls.push_back(Gui::Make_Control(9, Gui::Control_Kind::Push_Button, "Help", 2, 3));
    std::string error;
    ASSERT_TRUE(Gui::Register_Dialog(t, &error)) << error;
}

class Frame_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        Editor::Install_Editor_Message_Boxes();
        Register();
        // The process id in the name keeps test processes running at the same time from deleting
        // each other's folder in TearDown.
        help_folder_ = std::filesystem::temp_directory_path() / ("tabex_htman_" + std::to_string(::getpid()));
        std::filesystem::create_directories(help_folder_);
        std::ofstream(help_folder_ / "dialog_test.htm") << "<html></html>\n";
        Editor::Shell_Part().Settings.Help_Folder = help_folder_.string() + "/";
        // The shell state outlives a single test, and the first test leaves this flag true, so the
        // Cancel test needs it cleared here.
        Editor::Shell_Part().File_State.Modified = false;
    }
    void TearDown() override {
        Gui::Remove_Script();
        std::filesystem::remove_all(help_folder_);
    }
    std::filesystem::path help_folder_;
};

// OK whose read-back fails stays open with a message; the next OK goes through.
TEST_F(Frame_Test, HelpKeepsTheDialogAndAFailedReadBackStaysOpen) {
    // Answers are used in order: Help, OK with "abc", OK on the error box, then OK with "2.5". The
    // first number is the button pressed, the second member the field texts typed before it.
    std::deque<Gui::Scripted_Answer> answers;
    answers.push_back({9, {}, {}, {}, {}, {}});
    answers.push_back({1, {{Field, "abc"}}, {}, {}, {}, {}});
    // The box raised inside the callback takes an answer from the same queue; without this entry
    // it would use up the "2.5" one.
    answers.push_back({1, {}, {}, {}, {}, {}});  // the error box
    answers.push_back({1, {{Field, "2.5"}}, {}, {}, {}, {}});
    Gui::Install_Script({}, answers);
    double stored = 0.0;
    int oks = 0;
    // A callback result of 0 keeps the dialog open; another value ends it and comes back as the
    // exit button.
    const int exit_button = Editor::Run_Section_Dialog(Dialog, "dialog_test.htm", [&](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        ++oks;
        const auto v = Gui::Get_Real(Dialog, Field);
        // "abc" does not read as a number, so the first OK returns 0 before stored is touched.
        if (!v.ok()) {
            Editor::Editor_Error("Some fields are undefined");
            return 0;
        }
        stored = v.value;
        return 1;
    });
    EXPECT_EQ(exit_button, 1);
    EXPECT_EQ(oks, 2);
    EXPECT_DOUBLE_EQ(stored, 2.5);
    // The callback never sets this flag; it is set by the run that ended with OK.
    EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);
    EXPECT_FALSE(Gui::Dialog_Loaded(Dialog));
    const Gui::Script_Record& r = Gui::Recorded();
    ASSERT_EQ(r.help_opened.size(), 1u);
    EXPECT_EQ(r.help_opened[0], (help_folder_ / "dialog_test.htm").string());
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].title, "Error Message");
    EXPECT_EQ(r.boxes[0].text, "Some fields are undefined");
}

TEST_F(Frame_Test, CancelAndCloseRequestsEndWithoutTheReadBack) {
    for (bool close : {false, true}) {
        std::deque<Gui::Message> messages;
        std::deque<Gui::Scripted_Answer> answers;
        // The callback answers 0 to a close request, so the exit value 2 has to come from the
        // dialog run's own handling.
        if (close) messages.push_back({Gui::Message_Kind::Close_Request, 0, Dialog, 0});
        else answers.push_back({2, {{Field, "7"}}, {}, {}, {}, {}});
        Gui::Install_Script(messages, answers);
        bool read_back = false;
        const int exit_button = Editor::Run_Section_Dialog(Dialog, "dialog_test.htm", [&](const Gui::Message& m) {
            if (m.kind == Gui::Message_Kind::Button && m.value == 1) read_back = true;
            return m.kind == Gui::Message_Kind::Button ? m.value : 0;
        });
        EXPECT_EQ(exit_button, 2) << close;
        EXPECT_FALSE(read_back);
        EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
        // Clears the script before the second pass installs its own.
        Gui::Remove_Script();
    }
}

// Phase numbers are padded with a blank to two places, so 3 gives two spaces and 12 gives one.
TEST(Frame_Labels, PatternInOneDigitPhaseInTwo) {
    EXPECT_EQ(Editor::Pattern_Label(3), "Pattern 3");
    EXPECT_EQ(Editor::Phase_Label(3), "Phase  3");
    EXPECT_EQ(Editor::Phase_Label(12), "Phase 12");
}

}  // namespace
