// Test support for the keyword groups: the calculator at its start-up values with the whole
// keyword chain, one line read as the keyword loop hands it on, and the screen it printed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

class Keyword_Group_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;  // a reset keeps it: each test starts in file mode
        Calculator::VERNADIN_INIT();
        ASSERT_TRUE(Calculator::Register_All_Keyword_Groups());
        Calculator::Shared_State().KEYWORD_LINE = {};
    }
    void TearDown() override { Calculator::Clear_Keyword_Forms(); }
    // Reads one line (cleaned and upper-cased as the loop does) and returns what it printed.
    static std::string Read(const std::string& line) {
        std::string upper, typed;
        EXPECT_TRUE(Calculator::Clean_Keyword_Line(line, upper, typed)) << line;
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        testing::internal::CaptureStdout();
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
        return testing::internal::GetCapturedStdout();
    }
    // A message line between two empty lines, as the screen shows it.
    static std::string Framed(const std::string& text) { return "   \n  " + text + "\n   \n"; }
    Scratch_Folder folder_;
};

}  // namespace Calculator_Test
