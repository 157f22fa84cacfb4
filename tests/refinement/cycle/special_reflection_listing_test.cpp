// The special-reflection block of the profile results: slots counted on over the phases of the
// pattern, the time-of-flight number format, nothing without reflections or without the listing
// flag, nothing in the summary; the lines against lines written by gfortran from the same
// formats (data/profile_blocks/profile_blocks.f90).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/model/rcf_further.hpp"
#include "tests/refinement/cycle/profile_blocks_test_support.hpp"

namespace {

using namespace profile_blocks_test;

const std::string Title = " => Parameters of special reflections selected by the user:";

struct Special_Reflection_Listing : Profile_Block_Job {
    void SetUp() override {
        Profile_Block_Job::SetUp();
        Reserve_Special_Reflections(Refinement_Model::Process_Job, 0, 2, 1);
    }
    static void Reflection(int j, int q, std::array<int, 4> hkl_nvk) { Special_Reflections.At(j, q, 1) = hkl_nvk; }
};

// Two phases with two special reflections each: phase 2 lists slots 108 .. 117 of its own
// vector, the first parameter of each reflection refined.
TEST_F(Special_Reflection_Listing, SlotsRunOnOverThePhasesOfThePattern) {
    for (int q = 1; q <= 2; ++q) {
        Pair(q).Nsp_Ref = 2;
        for (int s = 98; s <= 130; ++s) Value(s, q) = 0.001f * float(s) * float(q) - 0.05f;
    }
    Reflection(1, 2, {1, 1, 0, 0});
    Reflection(2, 2, {-2, 0, 3, 1});
    Refine(108, 1, 0.002f, 4.0e-6f, 2);
    Refine(113, 2, 0.004f, 9.0e-6f, 2);
    const Written w = Run(true, true, 2);
    EXPECT_EQ(Block(Lines(w.listing), Title, 100), Fixture("special_cw.txt"));
    EXPECT_EQ(w.summary.find(Title), std::string::npos);
}

// A time-of-flight pattern: three decimals for the first two numbers; further parameters move
// the slots on (Furth 2: slots 100 .. 104).
TEST_F(Special_Reflection_Listing, TimeOfFlightFormatAfterFurtherParameters) {
    Per_Pattern_Block[0].Uni = 1;
    Phase[0].Furth = 2;
    Phase[0].Last_Further_Slot = 99;
    Pair().Nsp_Ref = 1;
    Reflection(1, 1, {0, 0, 12, 0});
    for (int k = 1; k <= 5; ++k) Value(99 + k) = 123.4567f * float(k);
    const Written w = Run(true, false);
    EXPECT_EQ(Block(Lines(w.listing), Title, 100), Fixture("special_tof.txt"));
}

// Nothing at all without special reflections or without the listing flag; a count past what the
// vector can hold lists only the reflections whose five slots fit in it.
TEST_F(Special_Reflection_Listing, WhenTheBlockIsWritten) {
    Pair().Nsp_Ref = 0;
    EXPECT_EQ(Run(true, true).listing.find(Title), std::string::npos);
    Pair().Nsp_Ref = 3;
    EXPECT_EQ(Run(false, true).listing.find(Title), std::string::npos);
    EXPECT_EQ(Block(Lines(Run(true, false).listing), Title, 100).size(), 4u + 3u);
    // Reflection j's last slot is 97 + 5 j: 340 reflections fill the 1800 slots, the rest of an
    // over-large count is not listed.
    Pair().Nsp_Ref = 400;
    Reserve_Special_Reflections(Refinement_Model::Process_Job, 400, 2, 1);
    EXPECT_EQ(Block(Lines(Run(true, false).listing), Title, 1000).size(), 4u + 340u);
}

}  // namespace
