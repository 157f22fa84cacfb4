// Test fixture of the input-data keywords: a fresh folder, the calculator at its start-up
// state, and lines split as the keyword reader splits them before the branches read them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/atom_keywords.hpp"
#include "calculator/readers/content_keywords.hpp"
#include "calculator/readers/reflection_symmetry_keywords.hpp"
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
        Calculator::KEYWORD_LINE = {};
        Calculator::KEYWORD_FLAGS.KEYBOARD_MODE = false;
    }
    void TearDown() override { Calculator::Clear_Keyword_Forms(); }
    // Splits the line into KEYWORD_LINE (the command reader, with no command registered, only
    // splits it the same way) and runs the input-data branch of its keyword, as the input-data
    // reader dispatches it; false when none knows it.
    static bool Read(const std::string& line) {
        std::string upper, typed;
        if (!Calculator::Clean_Keyword_Line(line, upper, typed)) return false;
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
        using namespace Calculator;
        struct Branch {
            std::vector<std::string> names;
            void (*read)(std::string_view);
        };
        static const std::vector<Branch> branches = {
            {{"SPGR", "SG", "SPACE_GROUP"}, LMK_SPGR},
            {{"Z", "ZUNIT", "Z_UNIT"}, LMK_ZUNIT},
            {{"SFAC"}, LMK_SFAC},
            {{"CONT"}, LMK_CONT},
            {{"CHEM", "CHEM_FORM", "CHEMICAL_FORMULA"}, LMK_CHEM},
            {{"MU", "CALC_MU", "MU_CALC", "ABSORPTION", "ABSORPTION_CALC", "CALC_ABSORPTION"}, LMK_MU},
            {{"ATOM", "ATM"}, LMK_ATOM},
            {{"HKL"}, LMK_HKL},
            {{"SF_HKL", "SFAC_HKL"}, LMK_SF_HKL},
            {{"QVEC", "Q_VEC", "Q_VECTOR", "KVEC", "K_VEC", "K_VECTOR", "MOD_VEC", "MODULATION_VECTOR"}, LMK_QVEC},
            {{"SYMM", "SYM", "SYMMETRY_OPERATOR"}, LMK_SYMM},
        };
        for (const Branch& b : branches)
            for (const std::string& name : b.names)
                if (name == KEYWORD_LINE.INPUT_KEYWORD) {
                    b.read(upper);
                    return true;
                }
        return false;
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
