// The built program loads a reflection file named by a keyword file and runs its SORT request
// on the loaded list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;
using Calculator_Test::Write_File;

class ReflectionFileSession : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    int Run(const std::string& job) {
        Write_File("job.lmk", job);
        const int status = test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, "");
        screen_ = Read_File("stdout.txt");
        return status;
    }
    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    Calculator_Test::Scratch_Folder folder_;
    std::string screen_;
};

TEST_F(ReflectionFileSession, FileCellWaveAndSortTheta) {
    Write_File("data.hkl", "   1   0   0  100.00    5.00   1\n   0   2   0   50.00    2.00   1\n   0   0   0    0.00    0.00   0\n");
    ASSERT_EQ(Run("CELL 10 10 10 90 90 90\nWAVE 0.71073\nFILE data.hkl\nSORT theta\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("   >> HKL file name: data.hkl"));
    EXPECT_TRUE(Screen_Has("  ... Reading data ..."));
    EXPECT_TRUE(Screen_Has("  >>> SORT HKL file in increasing Theta and create data_sort_theta.hkl file ..."));
    EXPECT_TRUE(fs::exists("data_sort_theta.hkl"));
    EXPECT_EQ(Read_File("data.hkl").size(), 99u);  // the reflection file itself is not written
}

TEST_F(ReflectionFileSession, RintMergeAndFriedelOnTheLoadedFile) {
    // 1 2 3 and -1 2 -3 are one reflection in 2/m: <F2> = 120, R_int = (20 + 80) / 300.
    Write_File("data.hkl", "   1   2   3  100.00   10.00   1\n  -1   2  -3  200.00   20.00   1\n"
                           "   2   0   0   50.00    5.00   1\n   0   0   0    0.00    0.00   0\n");
    ASSERT_EQ(Run("CELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P 2/m\nFILE data.hkl\nMERGE\nFRIEDEL\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("  . Number of unique reflections             :          2"));
    EXPECT_TRUE(Screen_Has("  . Rint   = sum|F2-<F2>| / sum|F2|          :     0.3333"));
    EXPECT_TRUE(Screen_Has("  ... 2 merged reflections written in data_merged.hkl"));
    EXPECT_TRUE(Screen_Has("  !! Number of Friedel pairs can be calculated only for acentric space groups !!"));
    const std::string merged = Read_File("data_merged.hkl");
    EXPECT_EQ(merged.substr(0, 28), "   2   0   0   50.00    5.00");
    EXPECT_NE(merged.find("  120.00"), std::string::npos);
    EXPECT_EQ(merged.substr(merged.size() - 29), "   0   0   0    0.00    0.00\n");
}

// "KEYWORD= value" is "KEYWORD value": in a keyword file and at the prompt, FILE= loads the file
// and SHELL= writes the shell file as FILE and SHELL do.
TEST_F(ReflectionFileSession, KeywordWithEqualsRunsAsTheKeyword) {
    std::string data;
    for (int h = 1; h <= 6; ++h)
        for (int l = 0; l <= 3; ++l) {
            char line[40];
            std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f\n", h, 0, l, 10.0 * h + l, 1.0);
            data += line;
        }
    Write_File("data.hkl", data + "   0   0   0    0.00    0.00\n");
    std::string expected;
    for (const bool equals : {false, true}) {
        const std::string file = equals ? "FILE= data.hkl\n" : "FILE data.hkl\n";
        const std::string shell = equals ? "SHELL= D 1 2\n" : "SHELL D 1 2\n";
        for (const bool prompt : {false, true}) {
            SCOPED_TRACE(std::string(equals ? "with =" : "without =") + (prompt ? " at the prompt" : " in a keyword file"));
            fs::remove("data_shell_d.hkl");
            const std::string lines = "CELL 6 5 7 85 90 90\n" + file + shell;
            if (prompt) {
                ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {}, lines + "quit\n0\n"), 0);
                screen_ = Read_File("stdout.txt");
            } else {
                ASSERT_EQ(Run(lines + "END\n"), 0);
            }
            EXPECT_TRUE(Screen_Has("   >> HKL file name: data.hkl"));
            ASSERT_TRUE(fs::exists("data_shell_d.hkl"));
            const std::string written = Read_File("data_shell_d.hkl");
            if (expected.empty()) expected = written;
            EXPECT_EQ(written, expected);
        }
    }
    EXPECT_NE(expected.find("   4   0   2"), std::string::npos);  // d = 1.38 A
}

}  // namespace
