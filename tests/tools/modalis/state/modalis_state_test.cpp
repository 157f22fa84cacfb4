/*
 * Pins the starting values of the shared run state that State() hands out, and checks that
 * Stop_Fatal writes its reason and a newline to std::cout before it throws Fatal_End.
 */
#include "tools/modalis/state/modalis_state.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ModalisState, RunStartsFromZeroFalseAndBlank) {
    using namespace Modalis;
    EXPECT_EQ(State().Polar_Vectors, 1);  // polar vectors unless BASIR AXI
    EXPECT_FALSE(State().Kvec_Given || State().Atoms_Given || State().Too_Many_Sites || State().Irreps_Read || State().Basir_Given);
    EXPECT_EQ(State().Num_Ops, 0);
    EXPECT_EQ(State().Num_Irreps, 0);
    EXPECT_EQ(State().Num_Sites, 0);
    EXPECT_TRUE(State().Job_Code.empty());
    EXPECT_EQ(State().Irrep_Modulus[Max_Ops - 1][Max_Irreps - 1][47][47], 0.0f);
    EXPECT_TRUE(State().Irrep_Mat_Mod.empty());  // the construction buffers exist only during a build
    EXPECT_EQ(State().Gk_Chain_Start.size(), 8u);  // entries 0..7
    EXPECT_EQ(State().Gk_Elements.size(), 50u);    // slots 0..49
}

TEST(ModalisState, FatalEndWritesItsReasonAndUnwinds) {
    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    EXPECT_THROW(Modalis::Stop_Fatal(" => too many operators"), Modalis::Fatal_End);
    // The old buffer must be back before captured is destroyed, or std::cout would keep a dangling
    // pointer; EXPECT_THROW does not return early, so this line is reached.
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(), " => too many operators\n");
}

}  // namespace
