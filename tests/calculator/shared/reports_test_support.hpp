// Shared set-up of the report tests: a scratch folder with vernadin.log connected to the log
// unit, the state the reports read at its start-up values, and the log read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

inline std::vector<std::string> Expected_Lines(const std::string& name) {
    return Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / "reports" / name);
}

class Report_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        using namespace Calculator;
        folder_ = std::make_unique<Scratch_Folder>();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().SETTINGS_DATA.cartesian_frame = Cartesian_Frame{};
        Shared_State().DEBUG = Debug_State{};
        Open_Log();
    }
    void TearDown() override { folder_.reset(); }

    void Open_Log() { ASSERT_TRUE(Open_Log_File()); }
    // The log so far; the log is connected again afterwards, empty.
    std::vector<std::string> Log() { return Take_Log(folder_->path()); }
    // The log without the two blanks every line starts with, lines of blanks made empty.
    std::vector<std::string> Texts() {
        std::vector<std::string> lines = Log();
        for (std::string& line : lines) {
            line = line.size() >= 2 ? line.substr(2) : std::string();
            if (line.find_first_not_of(' ') == std::string::npos) line.clear();
        }
        return lines;
    }
    const std::filesystem::path& Folder() const { return folder_->path(); }

  private:
    std::unique_ptr<Scratch_Folder> folder_;
};

}  // namespace Calculator_Test
