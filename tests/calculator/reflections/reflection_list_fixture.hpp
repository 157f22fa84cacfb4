// A small loaded reflection list for the tests of the sorts and the outputs, each test in its
// own folder with the calculator's state at its start-up values and a fresh log.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Reflection_Test {

struct Row {
    int h, k, l;
    float F2, sig;
    int code = 0;
    float stl = 0.0f;
};

class Reflection_List : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator::Shared_State().KEYWORD_FLAGS = Calculator::Keyword_Flags{};
        Calculator::Shared_State().HKL_ARRAYS = Calculator::Hkl_Arrays{};
        (void)runtime::Close(Calculator::LOG_UNIT);
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }

    // Loads the rows: d = 1/(2 stl), theta = 10 stl, I_ = F2, I/sig = F2/sig, texts and flags
    // numbered after the row so that a test can tell which reflection stands where.
    void Load(const std::vector<Row>& rows) {
        Calculator::Shared_State().SETTINGS_DATA.Max_ref = static_cast<int>(rows.size()) + 5;
        Calculator::ALLOCATE_HKL_ARRAYS();
        Calculator::Hkl_Arrays& A = Calculator::Shared_State().HKL_ARRAYS;
        A.hkl_count = static_cast<int>(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            A.h[i] = r.h, A.k[i] = r.k, A.l[i] = r.l, A.code[i] = r.code;
            A.F2[i] = r.F2, A.sig_F2[i] = r.sig, A.I_[i] = r.F2;
            A.I_sigma[i] = r.sig != 0.0f ? r.F2 / r.sig : 0.0f;
            A.sinTheta_lambda[i] = r.stl;
            A.d_hkl[i] = r.stl > 0.0f ? 0.5f / r.stl : 0.0f;
            A.Theta_hkl[i] = 10.0f * r.stl;
            A.HKL_line[i] = "line" + std::to_string(i);
            A.HKL_string[i] = "text" + std::to_string(i);
            A.HKL_flag[i] = {static_cast<int>(i), static_cast<int>(i) + 1, static_cast<int>(i) + 2};
            for (int j = 0; j < 6; ++j) A.cos_dir[i][static_cast<std::size_t>(j)] = static_cast<float>(i) + 0.1f * j;
        }
    }

    std::vector<std::string> Log() { return Calculator_Test::Take_Log(folder_.path()); }

    Calculator_Test::Scratch_Folder folder_;
};

// The log lines without the two leading blanks WRITE_INFO puts before a text.
inline std::string Strip(const std::string& line) { return line.rfind("  ", 0) == 0 ? line.substr(2) : line; }

inline bool Has_Line(const std::vector<std::string>& log, const std::string& text) {
    for (const std::string& line : log)
        if (Strip(line) == text || line == text) return true;
    return false;
}

}  // namespace Reflection_Test
