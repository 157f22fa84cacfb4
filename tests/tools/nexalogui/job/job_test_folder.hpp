// A fixture for the tests of the bond-valence job: a fresh folder that is the current one while
// a test runs, the job and its structure records new, message boxes only recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/formats/structure_files_state.hpp"
#include "library/messages/messages.hpp"
#include "tests/support/files.hpp"
#include "tests/support/test_environment.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"

namespace Nexalogui_Test {

namespace fs = std::filesystem;

class Job_Folder : public ::testing::Test {
protected:
    void SetUp() override {
        kept_folder_ = fs::current_path();
        root_ = test_support::Test_Folder_Path("nexalogui");
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::current_path(root_);
        Nexalogui::Job_Part().Nexalo_Input = Nexalogui::Nexalo_Input_Type{};
        Nexalogui::Job_Part().Structure_Atoms = {};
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
