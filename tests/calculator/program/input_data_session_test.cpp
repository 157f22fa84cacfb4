// The input-data reader in whole program runs: a keyword file named on the command line (each
// line at once), the same file chosen at menu choice 2 (read whole), and lines typed at the
// prompt, which are copied to vernadin.lmk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

using Calculator::Shared_State;

// Covers a whole-line comment, a trailing comment after "!", a lower-case keyword and a single
// cell length carrying its uncertainty in brackets.
const char* const Job =
    "! silicon at the molybdenum line\n"
    "TITL Silicon standard\n"
    "cell 5.4307(3) ! cubic\n"
    "WAVE 0.71073\n"
    "SIZE 0.3 0.1 0.2\n"
    "BEAM X\n"
    "END\n";

class InputDataSession : public Session_Test::Session {
  protected:
    // Both variables are cleared before each test so that values inherited from the calling shell
    // cannot reach the run.
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    // Call this only after a run, since it reads the shared state and the output which that run
    // left.
    void Expect_Job_Read() const {
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "Silicon standard");
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[1], 5.4307f);
        // The bracketed digit counts in the last decimal place, so 5.4307(3) gives 0.0003. One
        // typed length fills all three.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD[2], 0.0003f);
        // The stored wavelength differs from the typed 0.71073, which the report below still
        // shows.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.70932f);
        // SIZE is typed as 0.3 0.1 0.2, so the largest value at index 2 shows that typed order is
        // not kept.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE[2], 0.3f);
        Expect_In_Order({"  . TITL: Silicon standard",
                         "  > CELL PARAMETERS:     5.4307    5.4307    5.4307   90.0000   90.0000   90.0000",
                         "  > WAVELENGTH (A):   0.71073", "    . beam_type: x-rays"});
    }
};

TEST_F(InputDataSession, AKeywordFileNamedOnTheCommandLine) {
    ASSERT_EQ(Run_File(Job), 0);
    Expect_Job_Read();
}

TEST_F(InputDataSession, AKeywordFileReadWholeAtTheMenu) {
    ASSERT_EQ(Run_Menu_File(Job), 0);
    Expect_Job_Read();
}

TEST_F(InputDataSession, TypedLinesRunAndAreKeptInTheKeywordCopy) {
    ASSERT_EQ(Run_Prompt("TITL Silicon standard\ncell 5.4307(3) ! cubic\nWAVE 0.71073\nSIZE 0.3 0.1 0.2\nBEAM X\n"), 0);
    Expect_Job_Read();
    const std::vector<std::string> copy = Calculator_Test::Read_Lines("vernadin.lmk");
    // The copy drops the comment and the blank before it, but keeps "cell" in lower case.
    EXPECT_EQ(copy, (std::vector<std::string>{"TITL Silicon standard", "cell 5.4307(3)", "WAVE 0.71073",
                                              "SIZE 0.3 0.1 0.2", "BEAM X"}));
}

}  // namespace
