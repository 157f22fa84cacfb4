// Where a block's scratch keeps the slots' profile-7 runs: every point of a run of any slot,
// from any first point, has its own place, which no other slot's run and no other point of the
// run shares; a slot table that grows past the runs' layout lays them out again and drops every
// kept run, so that no run is read at the places of another layout.
#include <algorithm>
#include <cstddef>
#include <set>

#include <gtest/gtest.h>

#include "refinement/cycle/reflection_slot_terms.hpp"

namespace {

using namespace Refinement_Cycle;

TEST(Profile7_Runs, EachPointOfEachSlotsRunHasItsOwnPlace) {
    Reflection_Slot_Scratch scratch;
    scratch.Slots.resize(5);
    Profile7_Run_Room(scratch, 5);
    ASSERT_EQ(scratch.Profile7_Points.size(), std::size_t(5 * Axial_Run));
    // runs from first points at, before and after a multiple of the run's length
    for (const int first : {1, 2, Axial_Run, Axial_Run + 1, 3 * Axial_Run - 7}) {
        std::set<std::size_t> places;
        for (int s = 1; s <= 5; ++s)
            for (int i = first; i < first + Axial_Run; ++i) {
                const std::size_t at = Profile7_Place(scratch, s, i);
                EXPECT_LT(at, scratch.Profile7_Points.size()) << "slot " << s << " point " << i;
                EXPECT_TRUE(places.insert(at).second) << "slot " << s << " point " << i << " from " << first;
            }
    }
}

TEST(Profile7_Runs, AGrownSlotTableDropsTheRunsOfTheOldLayout) {
    Reflection_Slot_Scratch scratch;
    scratch.Slots.resize(3);
    Profile7_Run_Room(scratch, 2);
    for (Reflection_Slot_Terms& t : scratch.Slots) t.Profile7.Count = 9;
    const std::size_t before = Profile7_Place(scratch, 2, 10);
    // room for a slot the table holds changes nothing
    Profile7_Run_Room(scratch, 3);
    EXPECT_EQ(Profile7_Place(scratch, 2, 10), before);
    for (const Reflection_Slot_Terms& t : scratch.Slots) EXPECT_EQ(t.Profile7.Count, 9);
    // a slot past the table, and a table grown past the layout
    struct Case {
        int slots, s;
    };
    for (const Case c : {Case{3, 7}, Case{12, 1}}) {
        scratch.Slots.resize(std::size_t(c.slots));
        for (Reflection_Slot_Terms& t : scratch.Slots) t.Profile7.Count = 9;
        Profile7_Run_Room(scratch, c.s);
        const std::size_t slots = std::max<std::size_t>(std::size_t(c.slots), std::size_t(c.s));
        EXPECT_EQ(scratch.Profile7_Slots, slots);
        EXPECT_EQ(scratch.Profile7_Points.size(), slots * std::size_t(Axial_Run));
        for (const Reflection_Slot_Terms& t : scratch.Slots) EXPECT_EQ(t.Profile7.Count, 0);
        EXPECT_LT(Profile7_Place(scratch, int(slots), Axial_Run), scratch.Profile7_Points.size());
    }
}

}  // namespace
