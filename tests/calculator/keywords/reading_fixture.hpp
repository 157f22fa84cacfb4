// Test fixture of the keyword readings: a fresh folder, the calculator at its start-up state
// with the whole keyword chain, and lines read as the prompt loop hands them on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

class Keyword_Reading_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        Calculator::Shared_State().COMMAND_LINE_FLAGS = {};
        ASSERT_TRUE(Calculator::Register_All_Keyword_Groups());
        Calculator::Shared_State().KEYWORD_LINE = {};
    }
    // One line, cleaned, upper-cased and read; false when the reader did not know it.
    static bool Read(const std::string& line) {
        std::string upper, typed;
        if (!Calculator::Clean_Keyword_Line(line, upper, typed)) return false;
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
        return !Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD;
    }
    // The lines read one after the other; what they wrote to the screen.
    static std::string Screen_Of(const std::vector<std::string>& lines) {
        testing::internal::CaptureStdout();
        for (const std::string& line : lines) EXPECT_TRUE(Read(line)) << line;
        return testing::internal::GetCapturedStdout();
    }
    Scratch_Folder folder_;
};

// The screen lines of a one-line message between two empty lines, as WRITE_INFO writes them.
inline std::string Framed(const std::string& text) { return "   \n  " + text + "\n   \n"; }

}  // namespace Calculator_Test
