// The main program runs on the state record its caller made: the run's results are in that
// record, the executors reach the routines installed in it, and the record installed before is
// left as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Calculator_State;
using Calculator::Shared_State;

TEST(State_Record, A_Run_Works_On_The_Record_It_Is_Given) {
    const Calculator_Test::Scratch_Folder folder;
    Calculator_Test::Write_File("job.lmk", "CELL 5.64 5.64 5.64 90 90 90\nEND\n");
    const Calculator_State* installed = &Shared_State();
    const auto cell_before = installed->CELL_AND_BEAM_DATA.PARAM;
    const float volume_before = installed->CELL_AND_BEAM_DATA.CELL_VOLUME;

    auto own = std::make_unique<Calculator_State>();
    testing::internal::CaptureStdout();
    const int status = Calculator::Run_Vernadin({"job.lmk"}, *own);
    const std::string screen = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    // The cell and its volume (5.64^3 A^3, worked out by the executor's geometry routine) are in
    // the record of the run.
    EXPECT_FLOAT_EQ(own->CELL_AND_BEAM_DATA.PARAM[0], 5.64f);
    EXPECT_NEAR(own->CELL_AND_BEAM_DATA.CELL_VOLUME, 5.64 * 5.64 * 5.64, 0.01);
    EXPECT_EQ(screen.find("not available in this build"), std::string::npos) << screen;
    // The record installed before the run is installed again, untouched.
    EXPECT_EQ(&Shared_State(), installed);
    EXPECT_EQ(installed->CELL_AND_BEAM_DATA.CELL_VOLUME, volume_before);
    EXPECT_EQ(installed->CELL_AND_BEAM_DATA.PARAM, cell_before);
}

}  // namespace
