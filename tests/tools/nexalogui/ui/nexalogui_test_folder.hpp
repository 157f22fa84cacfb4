// A fixture for the window tests of nexalogui: a fresh folder that is the current one and holds
// HOME while a test runs, REFINORA unset, the kit started headless under an empty script, the
// job new and the main window open.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"
#include "tests/support/test_environment.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

namespace Nexalogui_Test {

namespace fs = std::filesystem;

class Window_Folder : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        kept_env_.emplace({"HOME", "REFINORA", "PATH"});
        kept_folder_ = fs::current_path();
        root_ = test_support::Test_Folder_Path("nexalogui");
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        setenv("HOME", (root_ / "home").c_str(), 1);
        unsetenv("REFINORA");
        fs::current_path(root_);
        Nexalogui::Job_Part().Nexalo_Input = Nexalogui::Nexalo_Input_Type{};
        Nexalogui::Reset_Input();
        Nexalogui::Window_Part().Program_State = Nexalogui::Program_State_Type{};
        Nexalogui::Window_Part().Text_Window_Shown = nullptr;
        Gui_Test::Drain_Messages();
        Gui::Set_Run_Launches_While_Scripted(false);
        Gui::Set_Scripted_Launch_Exit_Code(0);
        Gui::Install_Script({});
        Nexalogui::Open_Main_Window();
        Nexalogui::Take_Program_Settings();
    }
    void TearDown() override {
        Nexalogui::Window_Part().Text_Window_Shown = nullptr;
        Gui::Set_Run_Launches_While_Scripted(false);
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        // Freed while the application lives: a shown grid measures its fonts when it is hidden.
        Gui::Unload_Dialog(Nexalogui::Form_Dialog);
        fs::current_path(kept_folder_);
        kept_env_.reset();
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // A new script, the record of the last one forgotten.
    static void Script(std::deque<Gui::Message> messages = {}, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script(std::move(messages), std::move(answers));
    }
    static std::string Field(int control) { return Gui::Get_Text(Nexalogui::Form_Dialog, control).value; }
    static void Type(int control, const std::string& text) { Gui::Put_Text(Nexalogui::Form_Dialog, control, text); }
    // A count typed into its spin, followed by the change message a person's change sends.
    static void Count(int spin, int value) {
        Gui::Put_Integer(Nexalogui::Form_Dialog, spin, value);
        Nexalogui::Resize_Input_Grid(spin);
    }
    static void Cell(int grid, int row, const std::string& text) {
        Gui::Put_Cell_Text(Nexalogui::Form_Dialog, grid, row, 1, text);
    }

    fs::path root_, kept_folder_;
    std::optional<test_support::Kept_Environment> kept_env_;
};

// A small LMK job of four atoms, as a person would keep it.
inline const char* const Lithium_Iron_Phosphate =
    "Title Lithium iron phosphate\n"
    "Cell  10.33 6.01 4.69 90 90 90\n"
    "Spgr  P n m a\n"
    "Atom Li1 Li+1 0.0 0.0 0.0 0.8 1.0\n"
    "Atom Fe1 Fe+2 0.2822 0.25 0.9747 0.5 1.0\n"
    "Atom P1 P+5 0.0950 0.25 0.4182 0.4 1.0\n"
    "Atom O1 O-2 0.0968 0.25 0.7428 0.6 1.0\n"
    "DISTANCE\n"
    "BVPARM FE+2 O-2 1.734 0.37\n"
    "DMAX 3.0 0.0\n"
    "TOL 25\n"
    "SCN_CMD conn Fe O 0.0 2.4\n";

}  // namespace Nexalogui_Test
