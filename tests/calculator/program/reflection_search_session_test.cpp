// The reflection search run from a keyword file read whole: after the reflection file is
// loaded, the forbidden reflections are written to their file, the requested reflection is
// found with its equivalents and the counts of the space group are printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;

class ReflectionSearchSession : public Session_Test::Session {};

TEST_F(ReflectionSearchSession, SearchesAfterTheLoad) {
    // In P 21/c, 0 1 0, 0 -1 0 (k odd) and 1 0 1 (l odd) are forbidden.
    Calculator_Test::Write_File("data.hkl",
                                "   0   1   0  100.00    1.00   1\n   0  -1   0   90.00    1.00   1\n"
                                "   0   2   0   50.00    1.00   1\n   1   0   1   40.00    1.00   1\n"
                                "   1   0   2   30.00    1.00   1\n   0   0   0    0.00    0.00   0\n");
    ASSERT_EQ(Run_Menu_File("CELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P 21/c\nFILE data.hkl\n"
                            "ABSENT_HKL WRITE\nFIND_HKL 0 1 0 EQUIV\nEND\n"),
              0);
    ASSERT_TRUE(fs::exists("data_ABSENT.hkl"));
    EXPECT_EQ(Calculator_Test::Read_File("data_ABSENT.hkl"),
              "   0   1   0  100.00    1.00   1\n   0  -1   0   90.00    1.00   1\n   1   0   1   40.00    1.00   1\n");
    Expect_Line("  . Reflections written               :        3  in data_ABSENT.hkl");
    Expect_Line("  . Number of reflections found       :        2");
    Expect_Line("  . allowed reflections               :         2        2        2");
    Expect_Line("  . violating reflections             :         3        3        3");
}

// Read whole, every selection runs after all the lines: each WRITE fills its own file, the
// earlier one included.
TEST_F(ReflectionSearchSession, EachWriteOfAFileReadWholeFillsItsOwnFile) {
    Calculator_Test::Write_File("data.hkl",
                                "   1   0   0  100.00    1.00   1\n   0   1   0  -20.00    1.00   1\n"
                                "   0   0   1   50.00    1.00   1\n   1   1   0   -5.00    1.00   1\n"
                                "   1   0   1   30.00    1.00   1\n   0   0   0    0.00    0.00   0\n");
    ASSERT_EQ(Run_Menu_File("CELL 5 6 7 90 90 90\nWAVE 0.71073\nFILE data.hkl\nHKL_POS WRITE\nHKL_NEG WRITE\n"
                            "END\n"),
              0);
    EXPECT_EQ(Calculator_Test::Read_File("data_POS.hkl"),
              "   1   0   0  100.00    1.00   1\n   0   0   1   50.00    1.00   1\n   1   0   1   30.00    1.00   1\n");
    EXPECT_EQ(Calculator_Test::Read_File("data_NEG.hkl"),
              "   0   1   0  -20.00    1.00   1\n   1   1   0   -5.00    1.00   1\n");
    Expect_Line("  . Reflections written               :        3  in data_POS.hkl");
    Expect_Line("  . Reflections written               :        2  in data_NEG.hkl");
}

TEST_F(ReflectionSearchSession, EquivalentsAtThePrompt) {
    ASSERT_EQ(Run_Prompt("SPGR P 21/c\nEQUIV 1 2 3\n"), 0);
    Expect_In_Order({"  ... Search for equivalent reflections of:    1   2   3  in P 21/c",
                     "        1   2   3", "  . Number of equivalent reflections  :        4"});
}

}  // namespace
