// Support for the configuration tests: the kit started headless with a script installed (boxes
// are answered and recorded), the plotter's state reset, and a private folder standing for
// HOME, REFINORA and the current folder, with the process's own values restored afterwards.
#pragma once

#include "plotter/shared/reset_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/private_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace Config_Test {

namespace fs = std::filesystem;

inline void Write_File(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Read_File(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// home/, install/ and work/ under a private folder; HOME and REFINORA name the first two,
// work/ is the current folder and an empty bin/ is the search path (PATH).
class Config_Environment : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        Plotter::Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
        saved_home_ = Saved("HOME");
        saved_refinora_ = Saved("REFINORA");
        saved_path_ = Saved("PATH");
        saved_folder_ = fs::current_path();
        ASSERT_TRUE(folder_.Ok());
        home = folder_.path() / "home";
        install = folder_.path() / "install";
        work = folder_.path() / "work";
        fs::create_directories(home);
        fs::create_directories(install);
        fs::create_directories(work);
        setenv("HOME", home.c_str(), 1);
        setenv("REFINORA", install.c_str(), 1);
        // No suite program on the search path unless a test puts one there.
        fs::create_directories(folder_.path() / "bin");
        setenv("PATH", (folder_.path() / "bin").c_str(), 1);
        fs::current_path(work);
    }
    void TearDown() override {
        fs::current_path(saved_folder_);
        Restore("HOME", saved_home_);
        Restore("REFINORA", saved_refinora_);
        Restore("PATH", saved_path_);
        Gui::Remove_Script();
        Plotter::Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    fs::path home, install, work;
    fs::path Search_Path_Folder() const { return folder_.path() / "bin"; }

private:
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

    runtime::Private_Folder folder_;
    std::optional<std::string> saved_home_, saved_refinora_, saved_path_;
    fs::path saved_folder_;
};

}  // namespace Config_Test
