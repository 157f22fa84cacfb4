// Test support for the input-data keywords: the calculator at its start-up values with the
// input-data reader installed as the keyword loop's hook and the command keywords registered;
// one line read as the keyword loop hands it on, and the screen it printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/input_data_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/services.hpp"
#include "tests/calculator/keywords/keyword_group_test_support.hpp"

namespace Input_Data_Test {

// The CIF blocks asked for through the service table.
inline std::vector<std::string> Cif_Keys;
inline void Record_Cif_Key(std::string_view key) { Cif_Keys.emplace_back(key); }

class Input_Data_Reader_Test : public Calculator_Test::Keyword_Group_Test {
  protected:
    void SetUp() override {
        Keyword_Group_Test::SetUp();
        Calculator::Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = false;  // a reset keeps it
        Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = Calculator::IDENTIFICATION_LMK_KEYWORDS_READER;
        Calculator::Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Key;
        Cif_Keys.clear();
    }
    void TearDown() override {
        Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = nullptr;
        Calculator::Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Keyword_Group_Test::TearDown();
    }
    // Reads one line with the input-data reader only and returns what it printed.
    static std::string Input(const std::string& line) {
        std::string upper, typed;
        EXPECT_TRUE(Calculator::Clean_Keyword_Line(line, upper, typed)) << line;
        Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = false;
        testing::internal::CaptureStdout();
        Calculator::IDENTIFICATION_LMK_KEYWORDS(upper, typed);
        return testing::internal::GetCapturedStdout();
    }
    static bool Has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }
};

}  // namespace Input_Data_Test
