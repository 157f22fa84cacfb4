// Test support of the cell-file, P4P, PowderCELL and HTML-report readers: a fresh folder and
// start-up state per test, the screen captured, standard input scripted.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

// Standard input replaced by a text for the object's lifetime.
class Scripted_Input {
  public:
    explicit Scripted_Input(const std::string& text) : input_(text), previous_(std::cin.rdbuf(input_.rdbuf())) {}
    ~Scripted_Input() {
        std::cin.rdbuf(previous_);
        std::cin.clear();
    }
    Scripted_Input(const Scripted_Input&) = delete;
    Scripted_Input& operator=(const Scripted_Input&) = delete;

  private:
    std::istringstream input_;
    std::streambuf* previous_;
};

class Cell_Reader_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        Calculator::Shared_State().ACTIONS = Calculator::Keyword_Actions{};
        Calculator::Shared_State().SERVICES = Calculator::Calculator_Services{};
    }
    // The screen lines written by `run`, trailing blanks kept.
    template <class F>
    std::vector<std::string> Screen(F&& run) {
        testing::internal::CaptureStdout();
        run();
        return Screen_Lines(testing::internal::GetCapturedStdout());
    }
    Scratch_Folder folder_;
};

}  // namespace Calculator_Test
