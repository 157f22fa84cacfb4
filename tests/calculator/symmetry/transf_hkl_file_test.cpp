// The reflection file re-indexed with the current matrix.
#include "calculator/symmetry/transf_hkl_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/transf_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;

// Re-indexes small reflection files and compares what is written and logged with exact text. Input
// writes the reflections and points both file-name settings at them; a test then sets MAT and
// MATRIX_IS_INTEGER and runs TRANSF_HKL_FILE. The flag has to be set by hand because
// WRITE_MATRICE, which derives it from the matrix, is not run here. With the flag on, the result
// is one _trans file; with it off, each reflection is sorted by whether its own new indices are
// integral. Outputs take their names from the stem of the input.
struct Transf_Hkl_File : Transf_Test::Transf_Fixture {
    void Input(const std::string& name, const std::string& text) {
        Calculator_Test::Write_File(name, text);
        Shared_State().KEYWORD_FLAGS.HKL_FILE = name;
        Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX = name;
    }
};

TEST_F(Transf_Hkl_File, OutputStems) {
    struct Case {
        const char* in;
        const char* base;
    };
    // Only an extension in the last path component is cut, and only from its last dot: my.data.hkl
    // keeps "my.data", and the dot of the folder in ./a.b/data does not count. Upper-case .HKL is
    // cut as well.
    for (const Case c : {Case{"data.hkl", "data"}, Case{"my.data.hkl", "my.data"}, Case{"data", "data"},
                         Case{"./a.b/data", "./a.b/data"}, Case{"./a/x.HKL", "./a/x"}})
        EXPECT_EQ(Hkl_File_Base(c.in), c.base) << c.in;
}

TEST_F(Transf_Hkl_File, IntegralMatrixWritesOneFile) {
    // A short line gives batch 0; the closing 0 0 0 line and the lines after it go through;
    // "10000" in an F8.2 field has two implied decimals.
    Input("data.hkl",
          "   1   2   3  100.00    5.00   1 0.12345\n"
          "  -1   0   4   10000    2.50\n"
          "   0   0   0    0.00    0.00   0\n"
          "   2   0   0   50.00    1.00   2\n");
    // Under a, -c, b the new indices are h, -l, k: 1 2 3 becomes 1 -3 2, and -1 0 4 becomes -1 -4
    // 0.
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[2];  // a, -c, b
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = true;
    const auto lines = Logged(TRANSF_HKL_FILE);
    // The columns after the batch number are not carried over, so 0.12345 is gone from the first
    // line.
    EXPECT_EQ(Read_Lines("data_trans.HKL"), (std::vector<std::string>{"   1  -3   2  100.00    5.00   1",
                                                                      "  -1  -4   0  100.00    2.50   0",
                                                                      "   0   0   0    0.00    0.00   0",
                                                                      "   2   0   0   50.00    1.00   2"}));
    // With an integral matrix no reflection is set apart, so no copy of the initial indices is
    // made.
    EXPECT_FALSE(std::filesystem::exists("data_ini_1.HKL"));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.TRANSFORMED_HKL_FILE, "data_trans.HKL");
    EXPECT_EQ(lines, (std::vector<std::string>{"   ", "    ... Reading data in data.hkl ...", "   ", "   ",
                                               "    >> HKL file after matrix transformation: data_trans.HKL", "   "}));
}

TEST_F(Transf_Hkl_File, FractionalMatrixSplitsTheReflections) {
    Input("my.data.hkl",
          "   1   0   0  100.00    5.00   1\n"
          "   0   1   2   20.00    1.00   3\n");
    // 1 0 0 becomes 2/3 -1/3 -1/3, which is not integral; 0 1 2 becomes 1/3+2/3, 1/3+2/3, -2/3+2/3
    // = 1 1 0, which is, although the matrix itself is fractional.
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[8];  // R to P: thirds
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = false;
    const auto lines = Logged(TRANSF_HKL_FILE);
    // Suffix 1 marks the reflections that stay integral and suffix 2 the others. Each ini file
    // holds the old indices of the lines in its transformed partner, _trans for 1 and _new_2 for
    // 2. The new_2 file has wider index columns, with three decimals.
    EXPECT_EQ(Read_Lines("my.data_trans.HKL"), (std::vector<std::string>{"   1   1   0   20.00    1.00   3"}));
    EXPECT_EQ(Read_Lines("my.data_ini_1.HKL"), (std::vector<std::string>{"   0   1   2   20.00    1.00   3"}));
    EXPECT_EQ(Read_Lines("my.data_new_2.HKL"),
              (std::vector<std::string>{"   0.667  -0.333  -0.333   100.00    5.00   1"}));
    EXPECT_EQ(Read_Lines("my.data_ini_2.HKL"), (std::vector<std::string>{"   1   0   0  100.00    5.00   1"}));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[6], "    >> HKL file after matrix transformation (reals indices): my.data_new_2.HKL");
    EXPECT_EQ(lines[8], "    >> Initial HKL file with \"even\" indices: my.data_ini_1.HKL");
    EXPECT_EQ(lines[10], "    >> Initial HKL file with \"odd\" indices : my.data_ini_2.HKL");
}

