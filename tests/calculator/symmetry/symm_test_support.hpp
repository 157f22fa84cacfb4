// Set-up of the operator tests: a scratch folder with vernadin.log on the log unit, the state at
// its start-up values, the log read back without trailing blanks, and operators put in the list.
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
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Symm_Test {

inline std::string Trimmed(const std::string& s) { return std::string(LTMD_Text_Utilities::Trim_Right(s)); }

// Lines of a committed expected file, each as the log shows it (two blanks, no trailing blanks).
inline std::vector<std::string> Expected_Log(const std::string& name) {
    std::vector<std::string> lines =
        Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
    for (std::string& line : lines) line = Trimmed("  " + line);
    return lines;
}

class Symm_Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        using namespace Calculator;
        folder_ = std::make_unique<Calculator_Test::Scratch_Folder>();
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().DEBUG = Debug_State{};
        Open_Log();
    }
    void TearDown() override { folder_.reset(); }

    void Open_Log() { ASSERT_TRUE(Calculator_Test::Open_Log_File()); }
    std::vector<std::string> Log() {
        std::vector<std::string> lines = Calculator_Test::Take_Log(folder_->path());
        for (std::string& line : lines) line = Trimmed(line);
        return lines;
    }
    const std::filesystem::path& Folder() const { return folder_->path(); }

    // An operator given as text, as the SYMM reader stores it.
    static void Add_Text_Operator(const std::string& a, const std::string& b, const std::string& c) {
        using namespace Calculator;
        Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
        const std::size_t n = std::size_t(s.SYMM_OP_count++);
        s.SYMM_OP_STRING[n] = Text_Row<3>{a, b, c};
        Shared_State().KEYWORD_FLAGS.SYMM_OP_MATRIX_FORM[n] = false;
        Shared_State().KEYWORD_FLAGS.SYMM_TEXT_FORM = true;
        Shared_State().KEYWORD_FLAGS.SYMM_MATRIX_FORM = false;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SYMM = true;
    }
    // An operator given as twelve numbers, row by row (rotation row, then its translation).
    static void Add_Matrix_Operator(const std::array<float, 12>& v) {
        using namespace Calculator;
        Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
        const std::size_t n = std::size_t(s.SYMM_OP_count++);
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) s.SYMM_OP_ROT[n][i][j] = v[4 * i + j];
            s.SYMM_OP_TRANS[n][i] = v[4 * i + 3];
        }
        Shared_State().KEYWORD_FLAGS.SYMM_OP_MATRIX_FORM[n] = true;
        Shared_State().KEYWORD_FLAGS.SYMM_TEXT_FORM = false;
        Shared_State().KEYWORD_FLAGS.SYMM_MATRIX_FORM = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SYMM = true;
    }

  private:
    std::unique_ptr<Calculator_Test::Scratch_Folder> folder_;
};

}  // namespace Symm_Test
