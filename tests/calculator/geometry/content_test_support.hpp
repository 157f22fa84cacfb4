// Test support of the content, density, crystal, matrix and displacement reports: a fresh
// folder and start-up state per test, the screen captured and compared with the lines written
// by the Fortran program of the data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Calculator_Test {

inline std::string Without_Trailing_Blanks(std::string text) {
    const auto last = text.find_last_not_of(" \r");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

// The lines of a screen capture or of a fixture, trailing blanks removed.
inline std::vector<std::string> Split_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Without_Trailing_Blanks(line));
    return lines;
}

inline std::vector<std::string> Fixture_Lines(const std::string& name) {
    std::vector<std::string> lines = Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
    for (std::string& line : lines) line = Without_Trailing_Blanks(line);
    return lines;
}

// The CIF blocks requested since the test began.
inline std::vector<std::string>& Cif_Blocks() {
    static std::vector<std::string> blocks;
    return blocks;
}
inline void Record_Cif_Block(std::string_view key) { Cif_Blocks().emplace_back(key); }

class Content_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        Calculator::Shared_State().STO.fill(0.0f);
        Calculator::Shared_State().NB_AT.fill(0.0f);
        Cif_Blocks().clear();
        Calculator::Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Block;
    }
    void TearDown() override { Calculator::Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    // The screen lines written by `run`.
    template <class F>
    std::vector<std::string> Screen(F&& run) {
        testing::internal::CaptureStdout();
        run();
        return Split_Lines(testing::internal::GetCapturedStdout());
    }
    Scratch_Folder folder_;
};

}  // namespace Calculator_Test