TEST_F(Transf_Hkl_File, NearIntegralToleranceAndMissingInput) {
    // 1.9995 counts as 2, 1.998 does not, -0.5 is not integral.
    Input("t.hkl", "   1   0   0    1.00    1.00   1\n");
    struct Case {
        float m;
        bool integral;
    };
    // The reflection is 1 0 0, so its new h is m itself. 1.9995 is 0.0005 from 2 and 1.998 is
    // 0.002 from it, so the tolerance lies between these distances.
    for (const Case c : {Case{1.9995f, true}, Case{1.998f, false}, Case{-0.5f, false}}) {
        SCOPED_TRACE(c.m);
        Shared_State().KEYWORD_FLAGS.MAT = {{{c.m, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        // The flag stays off even for 1.9995, so that the decision comes from the test of each
        // reflection and not from the matrix flag.
        Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = false;
        (void)Logged(TRANSF_HKL_FILE);
        // All three rounds use the same output name, so a count of 0 after the first round's 1
        // also shows that old lines do not survive a new run.
        EXPECT_EQ(Read_Lines("t_trans.HKL").size(), c.integral ? 1u : 0u);
        if (c.integral) {
            // The index is rounded to the nearest integer; truncation would turn 1.9995 into 1.
            EXPECT_EQ(Read_Lines("t_trans.HKL")[0].substr(0, 4), "   2");
        }
    }
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "absent.hkl";
    Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX = "absent.hkl";
    // Emptied first, because the earlier rounds have set it: the last check then shows that a
    // failed open records no output name.
    Shared_State().KEYWORD_FLAGS.TRANSFORMED_HKL_FILE.clear();
    const auto lines = Logged(TRANSF_HKL_FILE);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "     >>> Error opening the absent.hkl file <<<");
    EXPECT_FALSE(std::filesystem::exists("absent_trans.HKL"));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.TRANSFORMED_HKL_FILE.empty());
}

TEST_F(Transf_Hkl_File, ReflectionsThatDoNotFitTheColumnsAreLeftOut) {
    // 10 x -999 needs five columns of an I4 field, 2 x 600.25 more than F7.3 gives: written, they
    // would be asterisks; each file keeps only lines that read back.
    Input("big.hkl",
          "-999   0   0   10.00    1.00   1\n"
          "   1   0   0   20.00    2.00   1\n");
    // -999 becomes -9990, five characters with its sign, while 1 becomes 10 and fits; only the
    // first reflection is dropped.
    Shared_State().KEYWORD_FLAGS.MAT = {{{10, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = true;
    auto lines = Logged(TRANSF_HKL_FILE);
    EXPECT_EQ(Read_Lines("big_trans.HKL"), (std::vector<std::string>{"  10   0   0   20.00    2.00   1"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "    >> Reflections whose values do not fit the file columns, skipped: 1"),
              lines.end());

    Input("big.hkl",
          "   1   0   0   10.00    1.00   1\n"
          "   0   0   2   20.00    2.00   1\n");
    // 1 0 0 gives 0.5 and goes to the non-integral files. 0 0 2 gives 1200.5, which as 1200.500
    // takes eight characters where F7.3 has seven.
    Shared_State().KEYWORD_FLAGS.MAT = {{{0.5f, 0, 0}, {0, 1, 0}, {0, 0, 600.25f}}};
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = false;
    lines = Logged(TRANSF_HKL_FILE);
    EXPECT_EQ(Read_Lines("big_new_2.HKL"), (std::vector<std::string>{"   0.500   0.000   0.000    10.00    1.00   1"}));
    // The reflection skipped in new_2 is missing here too, so the two files still match line by
    // line.
    EXPECT_EQ(Read_Lines("big_ini_2.HKL"), (std::vector<std::string>{"   1   0   0   10.00    1.00   1"}));
}

}  // namespace
