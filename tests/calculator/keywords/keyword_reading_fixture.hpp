// A test fixture for the keyword readings: the calculator at its start-up state with the whole
// keyword chain, in a folder of its own, and one keyword line read as the prompt loop hands it
// on, with what the reading printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

class Keyword_Reading : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        ASSERT_TRUE(Calculator::Register_All_Keyword_Groups());
        Calculator::Shared_State().KEYWORD_LINE = {};
    }
    void TearDown() override { Calculator::Clear_Keyword_Forms(); }

    // Reads one line (cleaned, left-adjusted and upper-cased beside the typed copy) and returns
    // what the reading printed.
    static std::string Read(std::string_view line) {
        std::string upper, typed;
        EXPECT_TRUE(Calculator::Clean_Keyword_Line(line, upper, typed)) << line;
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        testing::internal::CaptureStdout();
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
        return testing::internal::GetCapturedStdout();
    }

    // A message of the readings as the screen shows it: an empty line, the text, an empty line.
    static std::string Framed(std::string_view text) { return "   \n  " + std::string(text) + "\n   \n"; }

    Scratch_Folder folder_;
};

// The same fixture for tests whose every line is a known keyword: a line the reader does not
// know fails the test.
class Known_Keyword_Reading : public Keyword_Reading {
  protected:
    static std::string Read(std::string_view line) {
        std::string out = Keyword_Reading::Read(line);
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) << line;
        return out;
    }
    // A message line: WRITE_INFO puts two blanks before the text.
    static bool Has(const std::string& out, std::string_view text) {
        return out.find("  " + std::string(text) + "\n") != std::string::npos;
    }
};

}  // namespace Calculator_Test
