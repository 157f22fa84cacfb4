// Fixture of the reflection keyword groups' tests: a folder of its own, the calculator at its
// start-up state with the whole keyword chain, and keyword lines read as the prompt reads them,
// with what they print.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {
// Its own inline namespace: the other keyword tests of the same test program read with the
// Keyword_Reading of keyword_reading_fixture.hpp.
inline namespace reflection_keywords {

class Keyword_Reading : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        Calculator::Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM = "?";
        Calculator::Shared_State().SYMMETRY_DATA = Calculator::Symmetry_Data{};
        ASSERT_TRUE(Calculator::Register_All_Keyword_Groups());
        Calculator::Shared_State().KEYWORD_LINE = {};
    }
    void TearDown() override { Calculator::Clear_Keyword_Forms(); }
    // Reads one line as the prompt does (cleaned, upper-cased beside the typed text) and returns
    // what it printed.
    static std::string Read(const std::string& line) {
        std::string upper, typed;
        if (!Calculator::Clean_Keyword_Line(line, upper, typed)) return {};
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        testing::internal::CaptureStdout();
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
        return testing::internal::GetCapturedStdout();
    }
    // A warning as WRITE_INFO prints it: an empty line, the text, an empty line.
    static std::string Warning(const std::string& text) { return "   \n  " + text + "\n   \n"; }
    Scratch_Folder folder_;
};

}  // namespace reflection_keywords
}  // namespace Calculator_Test
