// Test support for the reflection files: a fresh folder, the start-up state and small
// reflection arrays, and the screen lines of a call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

class Reflection_Test : public ::testing::Test {
  protected:
    Scratch_Folder folder;
    void SetUp() override {
        Calculator::VERNADIN_INIT();
        Calculator::Shared_State().KEYWORD_FLAGS = Calculator::Keyword_Flags{};
        Calculator::DEALLOCATE_HKL_ARRAYS();
        Calculator::Shared_State().SETTINGS_DATA.Max_ref = 2000;
        Calculator::ALLOCATE_HKL_ARRAYS();
        Calculator::Shared_State().HKL_ARRAYS.hkl_count = 0;
    }
    void TearDown() override { Calculator::DEALLOCATE_HKL_ARRAYS(); }
    // The screen lines written by a call.
    template <class F>
    static std::vector<std::string> Screen(F&& call) {
        testing::internal::CaptureStdout();
        call();
        return Screen_Lines(testing::internal::GetCapturedStdout());
    }
    static bool Has_Line(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& text) {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace Calculator_Test
