// A fixture for the tests of the bond-valence job: a fresh folder that is the current one while
// a test runs, the job and its structure records new, message boxes only recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/formats/structure_files_state.hpp"
#include "library/profiles/messages.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"

namespace Nexalogui_Test {

namespace fs = std::filesystem;

class Job_Folder : public ::testing::Test {
protected:
    void SetUp() override {
        kept_folder_ = fs::current_path();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("nexalogui_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::current_path(root_);
        Nexalogui::Nexalo_Input = Nexalogui::Nexalo_Input_Type{};
        Nexalogui::Structure_Atoms = {};
        LTMD_Structure_Files::Clear_Structure_File_Error();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override {
        fs::current_path(kept_folder_);
        std::error_code error;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(root_, error);
    }

    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The texts of the error boxes shown so far.
    static std::vector<std::string> Errors() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == LTMD_Messages::Box_Kind::Error) texts.push_back(box.text);
        return texts;
    }

    fs::path root_, kept_folder_;
};

}  // namespace Nexalogui_Test
