// A fixture folder for the editor's shell tests: a fresh folder that is HOME and the current
// folder while a test runs, the kit started headless, every message and script cleared.
#pragma once

#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Editor_Test {

namespace fs = std::filesystem;

// Gives each test its own folder and a known environment, and puts the old environment and current
// folder back afterwards. SetUp first records what it is about to change, then switches over and
// resets the shared shell state; TearDown leaves the folder before deleting it. Derived fixtures
// that override either method must call the base version, SetUp first and TearDown last.
class Editor_Folder : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Editor::Install_Editor_Message_Boxes();
        const char* home = std::getenv("HOME");
        // Copied into a string, because the setenv below may invalidate the pointer from getenv.
        if (home) kept_home_ = home;
        const char* refinora = std::getenv("REFINORA");
        if (refinora) kept_refinora_ = refinora;
        kept_folder_ = fs::current_path();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() /
                ("tabex_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        // Clears what an earlier run under the same name may have left.
        fs::remove_all(root_);
        fs::create_directories(root_);
        setenv("HOME", root_.c_str(), 1);
        unsetenv("REFINORA");
        fs::current_path(root_);
        Editor::Shell_Part().File_State = Editor::Editor_File_State{};
        Editor::Shell_Part().Settings = Editor::Editor_Settings{};
        Gui_Test::Drain_Messages();
        Gui::Install_Script({});
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        fs::current_path(kept_folder_);
        if (kept_home_) setenv("HOME", kept_home_->c_str(), 1);
        if (kept_refinora_) setenv("REFINORA", kept_refinora_->c_str(), 1);
        else unsetenv("REFINORA");
        // With an error code, a folder that can't be removed does not throw out of TearDown.
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // Binary mode keeps line ends and zero bytes exactly as the test gives them.
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    // A file that can't be opened gives an empty list, the same as an empty file.
    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The title must match fully, the text only from its start: rfind with position 0 finds
    // nothing further in.
    static bool Box_Shown(const std::string& title, const std::string& start) {
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == title && box.text.rfind(start, 0) == 0) return true;
        return false;
    }

    fs::path root_;
    fs::path kept_folder_;
    // Empty means the variable was not set, which differs from being set to "".
    std::optional<std::string> kept_home_, kept_refinora_;
};

}  // namespace Editor_Test
