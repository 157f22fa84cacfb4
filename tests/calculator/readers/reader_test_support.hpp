// Test fixture of the input-data keywords: a fresh folder, the calculator at its start-up
// state, and lines read by the input-data reader.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/input_data_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Reader_Test {

class Input_Data_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        Calculator::Clear_Keyword_Forms();
        Calculator::Shared_State().KEYWORD_LINE = {};
        Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    }
    void TearDown() override { Calculator::Clear_Keyword_Forms(); }
    // Hands the line to the input-data reader, as the keyword loop does; false when no input-data
    // branch knows its keyword.
    static bool Read(const std::string& line) {
        std::string upper, typed;
        if (!Calculator::Clean_Keyword_Line(line, upper, typed)) return false;
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = false;
        Calculator::IDENTIFICATION_LMK_KEYWORDS_READER(upper, typed);
        return !Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD;
    }
    // The screen the lines wrote.
    static std::string Screen_Of(const std::vector<std::string>& lines) {
        testing::internal::CaptureStdout();
        for (const std::string& line : lines) Read(line);
        return testing::internal::GetCapturedStdout();
    }
    Calculator_Test::Scratch_Folder folder_;
};

}  // namespace Reader_Test
