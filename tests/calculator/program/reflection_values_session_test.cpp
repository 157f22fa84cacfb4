// Reflection files with values the list cannot hold: a value beyond single precision is refused
// as an unreadable record and leaves the others as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

class ReflectionValuesSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    }
};

// SORT d of a SHELX file with one huge intensity: before, 1e+39 (1e37 under F8.2) made the
// sorted copy divide every value by 10**32, the finite ones written 0.00 0.00. The finite rows
// keep their values (the file's own), the huge one is told as unreadable, nothing is divided.
TEST_F(ReflectionValuesSession, AValueBeyondSinglePrecisionIsRefusedAndWipesNothing) {
    for (const char* huge : {"1e+39   ", "3e+21   ", "-1e+39  ", "    1.00"}) {
        SCOPED_TRACE(huge);
        const bool in_sigma = std::string(huge) == "    1.00";
        std::string row = std::string("   0   1   0") + (in_sigma ? "   20.00" : huge) + (in_sigma ? "1e+39   " : "    1.00");
        Calculator_Test::Write_File("a.hkl", "   1   0   0  100.00    1.00\n" + row + "\n   0   0   1   50.00    2.00\n"
                                             "   0   0   0    0.00    0.00\n");
        ASSERT_EQ(Run_File("CELL 5 6 7 90 90 90\nWAVE 0.71073\nFILE a.hkl\nSORT d\nEND\n"), 0) << screen_;
        EXPECT_TRUE(Screen_Has("Unreadable reflection record, line 2 (skipped)")) << screen_;
        EXPECT_FALSE(Screen_Has("have been divided by 10**")) << screen_;
        const std::vector<std::string> sorted = Calculator_Test::Read_Lines("a_sort_d.hkl");
        ASSERT_GE(sorted.size(), 2u) << screen_;
        std::string text;
        for (const std::string& line : sorted) text += line + "\n";
        EXPECT_NE(text.find("   1   0   0  100.00    1.00"), std::string::npos) << text;
        EXPECT_NE(text.find("   0   0   1   50.00    2.00"), std::string::npos) << text;
        EXPECT_EQ(text.find("   0   1   0"), std::string::npos) << text;
    }
}

}  // namespace
